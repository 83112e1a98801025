/*
 * Shows one keep-from record with the other person's details and picture, the type and the
 * comments, and, for a deleted record, the reason and date. TKeepFromRecord holds the data and
 * decides whether it may be edited; the window binds its controls to that record and asks it again
 * for each command. The record must be open before anything is bound or shown. There are two ways
 * out: the Close button stores through CloseRecord, while Escape and the close box go through the
 * leave rule. FClosed marks that the record is already finished with, so that it is not closed
 * again.
 */
#include "booking/fmKPFROM.h"

#include "booking/dmHoldmark.h"
#include "booking/fmSelectMugShot.h"
#include "booking/utKeepFromRecord.h"
#include "foundation/FieldText.h"
#include "foundation/QvDBImage.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmSpellCheck.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/NamedEditors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kKeepFromProcedure = QStringLiteral(" / procedure: TfrmKPFROM.");

// Has to be called while an exception is being handled, because it takes the text from
// std::current_exception().
void warnKeepFrom(const QString &handler)
{
    plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), kKeepFromProcedure + handler));
}

} // namespace

TfrmKPFROM::TfrmKPFROM(const QString &UniqueKey, const QString &CallerUserName, bool ViewOnly, bool Deleted, QWidget *parent)
    : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmKPFROM"));
    setWindowTitle(QStringLiteral("Keep From Details"));
    SetPosition(TFormPosition::ScreenCenter);
    // Without an open booking module the record gets a null database here, so a failure can show
    // only from Open on. The record is a child of the window and lives as long as it does.
    FRecord = new TKeepFromRecord(dtmHoldmark ? dtmHoldmark->dbJAIL : nullptr, CallerUserName, ViewOnly, Deleted, this);
    FActions = new plat::ActionList(this);
    actChangePicture = FActions->add("actChangePicture", QStringLiteral("Change &MNI Picture"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));

    // The other person's picture.
    auto *picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("pnlPicture"));
    picture->setFixedSize(220, 260);
    auto *pictureLayout = new QVBoxLayout(picture);
    imgPicture = new TQvDBImage(picture);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    pnlNoPhoto = new QLabel(QStringLiteral("No Photo Available"), picture);
    pnlNoPhoto->setObjectName(QStringLiteral("pnlNoPhoto"));
    pnlNoPhoto->setAlignment(Qt::AlignCenter);
    pnlNoPhoto->setFrameShape(QFrame::StyledPanel);
    // Picture and label share the frame with equal stretch. ShowPicture makes one of them visible
    // at a time, and that one takes the whole space.
    pictureLayout->addWidget(imgPicture, 1);
    pictureLayout->addWidget(pnlNoPhoto, 1);
    btnChangePicture = plat::ActionList::button("btnChangePicture", actChangePicture->text(), actChangePicture, this);

    pnlDetails = new QGroupBox(QStringLiteral("Keep From"), this);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
    auto *form = new QFormLayout(pnlDetails);
    edtName = plat::readOnlyEdit("edtName", pnlDetails);
    edtBookNo = plat::readOnlyEdit("edtBookNo", pnlDetails);
    edtMNINo = plat::readOnlyEdit("edtMNINo", pnlDetails);
    edtFacility = plat::readOnlyEdit("edtFacility", pnlDetails);
    edtCellNo = plat::readOnlyEdit("edtCellNo", pnlDetails);
    dblcKeepFromType = new QComboBox(pnlDetails);
    dblcKeepFromType->setObjectName(QStringLiteral("dblcKeepFromType"));
    form->addRow(QStringLiteral("Name"), edtName);
    form->addRow(QStringLiteral("Book No"), edtBookNo);
    form->addRow(QStringLiteral("MNI No"), edtMNINo);
    form->addRow(QStringLiteral("Facility"), edtFacility);
    form->addRow(QStringLiteral("Cell No"), edtCellNo);
    form->addRow(QStringLiteral("Type"), dblcKeepFromType);

    auto *commentsBox = new QGroupBox(QStringLiteral("Comments"), this);
    auto *commentsLayout = new QVBoxLayout(commentsBox);
    mmoComments = new QPlainTextEdit(commentsBox);
    mmoComments->setObjectName(QStringLiteral("mmoComments"));
    // The memo has no label of its own, so screen readers get the title of its box.
    mmoComments->setAccessibleName(commentsBox->title());
    commentsLayout->addWidget(mmoComments);

    pnlDeletion = new QGroupBox(QStringLiteral("Deletion"), this);
    pnlDeletion->setObjectName(QStringLiteral("pnlDeletion"));
    auto *deletion = new QFormLayout(pnlDeletion);
    mmoDeleteReason = new QPlainTextEdit(pnlDeletion);
    mmoDeleteReason->setObjectName(QStringLiteral("mmoDeleteReason"));
    mmoDeleteReason->setReadOnly(true);
    edtDeleteDate = plat::readOnlyEdit("edtDeleteDate", pnlDeletion);
    deletion->addRow(QStringLiteral("Reason for Deletion"), mmoDeleteReason);
    deletion->addRow(QStringLiteral("Deletion Date"), edtDeleteDate);
    // The panel is built in either case, so that ShowRecord can fill its fields without asking
    // whether the record is deleted.
    pnlDeletion->setVisible(Deleted);
    // The deletion panel takes half of the comments' width.
    mmoComments->setFixedWidth(Deleted ? 312 : 608);

    btnSpellCheck = plat::ActionList::button("btnSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &TfrmKPFROM::btnCloseClick);

    auto *left = new QVBoxLayout;
    left->addWidget(picture);
    left->addWidget(btnChangePicture);
    left->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(commentsBox);
    bottom->addWidget(pnlDeletion, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(pnlDetails);
    right->addLayout(bottom, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSpellCheck);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // A record that cannot be read ends here; ViewKPFromRec reports it.
    FRecord->Open(UniqueKey);
    plat::Dataset *record = FRecord->Record();
    plat::Dataset &types = *FRecord->qryKeepFromTypes;
    // Each entry shows the Description and carries the UniqueKey as its item data. The list is
    // filled before the box is bound to KeepFromType below.
    for (types.first(); !types.eof(); types.next())
        dblcKeepFromType->addItem(types.fieldByName(QStringLiteral("Description")).asString(),
                                  types.fieldByName(QStringLiteral("UniqueKey")).asString());
    // Read once for the controls, after Open. The commands further down ask FRecord again each
    // time.
    const bool editable = FRecord->Editable();
    plat::bindField(mmoComments, record, QStringLiteral("KPFROM_COMMENTS"))->setReadOnly(!editable);
    plat::bindField(dblcKeepFromType, record, QStringLiteral("KeepFromType"))->setReadOnly(!editable);
    // Disables the type and the read-only fields together. The comments lie outside this panel and
    // are only made read-only, so a long comment can still be scrolled and copied.
    pnlDetails->setEnabled(editable);
    imgPicture->SetDataField(record, QStringLiteral("KPFROM_INM_PIC"));
    ShowRecord();

    // Bound after Open because the conditions ask the record, and FActions->update() below
    // evaluates them.
    FActions->bind(actChangePicture, [this] { actChangePictureExecute(); }, [this] { return FRecord->Editable(); });
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); },
                   [this] { return FRecord->SpellCheckEnabled(mmoComments->toPlainText()); });
    // Gives the reason that belongs to each condition above; the texts come from the record, so
    // rule and explanation are kept in one place.
    FActions->explain(actChangePicture, [this] { return FRecord->EditableWhy(); });
    FActions->explain(actSpellCheck, [this] { return FRecord->SpellCheckWhy(mmoComments->toPlainText()); });
    // The spell check condition depends on the text, so it has to be looked at again while the
    // user types.
    connect(mmoComments, &QPlainTextEdit::textChanged, FActions, &plat::ActionList::scheduleUpdate);
    FActions->update();
    // Escape and the close box: changes are asked about (Close stores them).
    SetLeaveRule({[this] {
                      // Pending changes count only when the record is editable, so a view-only
                      // record closes without a question.
                      TLeaveFacts facts;
                      facts.Changed = FRecord->Editable() && HasPendingChanges({FRecord->Record()});
                      return facts;
                  },
                  [this] { btnCloseClick(); },
                  [this] {
                      // Leaving without storing: an edit in progress is dropped first. FClosed
                      // then makes a later CloseRecord return true without touching the record.
                      // QDialog::reject() is called by its full name because this class's own
                      // reject() would start the leave rule again.
                      plat::Dataset *record = FRecord->Record();
                      if (record->isEditing()) record->cancel();
                      FClosed = true;
                      QDialog::reject();
                  },
                  {}});
}

TfrmKPFROM::~TfrmKPFROM() = default;

void TfrmKPFROM::ShowRecord()
{
    const plat::Dataset *record = FRecord->Record();
    const auto value = [record](const char *field) { return textOf(record, QLatin1String(field)); };
    // Trimming removes the blank that a missing middle name leaves: "DOE", "JOHN" and an empty
    // MNAME give "DOE, JOHN".
    edtName->setText((value("LNAME") + QStringLiteral(", ") + value("FNAME") + u' ' + value("MNAME")).trimmed());
    edtBookNo->setText(value("KPF_BOOKNO"));
    edtMNINo->setText(value("KPF_MNINO"));
    edtFacility->setText(value("FACILITY"));
    edtCellNo->setText(value("CELLNO"));
    mmoDeleteReason->setPlainText(value("Comment"));
    // DeleteDate is read only when there is a row to read from. Otherwise the date stays invalid,
    // and the field below is left empty.
    const QDateTime deleted = record->isActive() && !record->isEmpty()
                                  ? record->fieldByName(QStringLiteral("DeleteDate")).asDateTime()
                                  : QDateTime();
    edtDeleteDate->setText(deleted.isValid() ? deleted.toString(QvDateTimeFormats::ShortDateTime()) : QString());
    ShowPicture();
}

// The picture has to be loaded before HasPicture is asked. Also called after a new picture is
// chosen, so that the label gives way to it.
void TfrmKPFROM::ShowPicture()
{
    imgPicture->LoadPicture();
    imgPicture->setVisible(imgPicture->HasPicture());
    pnlNoPhoto->setVisible(!imgPicture->HasPicture());
}

void TfrmKPFROM::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. The flag is set before the attempt, so a spell checker that fails to start is
    // reported once and not at each showing.
    if (FShown || event->spontaneous()) return;
    FShown = true;
    try {
        // Live checking with the caller's learned words, where the comments may be written.
        if (FRecord->Editable()) TdtmSpellCheck::InitializeSpellChecker(FRecord->CallerUserName(), mmoComments);
    } catch (...) {
        // The failure costs only the live checking; the record can still be read and edited.
        warnKeepFrom(QStringLiteral("FormShow"));
    }
}

void TfrmKPFROM::actChangePictureExecute()
{
    // Asked here as well as in the action's condition, so that a direct call cannot change a
    // record that is not editable.
    if (!FRecord->Editable()) return;
    try {
        plat::BusyCursor busy;
        const plat::Dataset *record = FRecord->Record();
        const std::optional<QByteArray> chosen = ShowMugshotsForPerson(record->fieldByName(QStringLiteral("KPF_MNINO")).asString());
        // No value means that nothing was chosen, and the old picture stays. An empty byte array
        // is still a value and would be passed on to ChangePicture.
        if (!chosen) return;
        FRecord->ChangePicture(*chosen);
        ShowPicture();
    } catch (...) {
        warnKeepFrom(QStringLiteral("actChangePictureExecute"));
    }
}

void TfrmKPFROM::actSpellCheckExecute()
{
    // Comments made up of blanks or line breaks count as empty.
    if (mmoComments->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    // A read-only comment is left alone without a message, since corrections could not be written
    // back.
    if (!mmoComments->isReadOnly()) TdtmSpellCheck::CheckSpelling(mmoComments);
}

// Answers whether the window may close. After an error it warns and answers false with FClosed
// still unset, so the window stays open with the user's text and Close can be tried again.
bool TfrmKPFROM::CloseRecord()
{
    if (FClosed) return true;
    try {
        FRecord->Close();
        FClosed = true;
        return true;
    } catch (...) {
        warnKeepFrom(QStringLiteral("btnCloseClick"));
        return false;
    }
}

void TfrmKPFROM::btnCloseClick()
{
    // done() ends the dialog directly and does not pass through reject(), so the leave rule asks
    // nothing after the record has been stored. exec() then returns 3.
    if (CloseRecord()) done(3);
}

// Escape and the close box arrive here. Leave() applies the rule set in the constructor, which
// either stores by btnCloseClick or drops the changes.
void TfrmKPFROM::reject() { Leave(); }

int ViewKPFromRec(const QString &UniqueKey, const QString &CallerUserName, bool ViewOnly, bool Deleted)
{
    try {
        // The constructor opens the record, so one that cannot be read lands in the catch below
        // before a window appears. The answer is then 3, the same as after the Close button;
        // leaving without storing gives QDialog::Rejected (0).
        TfrmKPFROM form(UniqueKey, CallerUserName, ViewOnly, Deleted, DialogOwner());
        return form.exec();
    } catch (...) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmKPFROM.ViewKPFromRec")));
        return 3;
    }
}
