/*
 * Shows one visitor's record in a tabbed window with pictures, comments and ban fields, and lists
 * past visits in a second window. ViewVisitorRecord runs the record window; its constructor builds
 * the widgets, FormCreate binds them to the current row of tblVisit, and the first show runs
 * FormShow, which loads the pictures and sets the buttons. The button handlers leave the work on
 * the record to FRecord. Closing by button, Escape or the title bar ends in done(), which runs
 * FormClose before the window goes. The row is shared with the caller, so it must stay current
 * while the window is open.
 */
#include "visitation/dialogs/fmPXVisitLog.h"

#include "booking/dmJailMNI.h"
#include "booking/fmSelectMugShot.h"
#include "foundation/QvDBImage.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utJailDateTimeLib.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/RecordViewPanel.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/commands/PXVisitorRecord.h"
#include "visitation/dmVisit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Only for use inside a catch block, where std::current_exception has an exception to give.
QString messageOfCurrent() { return plat::Uncaught::messageOf(std::current_exception()); }

// A picture in its panel: the panel's text shows where there is no picture.
QLabel *photoPanel(const char *name, TQvDBImage *&image, QWidget *parent)
{
    // The label has two roles: the image fills it through the layout, and its own centred text
    // comes into view when ShowPhoto or ShowLicence hides the image.
    auto *panel = new QLabel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAlignment(Qt::AlignCenter);
    panel->setWordWrap(true);
    panel->setFixedSize(240, 280);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    image = new TQvDBImage(panel);
    layout->addWidget(image);
    return panel;
}

} // namespace

TfrmPXVisitLog::TfrmPXVisitLog(TdtmVisit &visit, bool BannedPage, const QString &Caller, QWidget *parent)
    : TQelThemeForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowCloseButtonHint),
      xsPXCaller(Caller), m_visit(visit), FBannedPage(BannedPage)
{
    setObjectName(QStringLiteral("frmPXVisitLog"));
    setWindowTitle(QStringLiteral("Visitation Entry For..."));
    SetPosition(TFormPosition::ScreenCenter);
    // Checked before FRecord is made, because the next statement dereferences dtmJailMNI.
    if (!dtmJailMNI) throw std::logic_error("The person index module was not created before the visitor record window.");
    FRecord = new TPXVisitorRecord(visit, *dtmJailMNI, BannedPage, Caller, this);
    FActions = new plat::ActionList(this);
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    plat::Dataset *row = visit.tblVisit;

    PgctrlVisitLog = new QTabWidget(this);
    PgctrlVisitLog->setObjectName(QStringLiteral("PgctrlVisitLog"));

    // --- Visitation Record
    tbsVisitorRecord = new QWidget(PgctrlVisitLog);
    tbsVisitorRecord->setObjectName(QStringLiteral("tbsVisitorRecord"));
    grpVisitationInfo = new QGroupBox(tbsVisitorRecord);
    grpVisitationInfo->setObjectName(QStringLiteral("grpVisitationInfo"));
    auto *info = new QVBoxLayout(grpVisitationInfo);
    wwRecordViewPanel1 = new plat::RecordViewPanel(grpVisitationInfo);
    wwRecordViewPanel1->setObjectName(QStringLiteral("wwRecordViewPanel1"));
    wwRecordViewPanel1->setDataSet(row);
    // These three editors have no parent here; they are handed to the record panel below under the
    // field names they stand for. The same names appear in the field lists of FormCreate, though
    // RELATIONSHIP is not in the banned page's list.
    dlsRelationship = new QComboBox;
    dlsRelationship->setObjectName(QStringLiteral("dlsRelationship"));
    chkPermanentBan = new QCheckBox;
    chkPermanentBan->setObjectName(QStringLiteral("chkPermanentBan"));
    wwdtBanExpiration = new plat::DateTimeEdit;
    wwdtBanExpiration->setObjectName(QStringLiteral("wwdtBanExpiration"));
    wwdtBanExpiration->setAllowEmpty(true);
    wwRecordViewPanel1->setControl(QStringLiteral("RELATIONSHIP"), dlsRelationship);
    wwRecordViewPanel1->setControl(QStringLiteral("PERMANENTBAN"), chkPermanentBan);
    wwRecordViewPanel1->setControl(QStringLiteral("EXPIRED"), wwdtBanExpiration);
    info->addWidget(wwRecordViewPanel1);

    auto *photoLabel = new QLabel(QStringLiteral("Latest frontal mugshot of the Visitor"), tbsVisitorRecord);
    // photoPanel sets imgPhoto and imgPhotoDL through its reference parameter, so their object
    // names can be given only afterwards.
    pnlNoPhoto1 = photoPanel("pnlNoPhoto1", imgPhoto, tbsVisitorRecord);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    pnlNoPhoto2 = photoPanel("pnlNoPhoto2", imgPhotoDL, tbsVisitorRecord);
    imgPhotoDL->setObjectName(QStringLiteral("imgPhotoDL"));
    bbChangeMNIMug = new QPushButton(QStringLiteral("View &Other Mugshots"), tbsVisitorRecord);
    bbChangeMNIMug->setObjectName(QStringLiteral("bbChangeMNIMug"));
    bitbtnVisitHist = new QPushButton(QStringLiteral("Visitor History"), tbsVisitorRecord);
    bitbtnVisitHist->setObjectName(QStringLiteral("bitbtnVisitHist"));
    bbLoadDLPic = new QPushButton(QStringLiteral("Load &DL Picture From Disk"), tbsVisitorRecord);
    bbLoadDLPic->setObjectName(QStringLiteral("bbLoadDLPic"));
    auto *pictures = new QGridLayout;
    pictures->addWidget(photoLabel, 0, 0);
    pictures->addWidget(pnlNoPhoto1, 1, 0);
    pictures->addWidget(pnlNoPhoto2, 1, 1);
    pictures->addWidget(bbChangeMNIMug, 2, 0);
    pictures->addWidget(bbLoadDLPic, 2, 1);
    pictures->addWidget(bitbtnVisitHist, 3, 0);
    // The empty third column takes the spare width, which keeps the pictures together at the left.
    pictures->setColumnStretch(2, 1);
    auto *recordPage = new QVBoxLayout(tbsVisitorRecord);
    recordPage->addWidget(grpVisitationInfo);
    recordPage->addLayout(pictures);
    recordPage->addStretch(1);

    // --- the comments
    const auto commentsPage = [this](const char *name, QTextEdit *&editor, const char *editorName) {
        auto *page = new QWidget(PgctrlVisitLog);
        page->setObjectName(QLatin1String(name));
        editor = new QTextEdit(page);
        editor->setObjectName(QLatin1String(editorName));
        // Pasted text loses its formatting, so the comments stay plain text.
        editor->setAcceptRichText(false);
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(editor);
        return page;
    };
    tbsVisitorComments = commentsPage("tbsVisitorComments", mmoVisitationComments, "mmoVisitationComments");
    tbsBanVisitorComments = commentsPage("tbsBanVisitorComments", mmoBanVisitationComments, "mmoBanVisitationComments");
    // The order of these calls fixes the page numbers: 0 record, 1 comments, 2 banned comments.
    // FormCreate, bbEditVisitorRecordClick and the spell check use the bare numbers, so a page put
    // in between would break them.
    PgctrlVisitLog->addTab(tbsVisitorRecord, QStringLiteral("Visitation Record"));
    PgctrlVisitLog->addTab(tbsVisitorComments, QStringLiteral("Comments"));
    PgctrlVisitLog->addTab(tbsBanVisitorComments, QStringLiteral("Banned Comments"));
    // A page's one memo is named by its tab.
    mmoVisitationComments->setAccessibleName(QStringLiteral("Comments"));
    mmoBanVisitationComments->setAccessibleName(QStringLiteral("Banned Comments"));

    // --- the buttons, on a black panel at the right
    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    // Without this the panel would not paint its Window colour and the black palette would not
    // show.
    pnlButtons->setAutoFillBackground(true);
    QPalette black = pnlButtons->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnlButtons->setPalette(black);
    auto *buttons = new QVBoxLayout(pnlButtons);
    // The buttons stand in the column in the order of the calls below.
    const auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, pnlButtons);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    btnEXIT = button("btnEXIT", QStringLiteral("&Close"));
    BitBtnSavePropertiesRecord = button("BitBtnSavePropertiesRecord", QStringLiteral("&Save So far"));
    BitBtnedtViewVisitorMNIRecord = button("BitBtnedtViewVisitorMNIRecord", QStringLiteral("&Visitor MNI Record"));
    bbEditVisitorRecord = button("bbEditVisitorRecord", QStringLiteral("&Edit Visitor"));
    bbCancel = button("bbCancel", QStringLiteral("Save And E&xit"));
    pbNarrSpell = plat::ActionList::button("pbNarrSpell", actSpellCheck->text(), actSpellCheck, pnlButtons);
    buttons->addWidget(pbNarrSpell);
    buttons->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(PgctrlVisitLog, 1);
    layout->addWidget(pnlButtons);

    connect(btnEXIT, &QPushButton::clicked, this, &TfrmPXVisitLog::btnEXITClick);
    connect(BitBtnSavePropertiesRecord, &QPushButton::clicked, this, &TfrmPXVisitLog::BitBtnSavePropertiesRecordClick);
    connect(BitBtnedtViewVisitorMNIRecord, &QPushButton::clicked, this, &TfrmPXVisitLog::BitBtnedtViewVisitorMNIRecordClick);
    connect(bbEditVisitorRecord, &QPushButton::clicked, this, &TfrmPXVisitLog::bbEditVisitorRecordClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmPXVisitLog::bbCancelClick);
    connect(bbChangeMNIMug, &QPushButton::clicked, this, &TfrmPXVisitLog::bbChangeMNIMugClick);
    connect(bitbtnVisitHist, &QPushButton::clicked, this, &TfrmPXVisitLog::bitbtnVisitHistClick);
    connect(bbLoadDLPic, &QPushButton::clicked, this, &TfrmPXVisitLog::bbLoadDLPicClick);
    connect(PgctrlVisitLog, &QTabWidget::currentChanged, this, &TfrmPXVisitLog::PgctrlVisitLogChange);
    // This and the next connection exist before FormCreate binds the fields, so loading the row
    // may already fire both handlers. FormCreate sets the two ban controls after the binding and
    // so has the last word.
    connect(chkPermanentBan, &QCheckBox::toggled, this, &TfrmPXVisitLog::chkPermanentBanClick);
    connect(wwdtBanExpiration, &plat::DateTimeEdit::valueChanged, this, &TfrmPXVisitLog::wwdtBanExpirationChange);
    // The action is offered while actSpellCheckUpdate returns true; the text given to explain
    // tells which condition is missing, the page or the editing.
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); }, [this] { return actSpellCheckUpdate(); });
    FActions->explain(actSpellCheck, [this] {
        return PgctrlVisitLog->currentIndex() > 0 ? QStringLiteral("Spell checking works on comments being edited (Edit Visitor).")
                                                   : QStringLiteral("Spell checking works on the comments pages.");
    });
    // actSpellCheckUpdate depends on the row's edit state and on the page, so a change of either
    // asks for a new look at the action.
    connect(row, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
    connect(PgctrlVisitLog, &QTabWidget::currentChanged, FActions, &plat::ActionList::scheduleUpdate);

    // Comes last, because FormCreate uses the widgets and FRecord made above.
    FormCreate();
}

TfrmPXVisitLog::~TfrmPXVisitLog() = default;

void TfrmPXVisitLog::FormCreate()
{
    resize(1024, 768);
    plat::BusyCursor busy;
    plat::Dataset *row = m_visit.tblVisit;
    // The caption names the visitor.
    const auto part = [row](const char *field) { return currentValue(row, QLatin1String(field)).toString().trimmed(); };
    const QString rest = (part("FNAME") + u' ' + part("MNAME")).trimmed();
    // Last name Smith with first name John and no middle name gives "Smith, John"; a missing last
    // name gives "John", and missing first and middle names give "Smith". With all three empty the
    // caption from the constructor stays.
    const QString name = part("LNAME").isEmpty() ? rest : rest.isEmpty() ? part("LNAME") : part("LNAME") + QStringLiteral(", ") + rest;
    if (!name.isEmpty()) setWindowTitle(QStringLiteral("Visitation Entry For ") + name);
    // Read-only until bbEditVisitorRecordClick lifts it from the binding.
    plat::bindField(mmoVisitationComments, row, QStringLiteral("COMMENT"))->setReadOnly(true);
    imgPhotoDL->SetDataField(row, QStringLiteral("DLIMAGE"));
    // For the caller HOLDMARK the ban comments are neither bound nor shown. For others their page
    // appears only when STATUS is 2; this is read once here, so a status changed later does not
    // bring the page in or out.
    if (xsPXCaller != u"HOLDMARK") {
        plat::bindField(mmoBanVisitationComments, row, QStringLiteral("BANCOMMENT"))->setReadOnly(true);
        PgctrlVisitLog->setTabVisible(1, true);
        PgctrlVisitLog->setTabVisible(2, currentValue(row, QStringLiteral("STATUS")).toInt() == 2);
    } else {
        PgctrlVisitLog->setTabVisible(2, false);
    }

    // The relationship list of the jail configuration.
    if (dtmJAILCFG && dtmJAILCFG->tblCfgRelationship) {
        plat::Dataset &relationships = *dtmJAILCFG->tblCfgRelationship;
        // The table belongs to the configuration module and stays open afterwards, with its cursor
        // past the last row.
        if (!relationships.isActive()) relationships.open();
        for (relationships.first(); !relationships.eof(); relationships.next())
            dlsRelationship->addItem(relationships.fieldByName(QStringLiteral("RELATIONSHIP")).asString().trimmed());
    }
    // Bound after the list is filled, so the row's relationship has entries to match.
    plat::bindField(dlsRelationship, row, QStringLiteral("RELATIONSHIP"));
    plat::bindField(chkPermanentBan, row, QStringLiteral("PERMANENTBAN"));
    plat::bindField(wwdtBanExpiration, row, QStringLiteral("EXPIRED"));

    // An entry is a field name, a number, a caption and T or F, parted by tabs; the New Line entry
    // stands alone. Only the first group differs by page, the person's fields being added to both.
    // The ban fields are in both lists, but with a different last letter.
    QStringList fields;
    if (FBannedPage) {
        fields << QStringLiteral("WARRANT\t5\tWarrant(s)\tT") << QStringLiteral("<New Line>") << QStringLiteral("EXPIRED\t18\tBan Expiration\tT")
               << QStringLiteral("PERMANENTBAN\t5\tPermanent Ban\tT");
    } else {
        fields << QStringLiteral("VISITNO\t7\tVisitor No\tT") << QStringLiteral("ACTIVE\t15\tCurrently Visiting\tT")
               << QStringLiteral("WARRANT\t5\tWarrant(s)\tT") << QStringLiteral("RELATIONSHIP\t20\tRelationship\tF")
               << QStringLiteral("PRIORITY\t5\tPRIORITY\tF") << QStringLiteral("<New Line>")
               << QStringLiteral("EXPIRED\t18\tBan Expiration\tF") << QStringLiteral("PERMANENTBAN\t5\tPermanent Ban\tF");
    }
    fields << QStringLiteral("<New Line>") << QStringLiteral("LNAME\t25\tLast Name\tT") << QStringLiteral("FNAME\t15\tFirst Name\tT")
           << QStringLiteral("MNAME\t15\tMiddle Name\tT") << QStringLiteral("DOB\t10\tDOB\tT") << QStringLiteral("SSN\t11\tSSN\tT")
           << QStringLiteral("<New Line>") << QStringLiteral("RACE\t4\tRace\tT") << QStringLiteral("SEX\t3\tSex\tT")
           << QStringLiteral("WEIGHT\t5\tWeight\tT") << QStringLiteral("HEIGHT\t5\tHeight\tT") << QStringLiteral("EYES\t3\tEyes\tT")
           << QStringLiteral("HAIR\t3\tHair\tT") << QStringLiteral("AGE\t3\tAge\tT") << QStringLiteral("<New Line>")
           << QStringLiteral("HOUSENU\t7\tHouse No\tT") << QStringLiteral("STREET\t30\tStreet\tT") << QStringLiteral("CITY\t18\tCity\tT")
           << QStringLiteral("STATE\t2\tState\tT") << QStringLiteral("ZIP\t5\tZIP\tT") << QStringLiteral("PHONENUMBER\t14\tPhone Number\tT");
    wwRecordViewPanel1->setFields(fields);

    // The ban's controls: on the banned page each excludes the other; elsewhere neither is used.
    FRecord->RememberBan();
    // The values in FRecord decide here, whereas bbEditVisitorRecordClick goes by what the editors
    // hold at that moment. A valid expiry date locks the box, and FBanned locks the date.
    if (FBannedPage) {
        chkPermanentBan->setEnabled(!FRecord->FBanExpireDate.isValid());
        wwdtBanExpiration->setEnabled(!FRecord->FBanned);
    } else {
        chkPermanentBan->setEnabled(false);
        wwdtBanExpiration->setEnabled(false);
    }
    // Disabling the group locks what is in it until Edit is pressed. A control disabled on its own
    // stays so when the group is enabled again, which keeps the ban controls off outside the
    // banned page.
    grpVisitationInfo->setEnabled(false);
}

void TfrmPXVisitLog::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Restoring the window from minimized sends a spontaneous show, which is skipped. FShown
    // covers repeated shows, as a second FormShow would throw the officer back to the first page
    // and load the pictures again.
    if (FShown || event->spontaneous()) return;
    FShown = true;
    FormShow();
}

// The bytes must be loaded first, as HasPicture answers for them. Without a picture the image is
// hidden, which uncovers the panel's text with the reason.
void TfrmPXVisitLog::ShowPhoto(const QByteArray &picture, const QString &noPhotoText)
{
    imgPhoto->ShowBytes(picture);
    imgPhoto->setVisible(imgPhoto->HasPicture());
    pnlNoPhoto1->setText(imgPhoto->HasPicture() ? QString() : noPhotoText);
}

// Loads the DLIMAGE field set in FormCreate afresh, so it has to be called again after that field
// may have changed, as LoadDLPicture and BitBtnedtViewVisitorMNIRecordClick do.
void TfrmPXVisitLog::ShowLicence()
{
    imgPhotoDL->LoadPicture();
    const bool shown = imgPhotoDL->HasPicture();
    imgPhotoDL->setVisible(shown);
    pnlNoPhoto2->setText(shown ? QString() : QStringLiteral("There is not a driver license image available."));
}

void TfrmPXVisitLog::FormShow()
{
    plat::BusyCursor busy;
    // Live checking with the officer's learned words.
    TdtmSpellCheck::InitializeSpellChecker(m_visit.xsPXLoginName, mmoVisitationComments);
    TdtmSpellCheck::InitializeSpellChecker(m_visit.xsPXLoginName, mmoBanVisitationComments);
    PgctrlVisitLog->setCurrentIndex(0);
    // Guarded on its own, so that trouble with the mugshot does not keep the licence and the
    // buttons below from being set up.
    plat::ActionList::guard([this] {
        const QByteArray picture = FRecord->RefreshPicture();
        // Copied after RefreshPicture, so the value that call leaves in the module is the one
        // kept.
        xsPXVISMNI = m_visit.xsPXVISMNI;
        ShowPhoto(picture, QStringLiteral("There is no frontal mugshot available."));
    });
    ShowLicence();
    const TPXVisitorRecord::TButtons b = FRecord->Buttons();
    // A button that is off says why.
    const auto offer = [&b](QPushButton *button, bool on) {
        button->setEnabled(on);
        button->setToolTip(on ? QString() : b.fullAccessWhy);
    };
    offer(bbChangeMNIMug, b.viewOtherMugshots);
    offer(bbLoadDLPic, b.loadDLPicture);
    offer(bbEditVisitorRecord, b.editVisitor);
    // Copying the person's data again writes the row: full access only.
    offer(BitBtnedtViewVisitorMNIRecord, b.editVisitor);
    offer(BitBtnSavePropertiesRecord, b.saveSoFar);
    offer(bbCancel, b.saveAndExit);
    // Hidden rather than greyed out, so no reason is given for it.
    bitbtnVisitHist->setVisible(b.visitorHistoryVisible);
    FActions->update();
}

// ---------------------------------------------------------------- pages and the ban's controls

void TfrmPXVisitLog::PgctrlVisitLogChange()
{
    // The live checker follows the comments shown; each editor has its own.
    FActions->scheduleUpdate();
}

// Ticking the box locks the date and unticking frees it. Changes that come in while the group is
// disabled, such as a reload of the row before Edit, unlock nothing.
void TfrmPXVisitLog::chkPermanentBanClick()
{
    if (FBannedPage && grpVisitationInfo->isEnabled()) wwdtBanExpiration->setEnabled(!chkPermanentBan->isChecked());
}

// The other half of the pair: a date locks the box. To go from a dated to a permanent ban the date
// must be emptied first, which frees the box.
void TfrmPXVisitLog::wwdtBanExpirationChange()
{
    if (FBannedPage && grpVisitationInfo->isEnabled()) chkPermanentBan->setEnabled(wwdtBanExpiration->isNull());
}

// ---------------------------------------------------------------- buttons

void TfrmPXVisitLog::bbEditVisitorRecordClick()
{
    // Checked here too, so the unlocking does not rest on the button's state alone; without full
    // access nothing happens and no message is shown.
    if (!FRecord->FullAccess()) return;
    grpVisitationInfo->setEnabled(true);
    const auto editable = [](QTextEdit *editor) {
        // The binding made by bindField is looked up as a child of its editor.
        // mmoBanVisitationComments gets none for the caller HOLDMARK, hence the null test.
        if (auto *binding = editor->findChild<plat::FieldBinding *>()) binding->setReadOnly(false);
    };
    editable(mmoVisitationComments);
    editable(mmoBanVisitationComments);
    // Worked out again from what the editors hold now. With neither a date nor a tick both come
    // free, and the first one used locks the other.
    if (FBannedPage) {
        chkPermanentBan->setEnabled(wwdtBanExpiration->isNull());
        wwdtBanExpiration->setEnabled(!chkPermanentBan->isChecked());
    }
    switch (PgctrlVisitLog->currentIndex()) {
    case 0: bbChangeMNIMug->setFocus(); break;
    case 1: mmoVisitationComments->setFocus(); break;
    default: mmoBanVisitationComments->setFocus(); break;
    }
}

// Saves and leaves the window open, unlike bbCancelClick, which calls the same SaveSoFar and then
// closes.
void TfrmPXVisitLog::BitBtnSavePropertiesRecordClick()
{
    plat::ActionList::guard([this] { FRecord->SaveSoFar(); });
}

// Closes only if posting worked, so a row that cannot be saved stays on screen. Calling done()
// directly passes by the question in reject(), but still runs FormClose.
void TfrmPXVisitLog::btnEXITClick()
{
    if (plat::ActionList::guard([this] { FRecord->PostPending(); })) done(QDialog::Accepted);
}

// Saves despite its name; Rejected is merely the result code, which ViewVisitorRecord does not
// look at.
void TfrmPXVisitLog::bbCancelClick()
{
    if (plat::ActionList::guard([this] { FRecord->SaveSoFar(); })) done(QDialog::Rejected);
}

void TfrmPXVisitLog::bbChangeMNIMugClick()
{
    try {
        const std::optional<QByteArray> chosen = ShowMugshotsForPerson(m_visit.xsPXVISMNI);
        // No choice was made: the row and the picture stay as they are.
        if (!chosen) return;
        // The picture is shown only once TakeMugShot has gone through; if that throws, the old one
        // stays on screen.
        FRecord->TakeMugShot(*chosen);
        ShowPhoto(*chosen, QStringLiteral("There is no mugshot available."));
    } catch (...) {
        const QString message = messageOfCurrent();
        // The message goes both to the error log and to the officer, each time with the
        // procedure's name.
        WriteErrorLog(m_visit.xsPXLoginName, message + QStringLiteral(" / Procedure : TfrmPXVisitLog.bbChangeMNIMugClick"));
        plat::Prompt::current().error(message + QStringLiteral(" / Error On: TfrmPXVisitLog.bbChangeMNIMugClick"));
    }
}

// Kept apart from the file dialog, so a picture can be loaded from a known path. If loading
// throws, ShowLicence is skipped and the old picture stays.
void TfrmPXVisitLog::LoadDLPicture(const QString &fileName)
{
    plat::ActionList::guard([&] {
        FRecord->LoadDLPicture(fileName);
        ShowLicence();
    });
}

void TfrmPXVisitLog::bbLoadDLPicClick()
{
    QFileDialog dialog(this, QStringLiteral("Open"), QString(), QStringLiteral("JPG files (*.jpg *.JPG)"));
    dialog.setDefaultSuffix(QStringLiteral("JPG"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    // constFirst needs a non-empty list, so an accepted dialog without a file also ends here.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    LoadDLPicture(dialog.selectedFiles().constFirst());
}

void TfrmPXVisitLog::BitBtnedtViewVisitorMNIRecordClick()
{
    try {
        plat::BusyCursor busy;
        if (!FRecord->PersonInIndex()) return;
        LinkMasterNameIndex(m_visit.xsPXVISMNI, m_visit.xsPXLoginName, QStringLiteral("Parlane Visitors"), false);
        // The order matters: the copy comes after the call to the index, and the pictures after
        // the copy, since they are read from the row it fills.
        FRecord->CopyFromMNI();
        ShowPhoto(m_visit.tblVisit->fieldByName(QStringLiteral("VPICTURE")).asBlob(), QStringLiteral("There is no mugshot available."));
        ShowLicence();
    } catch (...) {
        // An error may leave this query open; FormClose closes it too, but only when the window
        // ends.
        if (dtmJailMNI) dtmJailMNI->qryMNI_MUG_Select->close();
        const QString message = messageOfCurrent();
        WriteErrorLog(QStringLiteral("N/A"), message);
        plat::Prompt::current().error(message);
    }
}

// Needs a row in edit state and one of the two comment pages, whose indexes are above 0.
bool TfrmPXVisitLog::actSpellCheckUpdate() const
{
    return m_visit.tblVisit && m_visit.tblVisit->isEditing() && PgctrlVisitLog->currentIndex() > 0;
}

void TfrmPXVisitLog::actSpellCheckExecute()
{
    // The action is off on page 0, so a page other than 1 means the banned comments.
    const bool comments = PgctrlVisitLog->currentIndex() == 1;
    QTextEdit *editor = comments ? mmoVisitationComments : mmoBanVisitationComments;
    // Both the field and the editor must be empty, because text just typed may not have reached
    // the row yet.
    if (currentValue(m_visit.tblVisit, comments ? QStringLiteral("COMMENT") : QStringLiteral("BANCOMMENT")).toString().isEmpty() &&
        editor->toPlainText().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    if (!editor->isReadOnly()) TdtmSpellCheck::CheckSpelling(editor);
}

void TfrmPXVisitLog::bitbtnVisitHistClick() { frmVisHistLogCreate(); }

void TfrmPXVisitLog::frmVisHistLogCreate()
{
    plat::ActionList::guard([this] {
        FRecord->OpenVisitHistory();
        // The history window reads the query while it is open, so the query is opened before and
        // closed only after exec() has returned. The window is a local object and goes at the end
        // of the block despite having a parent.
        TfrmVisHistLog history(*FRecord->qryVisitHistory, this);
        history.exec();
        FRecord->qryVisitHistory->close();
    });
}

// ---------------------------------------------------------------- closing

bool TfrmPXVisitLog::FormClose()
{
    // A false result means the closing work failed, and done() then keeps the window open. On the
    // banned page CloseBanPage takes the place of PostPending. The mugshot query is closed last,
    // so a failure before it leaves that query alone.
    return plat::ActionList::guard([this] {
        if (FBannedPage) FRecord->CloseBanPage();
        else FRecord->PostPending();
        if (dtmJailMNI) dtmJailMNI->qryMNI_MUG_Select->close();
    });
}

// Escape and the window's close button come here, while btnEXIT and bbCancel call done()
// themselves. Cancel in the question returns with the window still open.
void TfrmPXVisitLog::reject()
{
    plat::Dataset *row = m_visit.tblVisit;
    // Changed ban comments are tracked in FRecord apart from the row, so either can call for the
    // question. Without full access nothing is asked and the window goes straight to done().
    const bool pending = (row && row->isEditing() && row->isModified()) || FRecord->FBanCommentsChanged;
    if (pending && FRecord->FullAccess()) {
        switch (plat::Prompt::current().message(plat::MessageKind::Confirmation,
                                                QStringLiteral("Do you want to save the changes to this visitor?"),
                                                {plat::Button::Yes, plat::Button::No, plat::Button::Cancel}, plat::Button::Cancel)) {
        // Nothing to do yet: done() runs FormClose, which takes care of the pending changes.
        case plat::Button::Yes: break;
        case plat::Button::No:
            // Dropped: the window closes with the row as it was.
            plat::ActionList::guard([&] {
                // Must come before done(), because FormClose would otherwise still find the edits
                // pending. The flag is cleared for the same reason.
                if (row && row->isEditing()) row->cancel();
                FRecord->FBanCommentsChanged = false;
            });
            break;
        default: return;
        }
    }
    done(QDialog::Rejected);
}

// FClosing is set only after FormClose succeeds, so a failed close can be tried again, while a
// repeated call after a good one does nothing.
void TfrmPXVisitLog::done(int r)
{
    if (FClosing) return;
    if (!FormClose()) return;
    FClosing = true;
    TQelThemeForm::done(r);
}

// ---------------------------------------------------------------- visit history

TfrmVisHistLog::TfrmVisHistLog(plat::Dataset &visits, QWidget *parent)
    : TQelThemeForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    // The customised window flags ask for a title only, so the title bar has no close button and
    // btnClose is there to end the window.
    setObjectName(QStringLiteral("frmVisHistLog"));
    setWindowTitle(QStringLiteral("VISITOR HISTORY LOG"));
    SetPosition(TFormPosition::ScreenCenter);
    // Builds a formatter for one pattern, captured by value because the formatter outlives this
    // call. Roles other than display get nullopt, an invalid date gives an empty cell, and 14:05
    // with hh:mm AP becomes 02:05 PM.
    const auto format = [](const QString &f) {
        return [f](const QVariant &v, int role) -> std::optional<QVariant> {
            if (role != Qt::DisplayRole) return std::nullopt;
            const QDateTime dt = v.toDateTime();
            return dt.isValid() ? dt.toString(f) : QString();
        };
    };
    dbgrdVisHisLog = new plat::DataGrid(
        QStringLiteral("dbgrdVisHisLog"),
        {{QStringLiteral("LOGENTRYDATE"), QStringLiteral("LOG ENTRY"), QString(), plat::GridColumn::Text, 18, format(QStringLiteral("MM/dd/yyyy"))},
         {QStringLiteral("DATE"), QStringLiteral("DATE"), QString(), plat::GridColumn::Text, 10, format(QStringLiteral("MM/dd/yyyy"))},
         {QStringLiteral("TIMEIN"), QStringLiteral("TIME IN"), QString(), plat::GridColumn::Text, 10, format(QStringLiteral("hh:mm AP"))},
         {QStringLiteral("TIMEOUT"), QStringLiteral("TIME OUT"), QString(), plat::GridColumn::Text, 10, format(QStringLiteral("hh:mm AP"))},
         {QStringLiteral("BOOTH"), QStringLiteral("BOOTH"), QString(), plat::GridColumn::Text, 20, {}},
         {QStringLiteral("PASSID"), QStringLiteral("PASS ID"), QString(), plat::GridColumn::Text, 10, {}}},
        this);
    // The dataset belongs to the caller and must outlive this window, as the cell look below also
    // refers to it.
    dbgrdVisHisLog->setDataSet(&visits);
    // Completed visits in silver, struck out; the others in green.
    dbgrdVisHisLog->setCellLook([&visits](int row, const QString &, int role) -> std::optional<QVariant> {
        // Without a COMPLETED field no cell gets a special look. The column argument is ignored,
        // so a row looks the same from end to end.
        const plat::Field *completed = visits.findField(QStringLiteral("COMPLETED"));
        if (!completed) return std::nullopt;
        const bool done = visits.valueAt(row, completed->index()).toBool();
        if (role == Qt::BackgroundRole) return QColor(done ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::green));
        if (role == Qt::FontRole && done) {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return std::nullopt;
    });
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    const auto square = [this](const QColor &colour, const QString &text) {
        auto *row = new QHBoxLayout;
        auto *box = new QLabel(this);
        box->setFixedSize(14, 14);
        // Needed for the palette's Window colour to be painted on a label.
        box->setAutoFillBackground(true);
        QPalette p = box->palette();
        p.setColor(QPalette::Window, colour);
        box->setPalette(p);
        row->addWidget(box);
        row->addWidget(new QLabel(text, this));
        return row;
    };
    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legend:"), this));
    // The legend repeats the two colours of the cell look above, so they have to be changed
    // together.
    legend->addLayout(square(Qt::green, QStringLiteral("Incomplete Visits")));
    legend->addLayout(square(QColor(0xC0, 0xC0, 0xC0), QStringLiteral("Completed Visits")));
    legend->addStretch(1);
    legend->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgrdVisHisLog, 1);
    layout->addLayout(legend);
    resize(551, 353);
}

// ---------------------------------------------------------------- the desk's View command

void ViewVisitorRecord(TdtmVisit &visit, bool BannedPage)
{
    // An empty list ends here, before a window is made and without a log entry.
    if (!hasRows(visit.tblVisit)) {
        plat::Prompt::current().information(QStringLiteral("There are no records to view."));
        return;
    }
    plat::BusyCursor busy;
    // Set before the window opens, because the mugshot choice and the call to the person index
    // take the person from it.
    visit.xsPXVISMNI = currentValue(visit.tblVisit, QStringLiteral("VVORNID")).toString();
    {
        // The inner block destroys the window before the log entry is written.
        TfrmPXVisitLog form(visit, BannedPage);
        form.exec();
    }
    const plat::Dataset *row = visit.tblVisit;
    // Logged after the window has closed and whatever its result, with the keys the row holds at
    // that point.
    visit.WriteParlaneTransLog(currentValue(row, QStringLiteral("VVORNID")).toString(), currentValue(row, QStringLiteral("INM_BOOKNO")).toString(),
                               currentValue(row, QStringLiteral("INM_VORNID")).toString(), QStringLiteral("View Visitor"),
                               QStringLiteral("HMVISIT"), etView);
}
