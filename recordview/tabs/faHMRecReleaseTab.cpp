/*
 * Edits a booking's release: date, officers, holds, reasons, comments, and a page of CIC
 * wanted-person replies. The editors are bound straight to the booking row and kept in FBindings,
 * through which UpdateEditing opens or closes them by the user's rights. FReasons ties each
 * reason's box to the fields it opens; ticking or clearing a box changes both the row and those
 * fields. InmateCanBeReleased runs the release rules over the record and lets them mark faulty
 * editors, which take their colour back when changed. Some settings may arrive before the page is
 * built, so they are stored and applied by Build.
 */
#include "recordview/tabs/faHMRecReleaseTab.h"

#include "booking/BookingNeighbours.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/fmMemoDialog.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"
#include "recordview/BookingFields.h"
#include "recordview/InmateRecord.h"
#include "recordview/RecordSecurity.h"
#include "recordview/validation/ReleaseErrorsForm.h"
#include "recordview/validation/ReleaseWarningsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

// SetCompanionsOpen paints a reason's fields with these two: the first when its box is ticked, the
// second when it is not.
const QColor TfaHMRecReleaseTab::kOpenColour = QColor(0xFF, 0xFF, 0xFF);
const QColor TfaHMRecReleaseTab::kClosedColour = QColor(0xC0, 0xC0, 0xC0);

namespace {

// Shown alone when the service cannot be created, and followed by the error's own text in brackets
// when a wanted check fails.
const QString kCicLinkProblem = QStringLiteral(
    "There was a problem establishing a link to the CIC Service. Please verify your Web Services configuration is correct and try again.");

// The colour an editor is painted in: its base, and for a list its face too.
void paint(QWidget *editor, const QColor &colour)
{
    // Works on a copy of the editor's palette and changes just the needed roles, so that text and
    // selection colours survive.
    QPalette p = editor->palette();
    p.setColor(QPalette::Base, colour);
    // A combo box draws its face with the Button role, so a change of Base alone could leave the
    // closed box in its old colour.
    if (qobject_cast<QComboBox *>(editor)) p.setColor(QPalette::Button, colour);
    editor->setPalette(p);
}

} // namespace

// Writes an amount as dollars with thousands separators and two decimals, using whole cents so
// that no rounding enters. For -123456 cents the digits are 1234 and the remainder 56, which gives
// "-$1,234.56"; 105 cents give "$1.05", the remainder being padded to two places.
QString TfaHMRecReleaseTab::BondOutAmountText(plat::Money Amount)
{
    const qint64 cents = Amount.cents();
    // Negating the smallest 64-bit value would overflow. Adding one first avoids that: -5 becomes
    // -4, then 4, and the last step makes it 5.
    const quint64 whole = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    QString digits = QString::number(whole / 100);
    // Commas go in from the right, so that earlier insertions do not shift the places still to
    // come. "1234567" takes one at 4 and one at 1, giving "1,234,567"; a number of three digits or
    // fewer takes none.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return (cents < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits + u'.' +
           QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

namespace {

// Puts the row into edit mode if it is not there yet, then writes the field. It does not post, and
// it does not check that there is a row: callers do that first. An invalid QVariant is passed to
// empty a field.
void setField(plat::Dataset &row, const QString &name, const QVariant &value)
{
    if (!row.isEditing()) row.edit();
    row.fieldByName(name).setValue(value);
}

} // namespace

TfaHMRecReleaseTab::TfaHMRecReleaseTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsRelease", parent) {}

// Builds the three pages, then fills the employee lists and sets the reason fields. The bound
// editors start read-only and stay so until UpdateEditing applies the user's rights. The last two
// calls need the editors and FReasons to exist, so they close the method.
void TfaHMRecReleaseTab::Build()
{
    pgctrlBondRelease = new QTabWidget(this);
    pgctrlBondRelease->setObjectName(QStringLiteral("pgctrlBondRelease"));

    // ---- Release Info
    tbsReleaseInfo = new QWidget(pgctrlBondRelease);
    tbsReleaseInfo->setObjectName(QStringLiteral("tbsReleaseInfo"));
    grpHMReleaseInfo = new QGroupBox(QStringLiteral("Release Information"), tbsReleaseInfo);
    grpHMReleaseInfo->setObjectName(QStringLiteral("grpHMReleaseInfo"));
    auto *when = new QGridLayout;
    // The last argument chooses the kind of editor: false for a date, true for a time. The date
    // and the time of release live in separate fields.
    dedDateOfRelease = DateTime("dedDateOfRelease", "RELDATE", false);
    edTimeOfRelease = DateTime("edTimeOfRelease", "RELTIME", true);
    dlstSupervisorName = EmployeeLookUp("dlstSupervisorName", "RELSUPNAME", "RELSUPNO");
    // The closing true marks the number as never typed here: it is written together with the name
    // chosen in the list beside it.
    dedSupervisorNum = Edit("dedSupervisorNum", "RELSUPNO", 10, true);
    dlstOfficerName = EmployeeLookUp("dlstOfficerName", "RELOFFNAME", "RELOFFNO");
    dedOfficernum = Edit("dedOfficernum", "RELOFFNO", 10, true);
    const auto label = [](const char *text, QWidget *editor) { return plat::labelFor(QLatin1String(text), editor); };
    when->addWidget(label("Release Date", dedDateOfRelease), 0, 0);
    when->addWidget(dedDateOfRelease, 0, 1);
    when->addWidget(label("Release Time", edTimeOfRelease), 0, 2);
    when->addWidget(edTimeOfRelease, 0, 3);
    when->addWidget(label("Supervisor Name", dlstSupervisorName), 1, 0);
    when->addWidget(dlstSupervisorName, 1, 1);
    when->addWidget(label("Supervisor Per No.", dedSupervisorNum), 1, 2);
    when->addWidget(dedSupervisorNum, 1, 3);
    when->addWidget(label("Officer Name", dlstOfficerName), 2, 0);
    when->addWidget(dlstOfficerName, 2, 1);
    when->addWidget(label("Officer Per No", dedOfficernum), 2, 2);
    when->addWidget(dedOfficernum, 2, 3);
    // An empty fifth column takes the spare width, which keeps captions and editors close
    // together.
    when->setColumnStretch(4, 1);

    // The holds stand beside the release's date and people, in the room
    // their grid leaves: the information fits a small screen's height.
    auto *holds = new QVBoxLayout;
    dbxDoNotRel = Box("dbxDoNotRel", QStringLiteral("Do Not Release"), "DONOTREL");
    dbxHoldImate = Box("dbxHoldImate", QStringLiteral("Hold"), "HOLD");
    dbxHoldExt = Box("dbxHoldExt", QStringLiteral("Hold For Extradition On Release"), "HOLDEXT");
    for (QCheckBox *box : {dbxDoNotRel, dbxHoldImate, dbxHoldExt}) holds->addWidget(box);
    auto *whenAndHolds = new QHBoxLayout;
    whenAndHolds->addLayout(when, 1);
    whenAndHolds->addLayout(holds);

    // The reasons: three alone, eight with the fields they open.
    auto *reasons = new QGridLayout;
    dbchkbxRelEscape = Box("dbchkbxRelEscape", QStringLiteral("Escape"), "RELESCAPE");
    dbchkbxTimeServed = Box("dbchkbxTimeServed", QStringLiteral("Time Served"), "RELTIMESERVED");
    dbchkbxRelOther = Box("dbchkbxRelOther", QStringLiteral("Other"), "RELOTH");
    reasons->addWidget(dbchkbxRelEscape, 0, 0);
    auto *alone = new QHBoxLayout;
    alone->addWidget(dbchkbxTimeServed);
    alone->addSpacing(dbchkbxTimeServed->fontMetrics().averageCharWidth() * 8);
    alone->addWidget(dbchkbxRelOther);
    alone->addStretch(1);
    reasons->addLayout(alone, 0, 1);
    DBchbxRORJOR = Box("DBchbxRORJOR", QStringLiteral("ROR/PTR/OTHER"), "RELROR");
    dedRORJOR = Edit("dedRORJOR", "RELRORPER", 30);
    DBChkbxCourtOrder = Box("DBChkbxCourtOrder", QStringLiteral("Court Order"), "RELCOURTORDER");
    dedCourtOrder = Edit("dedCourtOrder", "RELCOURTAUTH", 30);
    DBChkbxTrasferred = Box("DBChkbxTrasferred", QStringLiteral("Transferred"), "RELTXR");
    dedTrasferred = Edit("dedTrasferred", "RELTXRTO", 30);
    dbchkDemandAgncy = Box("dbchkDemandAgncy", QStringLiteral("Demanding Agency"), "RELDEMANDAGENCY");
    dedDemandingAgency = Edit("dedDemandingAgency", "RELDEMANDAGNCYDESC", 30);
    DBChkbxExtraditionTo = Box("DBChkbxExtraditionTo", QStringLiteral("Extradited To:"), "RELEXT");
    dedExtraditionTo = Edit("dedExtraditionTo", "RELEXTTO", 30);
    dbchkCareCenter = Box("dbchkCareCenter", QStringLiteral("Care Center"), "RELCARECENTER");
    dedCareCenter = Edit("dedCareCenter", "RELCARECENTERDESC", 30);
    dbxBondOutPayment = Box("dbxBondOutPayment", QStringLiteral("Bond Out Payment"), "BONDOUT");
    dedBondOutAmount = Edit("dedBondOutAmount", "BONDOUTAMOUNT", 12);
    // Named as the release's rules name it ("Bond Out Amount entered will not cover bond").
    dedBondOutAmount->setAccessibleName(QStringLiteral("Bond Out Amount"));
    // The amount shows as money; with the focus, as the amount to edit.
    if (auto *amount = qobject_cast<plat::LineEditBinding *>(FBindings.value(dedBondOutAmount)))
        amount->setShownText([](const plat::Field &f) { return BondOutAmountText(f.asMoney()); });
    dedPowerNo = Edit("dedPowerNo", "POWERNO", 20);
    DBChkbxFurlought = Box("DBChkbxFurlought", QStringLiteral("Furlough Person"), "RELFUR");
    dedFurlought = Edit("dedFurlought", "RELFURPER", 30);
    dedFurloughtDate = DateTime("dedFurloughtDate", "RELFURRETD", false);
    dedFurloughtTime = DateTime("dedFurloughtTime", "RELFURRETT", true);
    // The one table that links a reason to its fields. The rows below, the tick handler and
    // InitializeReleaseCheckBoxes all work from it, so a new reason with fields belongs here. Its
    // order is also the order on the page.
    FReasons = {{DBchbxRORJOR, {dedRORJOR}},
                {DBChkbxCourtOrder, {dedCourtOrder}},
                {DBChkbxTrasferred, {dedTrasferred}},
                {dbchkDemandAgncy, {dedDemandingAgency}},
                {DBChkbxExtraditionTo, {dedExtraditionTo}},
                {dbchkCareCenter, {dedCareCenter}},
                {dbxBondOutPayment, {dedBondOutAmount, dedPowerNo}},
                {DBChkbxFurlought, {dedFurlought, dedFurloughtDate, dedFurloughtTime}}};
    // Each reason's fields follow its box on a line of their own, the
    // furlough's return date and time on a second line: in columns shared
    // between the reasons they lay over each other on a small screen.
    int row = 1;
    // Row 0 holds the three reasons without fields, so these start at row 1. The first seven take
    // rows 1 to 7; the furlough takes 8 for its person and 9 for its return date and time.
    for (const TCompanions &reason : FReasons) {
        reasons->addWidget(reason.Box, row, 0);
        auto *line = new QHBoxLayout;
        for (QWidget *field : reason.Fields) {
            // On reaching the furlough date, the line so far is closed and placed, the row moves
            // on by one, and a new line takes the rest. The reason's box stays on the first of the
            // two rows.
            if (field == dedFurloughtDate) {
                line->addStretch(1);
                reasons->addLayout(line, row++, 1);
                line = new QHBoxLayout;
            }
            // A companion's caption stands for it: a refused value is told by it.
            const auto caption = [&](const QString &text) {
                auto *label = new QLabel(text, grpHMReleaseInfo);
                label->setBuddy(field);
                line->addWidget(label);
            };
            if (field == dedBondOutAmount) caption(QStringLiteral("Amount"));
            if (field == dedPowerNo) caption(QStringLiteral("Power No."));
            if (field == dedFurloughtDate) caption(QStringLiteral("Furlough Date"));
            if (field == dedFurloughtTime) caption(QStringLiteral("Furlough Time"));
            // One without a caption of its own is named by its reason's.
            if (field->accessibleName().isEmpty() && field != dedBondOutAmount && field != dedPowerNo && field != dedFurloughtDate &&
                field != dedFurloughtTime)
                field->setAccessibleName(reason.Box->text());
            line->addWidget(field);
        }
        line->addStretch(1);
        reasons->addLayout(line, row, 1);
        // The handler runs long after this loop, so it holds its own copy of the reason. The copy
        // contains pointers, and therefore acts on the same widgets.
        const TCompanions copy = reason;
        // The clicked signal comes from a user's click and not from setChecked. Showing another
        // booking can thus change the box without emptying that booking's fields.
        connect(reason.Box, &QCheckBox::clicked, this,
                [this, copy](bool ticked) { plat::ActionList::guard([this, copy, ticked] { ReasonBoxChanged(copy, ticked); }); });
        ++row;
    }
    reasons->setColumnStretch(1, 1);
    // Rows close together: the information fits a small screen's height.
    reasons->setVerticalSpacing(1);
    when->setVerticalSpacing(2);

    auto *registration = new QGridLayout;
    dedRegistrationBy = Edit("dedRegistrationBy", "SexualOffenderOrPredatorRegistrationBy", 30, true);
    // Stays disabled, since UpdateEditing passes over editors marked as read-only for good.
    dedRegistrationBy->setEnabled(false);
    dedRegistrationByPerNo = Edit("dedRegistrationByPerNo", "SexualOffenderOrPredatorRegistrationByPerNo", 10, true);
    // The long caption wraps rather than be cut.
    QLabel *acknowledged = label("Sexual Offender / Predator Registration Acknowledged By:", dedRegistrationBy);
    acknowledged->setWordWrap(true);
    registration->addWidget(acknowledged, 0, 0);
    registration->addWidget(dedRegistrationBy, 0, 1);
    registration->addWidget(label("Acknowledge Officer No:", dedRegistrationByPerNo), 0, 2);
    registration->addWidget(dedRegistrationByPerNo, 0, 3);
    registration->setColumnStretch(4, 1);

    auto *group = new QVBoxLayout(grpHMReleaseInfo);
    group->setSpacing(2);
    group->addLayout(whenAndHolds);
    group->addLayout(reasons);
    group->addLayout(registration);
    lblReleaseFlags = new QLabel(tbsReleaseInfo);
    lblReleaseFlags->setObjectName(QStringLiteral("lblReleaseFlags"));
    lblReleaseFlags->setFrameShape(QFrame::StyledPanel);
    auto *info = new QVBoxLayout(tbsReleaseInfo);
    info->setSpacing(2);
    info->addWidget(grpHMReleaseInfo);
    // What holds the release back is told beside the command that releases.
    FReleaseRow = new QHBoxLayout();
    // The row is kept in a member because the release button may be added after the page is built.
    // The label's text is set by Activate.
    FReleaseRow->addWidget(lblReleaseFlags, 1);
    info->addLayout(FReleaseRow);
    info->addStretch(1);
    pgctrlBondRelease->addTab(tbsReleaseInfo, QStringLiteral("Release Info"));

    // The fields a failed check painted take their colour back when changed.
    connect(dedDateOfRelease, &QDateTimeEdit::dateTimeChanged, this, [this] { ResetColour(dedDateOfRelease, QPalette::Base); });
    connect(edTimeOfRelease, &QDateTimeEdit::dateTimeChanged, this, [this] { ResetColour(edTimeOfRelease, QPalette::Base); });
    connect(dlstSupervisorName, &QComboBox::currentIndexChanged, this, [this] { ResetColour(dlstSupervisorName, QPalette::Base); });
    connect(dedExtraditionTo, &QLineEdit::textChanged, this, [this] { ResetColour(dedExtraditionTo, QPalette::Button); });
    connect(dedOfficernum, &QLineEdit::textChanged, this, [this] { ResetColour(dedOfficernum, QPalette::ToolTipBase); });
    // The signal is textEdited, not textChanged, because the text also changes by itself between
    // its money form and its editing form as the focus moves. That switch must not remove the mark
    // of a failed check.
    connect(dedBondOutAmount, &QLineEdit::textEdited, this, [this] { ResetColour(dedBondOutAmount, QPalette::Button); });

    // ---- Release Comments
    tbsReleaseComments = new QWidget(pgctrlBondRelease);
    tbsReleaseComments->setObjectName(QStringLiteral("tbsReleaseComments"));
    dbmmReleaseComments = new QTextEdit(tbsReleaseComments);
    dbmmReleaseComments->setObjectName(QStringLiteral("dbmmReleaseComments"));
    FComments = plat::bindField(dbmmReleaseComments, &FRecord.Booking(), QStringLiteral("RELCOMMENT"), true);
    dbmmReleaseComments->setAccessibleName(QStringLiteral("Release Comments"));
    // This binding is kept outside FBindings, as the comments follow a right of their own,
    // ReleaseComments, in UpdateEditing.
    FComments->setReadOnly(true);
    // Drops a selection left after the text changes but keeps the cursor's position, so the next
    // key typed does not replace the selected text. Setting the cursor does not change the text,
    // so the handler does not call itself.
    connect(dbmmReleaseComments, &QTextEdit::textChanged, this, [this] {
        QTextCursor cursor = dbmmReleaseComments->textCursor();
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            dbmmReleaseComments->setTextCursor(cursor);
        }
    });
    BitBtn1 = new QPushButton(QStringLiteral("Spell Chec&k"), tbsReleaseComments);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        plat::ActionList::guard([this] {
            // Comments made up of blanks alone count as none, and a message takes the place of the
            // spell check.
            if (dbmmReleaseComments->toPlainText().trimmed().isEmpty())
                plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
            else
                TdtmSpellCheck::CheckSpelling(dbmmReleaseComments);
        });
    });
    auto *comments = new QVBoxLayout(tbsReleaseComments);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(BitBtn1);
    comments->addLayout(top);
    comments->addWidget(dbmmReleaseComments, 1);
    pgctrlBondRelease->addTab(tbsReleaseComments, QStringLiteral("Release Comments"));

    // ---- CIC Wanted Persons
    tsRelease_Cic = new QWidget(pgctrlBondRelease);
    tsRelease_Cic->setObjectName(QStringLiteral("tsRelease_Cic"));
    grdCic = new plat::DataGrid(QStringLiteral("grdCic"),
                                {TextColumn("RequestDate", QStringLiteral("Request Sent Date")),
                                 TextColumn("ReplyDate", QStringLiteral("Reply Received Date")),
                                 TextColumn("MessageType", QStringLiteral("Message Type")),
                                 {QStringLiteral("CicText"), QStringLiteral("CIC Reply"), {}, plat::GridColumn::RichText, 60, {}}},
                                tsRelease_Cic);
    grdCic->setDataSource(Module().dsCicReplies);
    // The reply takes the width the three dates and kinds leave.
    grdCic->horizontalHeader()->setStretchLastSection(true);
    connect(grdCic, &plat::DataGrid::rowActivated, this, [this] { plat::ActionList::guard([this] { grdCicDblClick(); }); });
    lblCicNote = new QLabel(QStringLiteral("*Double click a row to view the full CIC reply."), tsRelease_Cic);
    lblCicNote->setObjectName(QStringLiteral("lblCicNote"));
    lblLastRefreshed = new QLabel(QStringLiteral("Last Refreshed:"), tsRelease_Cic);
    lblLastRefreshed->setObjectName(QStringLiteral("lblLastRefreshed"));
    btnCicWanted = new QPushButton(QStringLiteral("Run CIC Wanted Check"), tsRelease_Cic);
    btnCicWanted->setObjectName(QStringLiteral("btnCicWanted"));
    // Disabled until UpdateCicButton, called when the tab comes to the front, finds both the
    // service and the check available.
    btnCicWanted->setEnabled(false);
    connect(btnCicWanted, &QPushButton::clicked, this,
            [this] { plat::ActionList::guard([this] { btnCicWantedClick(); }, QStringLiteral("TfrmHMInmRecView.fraHMInmRecView1btnCicWantedClick")); });
    btnRefreshReplies = new QPushButton(QStringLiteral("Refresh Replies"), tsRelease_Cic);
    btnRefreshReplies->setObjectName(QStringLiteral("btnRefreshReplies"));
    connect(btnRefreshReplies, &QPushButton::clicked, this, [this] {
        plat::ActionList::guard([this] { btnRefreshRepliesClick(); }, QStringLiteral("TfrmHMInmRecView.fraHMInmRecView1btnRefreshRepliesClick"));
    });
    auto *cic = new QVBoxLayout(tsRelease_Cic);
    auto *cicTop = new QHBoxLayout;
    cicTop->addWidget(btnCicWanted);
    cicTop->addWidget(btnRefreshReplies);
    cicTop->addStretch(1);
    cicTop->addWidget(lblLastRefreshed);
    cic->addLayout(cicTop);
    cic->addWidget(grdCic, 1);
    cic->addWidget(lblCicNote);
    pgctrlBondRelease->addTab(tsRelease_Cic, QStringLiteral("CIC Wanted Persons"));
    // The replies are read when their page comes in front.
    connect(pgctrlBondRelease, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgctrlBondRelease->widget(index) == tsRelease_Cic) plat::ActionList::guard([this] { RefreshCicReplies(); });
    });
    // SetCicPageAllowed may have been called before the page existed, so its stored answer is
    // applied now. Hiding a tab keeps its widget and its index.
    pgctrlBondRelease->setTabVisible(pgctrlBondRelease->indexOf(tsRelease_Cic), FCicAllowed);
    // Likewise for a release command set before the page was built.
    if (FReleaseCommand) AddReleaseButton();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlBondRelease);
    LoadEmployees();
    InitializeReleaseCheckBoxes();
}

// ---------------------------------------------------------------- editors

QCheckBox *TfaHMRecReleaseTab::Box(const char *Name, const QString &Caption, const char *Field)
{
    auto *box = new QCheckBox(Caption, grpHMReleaseInfo);
    box->setObjectName(QLatin1String(Name));
    // Binds the box to the booking row that all the tab's editors share. The binding is stored
    // under its widget, which is how the rest of the class finds an editor's field name and
    // read-only state.
    plat::FieldBinding *binding = plat::bindField(box, &FRecord.Booking(), QLatin1String(Field));
    binding->setReadOnly(true);
    FBindings.insert(box, binding);
    return box;
}

QLineEdit *TfaHMRecReleaseTab::Edit(const char *Name, const char *Field, int Chars, bool ReadOnly)
{
    auto *edit = new QLineEdit(grpHMReleaseInfo);
    edit->setObjectName(QLatin1String(Name));
    // Room for the given number of typed characters, with 12 pixels over for the frame and
    // margins. It is a minimum width and does not limit what can be entered.
    edit->setMinimumWidth(plat::typedCharsWidth(edit->fontMetrics(), Chars) + 12);
    plat::FieldBinding *binding = plat::bindField(edit, &FRecord.Booking(), QLatin1String(Field));
    binding->setReadOnly(true);
    // UpdateEditing looks for this mark and leaves the editor alone, so its binding stays
    // read-only whatever the user's rights are.
    if (ReadOnly) edit->setProperty("alwaysReadOnly", true);
    FBindings.insert(edit, binding);
    return edit;
}

plat::DateTimeEdit *TfaHMRecReleaseTab::DateTime(const char *Name, const char *Field, bool Time)
{
    auto *edit = new plat::DateTimeEdit(Time ? plat::DateTimeInput::Time : plat::DateTimeInput::Date, grpHMReleaseInfo);
    edit->setObjectName(QLatin1String(Name));
    // A booking without a release has no date or time, and the editor must be able to show that as
    // empty.
    edit->setAllowEmpty(true);
    plat::FieldBinding *binding = plat::bindField(edit, &FRecord.Booking(), QLatin1String(Field));
    binding->setReadOnly(true);
    FBindings.insert(edit, binding);
    return edit;
}

QComboBox *TfaHMRecReleaseTab::EmployeeLookUp(const char *Name, const char *NameField, const char *NumberField)
{
    auto *lookUp = new QComboBox(grpHMReleaseInfo);
    lookUp->setObjectName(QLatin1String(Name));
    // The list carries the names of the two fields it writes, so that EmployeeCloseUp and
    // EmployeeCleared can serve the supervisor and the officer alike.
    lookUp->setProperty("nameField", QLatin1String(NameField));
    lookUp->setProperty("numberField", QLatin1String(NumberField));
    // The name shows whole beside the list's arrow.
    lookUp->setMinimumWidth(plat::typedCharsWidth(lookUp->fontMetrics(), 26) + 12 + lookUp->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The name is shown through the binding; a choice writes it with the number.
    plat::FieldBinding *binding = plat::bindField(lookUp, &FRecord.Booking(), QLatin1String(NameField));
    binding->setReadOnly(true);
    FBindings.insert(lookUp, binding);
    // Lets eventFilter see the keys pressed in the list, where Delete and Backspace clear the
    // choice.
    lookUp->installEventFilter(this);
    // The activated signal is sent for a user's choice, not when LoadEmployees fills the list, so
    // loading writes nothing to the booking.
    connect(lookUp, &QComboBox::activated, this, [this, lookUp] { plat::ActionList::guard([this, lookUp] { EmployeeCloseUp(lookUp); }); });
    return lookUp;
}

void TfaHMRecReleaseTab::LoadEmployees()
{
    // Without the master configuration module the lists stay empty.
    if (!dtmMastCfg) return;
    plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
    if (!employees.isActive()) employees.open();
    for (QComboBox *lookUp : {dlstSupervisorName, dlstOfficerName}) {
        // Clearing and refilling moves the current index. With signals on, that would look like a
        // change and, for the supervisor, would remove the mark of a failed check.
        const QSignalBlocker quiet(lookUp);
        lookUp->clear();
        // The first entry is blank. Choosing it passes an empty name and number on, which has the
        // same effect as clearing the list by key.
        lookUp->addItem(QString(), QString());
        for (employees.first(); !employees.eof(); employees.next()) {
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed();
            if (name.isEmpty()) continue;
            // An item keeps the name under the default data role and the number one role above it;
            // EmployeeCloseUp reads them back from there. Employees without a name are left out.
            lookUp->addItem(name, name);
            lookUp->setItemData(lookUp->count() - 1, employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed(), Qt::UserRole + 1);
        }
        // Refilling lost the name on show, so the binding puts the booking's own value back.
        FBindings.value(lookUp)->refresh();
    }
}

// Writes the chosen name and number to the booking in one call, so that the two fields describe
// the same person.
void TfaHMRecReleaseTab::EmployeeCloseUp(QComboBox *LookUp)
{
    TBookingFields(FRecord).OfficerChosen(LookUp->property("nameField").toString(), LookUp->property("numberField").toString(),
                                          LookUp->currentData().toString(), LookUp->currentData(Qt::UserRole + 1).toString());
}

// Empties the name and the number together, so that no number is left behind without its name.
void TfaHMRecReleaseTab::EmployeeCleared(QComboBox *LookUp)
{
    TBookingFields(FRecord).OfficerChosen(LookUp->property("nameField").toString(), LookUp->property("numberField").toString(), QString(),
                                          QString());
}

// Turns Delete and Backspace in an enabled employee list into clearing the choice. Returning true
// ends the key's journey there; other keys and other widgets go on to the base class.
bool TfaHMRecReleaseTab::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *lookUp = qobject_cast<QComboBox *>(Watched);
    if (lookUp && lookUp->isEnabled() && Event->type() == QEvent::KeyPress &&
        (lookUp == dlstSupervisorName || lookUp == dlstOfficerName)) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            plat::ActionList::guard([this, lookUp] { EmployeeCleared(lookUp); });
            return true;
        }
    }
    return TfaHMRecTab::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- reasons and their fields

void TfaHMRecReleaseTab::SetCompanionsOpen(const TCompanions &Reason, bool Open)
{
    // Editing needs both a ticked box and the right to change release information, while the
    // colour follows the tick alone. A ticked reason seen by a user without the right therefore
    // has open-coloured fields that are disabled.
    const bool editable = FRecord.Security().ReleaseInformation();
    for (QWidget *field : Reason.Fields) {
        field->setEnabled(Open && editable);
        if (plat::FieldBinding *binding = FBindings.value(field)) binding->setReadOnly(!(Open && editable));
        paint(field, Open ? kOpenColour : kClosedColour);
    }
}

// Brings the fields into line with the boxes as they stand and writes nothing to the booking, so
// it can run whenever the boxes may have changed.
void TfaHMRecReleaseTab::InitializeReleaseCheckBoxes()
{
    for (const TCompanions &reason : FReasons) SetCompanionsOpen(reason, reason.Box->isChecked());
}

// Follows a click on a reason's box through to the row and the fields. Clearing the box empties
// its fields in the booking before they are closed; ticking it opens them. Without the right to
// change release information nothing happens.
void TfaHMRecReleaseTab::ReasonBoxChanged(const TCompanions &Reason, bool Ticked)
{
    if (!FRecord.Security().ReleaseInformation()) return;
    plat::Dataset &row = FRecord.Booking();
    if (Ticked) {
        // A bond-out amount of nothing left by an earlier untick opens empty.
        if (Reason.Box == dbxBondOutPayment && row.isActive() && !row.isEmpty()) {
            // Turns a stored 0.00 into null so the user starts with an empty editor. An amount
            // other than zero is kept.
            const plat::Field &amount = row.fieldByName(QStringLiteral("BONDOUTAMOUNT"));
            if (!amount.isNull() && amount.asMoney() == plat::Money()) setField(row, QStringLiteral("BONDOUTAMOUNT"), QVariant());
        }
    } else if (row.isActive() && !row.isEmpty()) {
        // The field to empty is found through each editor's binding, so the table of reasons needs
        // no field names. A widget without a binding is skipped.
        for (QWidget *field : Reason.Fields)
            if (plat::FieldBinding *binding = FBindings.value(field)) setField(row, binding->fieldName(), QVariant());
        // The stored amount of a payment taken back is nothing rather than unknown.
        if (Reason.Box == dbxBondOutPayment) setField(row, QStringLiteral("BONDOUTAMOUNT"), QVariant::fromValue(plat::Money()));
    }
    SetCompanionsOpen(Reason, Ticked);
    // The row now holds 0.00, which would show as "$0.00" in a closed field, so the editor's text
    // is cleared. A later tick finds that zero and makes it null again.
    if (Reason.Box == dbxBondOutPayment && !Ticked) dedBondOutAmount->clear();
}

// Takes the colour from the application's palette, since the editor's own may still hold the mark.
// The role names the colour to fetch; paint decides where it goes.
void TfaHMRecReleaseTab::ResetColour(QWidget *Editor, QPalette::ColorRole Role)
{
    paint(Editor, QApplication::palette().color(Role));
}

// Marks a field the release check found wanting. A null pointer or an object that is not a widget
// is ignored. The mark stays until the field's change handler calls ResetColour.
void TfaHMRecReleaseTab::HighlightControl(QObject *Control)
{
    if (auto *editor = qobject_cast<QWidget *>(Control)) paint(editor, Qt::yellow);
}

// Collects the editors the release rules may mark. The pointers are null before Build has run,
// which is why InmateCanBeReleased makes sure of the page first.
TReleaseControls TfaHMRecReleaseTab::Controls() const
{
    TReleaseControls c;
    c.dedDateOfRelease = dedDateOfRelease;
    c.edTimeOfRelease = edTimeOfRelease;
    c.dlstSupervisorName = dlstSupervisorName;
    c.dlstOfficerName = dlstOfficerName;
    c.dedBondOutAmount = dedBondOutAmount;
    c.dedExtraditionTo = dedExtraditionTo;
    c.dedDemandingAgency = dedDemandingAgency;
    return c;
}

// Answers whether the release may go ahead. The rules get the booking's values from the record,
// not from the editors; the page is needed for marking fields, and the two dialogs for telling the
// user about errors and warnings.
bool TfaHMRecReleaseTab::InmateCanBeReleased(bool CaptureFingerPrints)
{
    // The check marks the fields it finds wanting on the page.
    EnsureBuilt();
    TReleaseDialogs dialogs;
    dialogs.ShowErrors = ShowReleaseValidationErrors;
    dialogs.ShowWarnings = ShowReleaseValidationWarnings;
    dialogs.Highlight = HighlightControl;
    TReleaseRules rules(FRecord, dialogs, Controls());
    return rules.InmateCanBeReleased(TReleaseRules::ValuesOf(FRecord), CaptureFingerPrints);
}

// ---------------------------------------------------------------- coming in front

void TfaHMRecReleaseTab::SetCicPageAllowed(bool Allowed)
{
    // Without a state query link in the program the page is not shown.
    FCicAllowed = Allowed && static_cast<bool>(BookingNeighbours().CreateCicService);
    // Before the page is built there is no tab to show or hide, and Build applies the stored
    // answer instead.
    if (IsBuilt()) pgctrlBondRelease->setTabVisible(pgctrlBondRelease->indexOf(tsRelease_Cic), FCicAllowed);
}

// The order matters: the service is created before the button that depends on it is judged, and
// the rights are loaded before UpdateEditing applies them. The text on pending cases is worked out
// afresh each time the tab comes to the front.
void TfaHMRecReleaseTab::Activate()
{
    TdtmHoldmark &m = Module();
    if (FCicAllowed) CreateCicService();
    UpdateCicButton();
    FRecord.LoadTabRights(tabRelease);
    lblReleaseFlags->setText(m.CheckIfCasesPending() ? QStringLiteral("This inmate has pending cases.")
                                                     : QStringLiteral("There are no pending cases."));
    UpdateEditing();
}

// The command may come before or after the page is built. Whichever of this method and Build runs
// later adds the button.
void TfaHMRecReleaseTab::SetReleaseCommand(QAction *Command)
{
    FReleaseCommand = Command;
    if (IsBuilt()) AddReleaseButton();
}

void TfaHMRecReleaseTab::AddReleaseButton()
{
    btnReleaseInmate = plat::ActionList::button("btnReleaseInmate", QStringLiteral("Release Inmate"), FReleaseCommand, tbsReleaseInfo);
    FReleaseRow->addWidget(btnReleaseInmate);
}

// Applies the rights in layers, and the order counts. The first pass opens or closes the bound
// editors by the right to release information, the holds then get their own right, and
// InitializeReleaseCheckBoxes closes the fields of unticked reasons that the first pass had
// opened. Before the page is built there is nothing to do.
void TfaHMRecReleaseTab::UpdateEditing()
{
    if (!IsBuilt()) return;
    const TRecordSecurity security = FRecord.Security();
    const bool editable = security.ReleaseInformation();
    for (auto it = FBindings.cbegin(); it != FBindings.cend(); ++it) {
        QWidget *editor = it.key();
        // Editors marked this way keep the read-only state they were built with.
        if (editor->property("alwaysReadOnly").toBool()) continue;
        it.value()->setReadOnly(!editable);
        editor->setEnabled(editable);
    }
    // The holds follow their own right alone, in every mode.
    for (QCheckBox *hold : {dbxHoldImate, dbxHoldExt}) {
        FBindings.value(hold)->setReadOnly(!security.HoldBoxes());
        hold->setEnabled(security.HoldBoxes());
    }
    InitializeReleaseCheckBoxes();
    FComments->setReadOnly(!security.ReleaseComments());
    tbsReleaseComments->setEnabled(security.ReleaseComments());
    // When the comments are closed to the user, the button's hint gives the reason; otherwise the
    // hint is removed.
    BitBtn1->setToolTip(security.ReleaseComments() ? QString() : security.ReleaseInformationWhy());
}

// ---------------------------------------------------------------- the wanted-person page

void TfaHMRecReleaseTab::CreateCicService()
{
    TdtmHoldmark &m = Module();
    // A failure is reported here and goes no further, so Activate can still load the rights and
    // the rest of the tab. The service pointer is emptied, because one left from an earlier
    // activation would otherwise stay in use. The factory must exist, which SetCicPageAllowed
    // checks before allowing the page.
    try {
        m.cicService = BookingNeighbours().CreateCicService();
    } catch (const std::exception &) {
        m.cicService.reset();
        plat::Prompt::current().error(kCicLinkProblem);
    }
}

// The button needs two things: a module that runs the check, and a service that answers. When both
// are lacking the hint names the module. The pointer is tested first, so a service that was not
// created counts as unreachable.
void TfaHMRecReleaseTab::UpdateCicButton()
{
    const TdtmHoldmark &m = Module();
    const bool installed = static_cast<bool>(BookingNeighbours().RunCicWantedCheck);
    const bool reachable = m.cicService && m.cicService->IsServiceOk();
    btnCicWanted->setEnabled(reachable && installed);
    btnCicWanted->setToolTip(!installed   ? QStringLiteral("The module that runs the wanted check is not installed.")
                             : !reachable ? QStringLiteral("The state query service cannot be reached.")
                                          : QString());
}

// Asks again for what the button's state promised, as the service may have gone since it was
// enabled. The replies and the button are brought up to date at the end, after success, failure or
// an unavailable service alike.
void TfaHMRecReleaseTab::btnCicWantedClick()
{
    TdtmHoldmark &m = Module();
    if (!m.cicService || !m.cicService->IsServiceOk() || !BookingNeighbours().RunCicWantedCheck) {
        plat::Prompt::current().error(QStringLiteral("CIC Service is unavailable."));
    } else {
        try {
            BookingNeighbours().RunCicWantedCheck(*m.cicService);
        } catch (const std::exception &e) {
            plat::Prompt::current().error(kCicLinkProblem + QStringLiteral("\r\n\r\n[") + hmsupport::messageOf(e) + QStringLiteral("]"));
            // The service is marked as failed so that UpdateCicButton below takes the failure into
            // account. The pointer is tested again because the check ran in between.
            if (m.cicService) m.cicService->SetServiceIsNotOk();
        }
    }
    // The replies are read again whatever the check came to.
    RefreshCicReplies();
    UpdateCicButton();
}

void TfaHMRecReleaseTab::btnRefreshRepliesClick() { RefreshCicReplies(); }

// Serves the page coming to the front, the refresh button and the end of a wanted check. The
// replies are looked up by the record's UNIQUEKEY, not by the booking number the other tabs' lists
// use.
void TfaHMRecReleaseTab::RefreshCicReplies()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryCicReplies}, QStringLiteral("inmateUniqueKey"), FRecord.Value(QStringLiteral("UNIQUEKEY")).toString());
    // The English locale keeps the form of the time the same on every machine: 14:05 is shown as
    // "2:05 pm".
    lblLastRefreshed->setText(QStringLiteral("Last Refreshed: ") +
                              QLocale(QLocale::English).toString(plat::Clock::current().now().time(), QStringLiteral("h:mm ap")));
}

// Shows the full text of the reply on the current row. With the replies closed or empty there is
// no row to read, so it does nothing.
void TfaHMRecReleaseTab::grdCicDblClick()
{
    const plat::Dataset &replies = *Module().qryCicReplies;
    if (!replies.isActive() || replies.isEmpty()) return;
    ShowMemoDialog(QStringLiteral("CicReturnText"), QStringLiteral("CIC Return Text"), replies.fieldByName(QStringLiteral("CicText")).asString(),
                   true);
}
