/*
 * Builds the frame in the constructor and afterwards recolours its labels and boxes and passes
 * clicks on. The interview menu is made first because the Classification tab is handed it; the
 * header follows, then the button column, the tabs and the status bar. Header, tabs and warnings
 * share the one record passed in. The editors and the photo are bound to its booking dataset, but
 * the warning labels change only when one of the two label methods is called. Choices go out
 * through callbacks tested at the moment of use, so the owner may set them after construction.
 */
#include "recordview/faHMInmRecView.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvDBImage.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/RecordViewPanel.h"
#include "recordview/BookingFields.h"
#include "recordview/InmateRecord.h"
#include "recordview/tabs/faHMRecAttachmentsTab.h"
#include "recordview/tabs/faHMRecCasesTab.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecEventsTab.h"
#include "recordview/tabs/faHMRecIncidentsTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecMedicalTab.h"
#include "recordview/tabs/faHMRecOfficerLogTab.h"
#include "recordview/tabs/faHMRecPropertyTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"
#include "recordview/tabs/faHMRecSentenceTab.h"
#include "recordview/tabs/faHMRecSpecialRequirementsTab.h"
#include "recordview/tabs/faHMRecTransportationTab.h"
#include "recordview/tabs/faHMRecVictimsTab.h"
#include "recordview/tabs/faHMRecVisitorsTab.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include "recordview/VisitorCommands.h"
#include "visitation/dialogs/fmVisitRestriction.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The record is kept by reference and must outlive the frame. The component pointers have no
// initial values in the class, so the order of the steps matters: nothing may use a control before
// the step that makes it.
TfraHMInmRecView::TfraHMInmRecView(TInmateRecord &Record, QWidget *parent) : QWidget(parent), FRecord(Record)
{
    setObjectName(QStringLiteral("fraHMInmRecView1"));
    // Must run before the tabs are set up, since the finished menu is handed to the Classification
    // tab further down.
    BuildInterviewMenu();

    // Made before BuildHeader, which uses the splitter as the parent of the header box and adds
    // the box to it.
    SplitInmateDetails = new QSplitter(Qt::Vertical, this);
    SplitInmateDetails->setObjectName(QStringLiteral("SplitInmateDetails"));
    BuildHeader();

    auto *lower = new QWidget(SplitInmateDetails);
    lower->setObjectName(QStringLiteral("pnlLower"));
    fraVerButtonGroup1 = new QWidget(lower);
    fraVerButtonGroup1->setObjectName(QStringLiteral("fraVerButtonGroup1"));
    // The column starts empty; AddButton and AddButtonSpacer fill it from top to bottom in the
    // order they are called.
    FButtons = new QVBoxLayout(fraVerButtonGroup1);
    FButtons->setContentsMargins(0, 0, 0, 0);
    pgctrlInmateRecView = new QTabWidget(lower);
    pgctrlInmateRecView->setObjectName(QStringLiteral("pgctrlInmateRecView"));
    pgctrlInmateRecView->setUsesScrollButtons(true);
    // Assigning to a TRecordTabRef stores the pointer and does not make the page, so creating all
    // the tabs here stays cheap. They have no parent until addTab hands them to the tab widget.
    tbsInfo = new TfaHMRecInfoTab(Record);
    tbsProperties = new TfaHMRecPropertyTab(Record);
    tbsMedicalScreening = new TfaHMRecMedicalTab(Record);
    // Must exist before the next two tabs, which both take it by reference. As a member it is
    // destroyed before the QWidget base deletes the tabs, so the destructors of those tabs must
    // not use it.
    FVisitorCommands = std::make_unique<TRecordVisitorCommands>(Record, ProgramVisitRestrictionDialogs());
    tbsClassification = new TfaHMRecClassificationTab(Record, *FVisitorCommands);
    tbsVisitors = new TfaHMRecVisitorsTab(Record, *FVisitorCommands);
    tbsCases = new TfaHMRecCasesTab(Record);
    tbsSentence = new TfaHMRecSentenceTab(Record);
    tbsEvents = new TfaHMRecEventsTab(Record);
    tbsTrasportation = new TfaHMRecTransportationTab(Record);
    tbsRelease = new TfaHMRecReleaseTab(Record);
    tbsOfficerLogRelatedToInmate = new TfaHMRecOfficerLogTab(Record);
    tbsAttachments = new TfaHMRecAttachmentsTab(Record);
    tbsAllVictims = new TfaHMRecVictimsTab(Record);
    tbsSpecialRequirements = new TfaHMRecSpecialRequirementsTab(Record);
    tsIncidents = new TfaHMRecIncidentsTab(Record);
    // Shell() matters here: the plain conversion to a pointer would call EnsureBuilt and make
    // every page at once. The order of this list gives the indexes that Tab() takes and
    // FOnTabBuilt reports, from 0 for Info through 5 for Cases to 14 for Incidents, so moving an
    // entry renumbers those after it.
    const QList<std::pair<TfaHMRecTab *, const char *>> tabs{{tbsInfo.Shell(), "Info"},
                                                             {tbsProperties.Shell(), "Property"},
                                                             {tbsMedicalScreening.Shell(), "Medical Screening"},
                                                             {tbsClassification.Shell(), "Classification"},
                                                             {tbsVisitors.Shell(), "Visitors"},
                                                             {tbsCases.Shell(), "Cases"},
                                                             {tbsSentence.Shell(), "Sentence"},
                                                             {tbsEvents.Shell(), "Events"},
                                                             {tbsTrasportation.Shell(), "Move / Transportation"},
                                                             {tbsRelease.Shell(), "Release"},
                                                             {tbsOfficerLogRelatedToInmate.Shell(), "Related Officer Log"},
                                                             {tbsAttachments.Shell(), "Attachments"},
                                                             {tbsAllVictims.Shell(), "All Victims"},
                                                             {tbsSpecialRequirements.Shell(), "Special Requirements"},
                                                             {tsIncidents.Shell(), "Incidents"}};
    for (const auto &[page, caption] : tabs) {
        pgctrlInmateRecView->addTab(page, QLatin1String(caption));
        // The index is looked up when the page is made, not stored, so it stays right if tabs are
        // moved. FOnTabBuilt is also tested only then; a page made before the owner has set it is
        // not reported.
        page->FOnBuilt = [this](TfaHMRecTab &Built) {
            if (FOnTabBuilt) FOnTabBuilt(pgctrlInmateRecView->indexOf(&Built));
        };
    }
    // Shell() again, so that handing over the menu does not make the Classification page.
    tbsClassification.Shell()->SetInterviewMenu(mnuClassificationInterviews);
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(fraVerButtonGroup1);
    lowerLayout->addWidget(pgctrlInmateRecView, 1);
    // The header box is already in the splitter, so this becomes part 1. The stretch factors below
    // give added height to the tabs and leave the header as it is, and part 1 cannot be dragged
    // shut.
    SplitInmateDetails->addWidget(lower);
    SplitInmateDetails->setStretchFactor(0, 0);
    SplitInmateDetails->setStretchFactor(1, 1);
    SplitInmateDetails->setCollapsible(1, false);

    barHMMainMenu = new QStatusBar(this);
    barHMMainMenu->setObjectName(QStringLiteral("barHMMainMenu"));
    barHMMainMenu->setSizeGripEnabled(false);
    // The greatest width of each panel; the least is half of it. The first panel thus ranges from
    // 85 to 170 pixels and the third from 170 to 340. The loop count of 4 must match the number of
    // entries.
    const int widths[] = {170, 90, 340, 120};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(barHMMainMenu);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(widths[i] / 2);
        panel->setMaximumWidth(widths[i]);
        // Only the third panel has a stretch factor, so it is the one favoured when there is room
        // to spare, up to its greatest width.
        barHMMainMenu->addPermanentWidget(panel, i == 2 ? 1 : 0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SplitInmateDetails, 1);
    layout->addWidget(barHMMainMenu);
}

// The forms query belongs to the shared configuration module and outlives the frame, so it is
// closed here by hand. An exception leaving a destructor would end the program, hence the catch
// that drops everything.
TfraHMInmRecView::~TfraHMInmRecView()
{
    try {
        if (dtmJAILCFG) dtmJAILCFG->qryCfg_UserDef_Forms->close();
    } catch (...) {
    }
}

// Fills the upper part of the splitter: the bound fields on the left, the warning column next to
// them and the photo at the right. Everything bound here uses the record's booking dataset.
void TfraHMInmRecView::BuildHeader()
{
    gbxInmRecInfo = new QGroupBox(QStringLiteral("Inmate"), SplitInmateDetails);
    gbxInmRecInfo->setObjectName(QStringLiteral("gbxInmRecInfo"));
    wwRecordViewPanel2 = new plat::RecordViewPanel(gbxInmRecInfo);
    wwRecordViewPanel2->setObjectName(QStringLiteral("wwRecordViewPanel2"));
    wwRecordViewPanel2->setDataSet(&FRecord.Booking());
    // The OBTS caption is the site's name for that number.
    const QString obts = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("JailUserStrings"), QStringLiteral("IDOther1"), QStringLiteral("OBTS"))
                                      : QStringLiteral("OBTS");
    // The dates show their date, the booking time its time.
    const auto dateControl = [this](const QString &FieldName, plat::DateTimeInput Kind) {
        // The editor is for display only: both the binding and the editor are made read-only, the
        // spin buttons and the calendar are taken away, and an empty value is allowed for a
        // booking without that date.
        auto *edit = new plat::DateTimeEdit(Kind, wwRecordViewPanel2);
        edit->setAllowEmpty(true);
        plat::bindField(edit, &FRecord.Booking(), FieldName)->setReadOnly(true);
        edit->setReadOnly(true);
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setCalendarPopup(false);
        wwRecordViewPanel2->setControl(FieldName, edit);
    };
    // The names must match those in the field list below, because the panel is given each editor
    // under its field name.
    dateControl(QStringLiteral("DOB"), plat::DateTimeInput::Date);
    dateControl(QStringLiteral("BOOKDATE"), plat::DateTimeInput::Date);
    dateControl(QStringLiteral("BOOKTIME"), plat::DateTimeInput::Time);
    // In four short lines beside the warnings and the photo, so that every
    // field shows whole in the window on a small screen (1366 x 768).
    wwRecordViewPanel2->setFields(
        {QStringLiteral("LNAME\t16\tLast Name\tT"), QStringLiteral("FNAME\t14\tFirst Name\tT"), QStringLiteral("MNAME\t12\tMiddle Name\tT"),
         QStringLiteral("TITLE\t4\tTitle\tT"), QStringLiteral("DOB\t10\tDOB\tT"), QStringLiteral("<New Line>"),
         QStringLiteral("RACE\t4\tRace\tT"), QStringLiteral("SEX\t3\tSex\tT"), QStringLiteral("AGE\t3\tAge\tT"),
         QStringLiteral("HEIGHT\t6\tHeight\tT"), QStringLiteral("WEIGHT\t7\tWeight\tT"), QStringLiteral("HAIR\t4\tHair\tT"),
         QStringLiteral("EYES\t4\tEyes\tT"), QStringLiteral("SSN\t12\tSSN\tT"), QStringLiteral("<New Line>"),
         QStringLiteral("CELLNO\t8\tCell No\tT"), QStringLiteral("BOOKDATE\t10\tBook Date\tT"), QStringLiteral("BOOKTIME\t8\tBook Time\tT"),
         QStringLiteral("RELIGION\t12\tReligion\tT"), QStringLiteral("CITIZENSHIP\t12\tCitizenship\tT"), QStringLiteral("<New Line>"),
         QStringLiteral("CITY\t14\tCity\tT"),
         QStringLiteral("STATE\t4\tState\tT"), QStringLiteral("ZIP\t7\tZip\tT"), QStringLiteral("OBTS\t12\t") + obts + QStringLiteral("\tT"),
         QStringLiteral("InmateTimeServed\t10\tTime Served\tT"), QStringLiteral("InmateTimeWorked\t10\tTime Worked\tT"),
         QStringLiteral("ConfinmentDays\t6\tDays Booked\tT")});

    imgHeaderPhoto = new TQvDBImage(gbxInmRecInfo);
    imgHeaderPhoto->setObjectName(QStringLiteral("imgHeaderPhoto"));
    imgHeaderPhoto->setFixedSize(70, 84);
    imgHeaderPhoto->SetDataField(&FRecord.Booking(), QStringLiteral("INMPICTURE"));

    // Made without a parent; it gets its owner when it is added to the header layout at the end.
    auto *warnings = new QGridLayout;
    lblEscapeRisk = WarningLabel("lblEscapeRisk", QStringLiteral("Escape Risk"));
    lblSuicidalRisk = WarningLabel("lblSuicidalRisk", QStringLiteral("Suicidal Risk"));
    lblViolent = WarningLabel("lblViolent", QStringLiteral("Violent"));
    lblSexualOffender = WarningLabel("lblSexualOffender", QStringLiteral("Sexual Offender"));
    lblSexualPredator = WarningLabel("lblSexualPredator", QStringLiteral("Sexual Predator"));
    lblPublicRecord = WarningLabel("lblPublicRecord", QStringLiteral("Public Record"));
    lblUnivPrecautions = WarningLabel("lblUnivPrecautions", QStringLiteral("Univ. Precautions"));
    {
        // WarningLabel paints red with white text. This label reports a precaution and gets black
        // on aqua instead, so that it stands apart from the risks.
        QPalette aqua = lblUnivPrecautions->palette();
        aqua.setColor(QPalette::Window, QColor(0x00, 0xFF, 0xFF));
        aqua.setColor(QPalette::WindowText, Qt::black);
        lblUnivPrecautions->setPalette(aqua);
    }
    // QLabel has no signal for a double click, so the frame watches the label's events in
    // eventFilter.
    lblPublicRecord->installEventFilter(this);
    // The order here is the order from top to bottom, and need not follow the order in which the
    // labels were made.
    const QList<QLabel *> labels{lblEscapeRisk, lblSuicidalRisk, lblViolent, lblSexualOffender, lblSexualPredator, lblPublicRecord,
                                 lblUnivPrecautions};
    // One column whose room is kept while a label is hidden: a warning that
    // shows never takes width from the fields.
    for (int i = 0; i < labels.size(); ++i) {
        QSizePolicy policy = labels[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        labels[i]->setSizePolicy(policy);
        warnings->addWidget(labels[i], i, 0, Qt::AlignTop);
    }
    warnings->setVerticalSpacing(1);
    // The row after the last label, row 7 for the seven labels, takes the spare height, which
    // keeps the labels together at the top.
    warnings->setRowStretch(int(labels.size()), 1);

    auto *header = new QHBoxLayout(gbxInmRecInfo);
    header->setContentsMargins(4, 2, 4, 2);
    header->addWidget(wwRecordViewPanel2, 1);
    header->addLayout(warnings);
    header->addWidget(imgHeaderPhoto);
    // The constructor adds the lower part only after this method returns, so the header is part 0,
    // as the stretch factors there expect.
    SplitInmateDetails->addWidget(gbxInmRecInfo);
}

// Makes one label in the common red style and leaves it hidden. BuildHeader places it, and the
// update methods decide when it shows.
QLabel *TfraHMInmRecView::WarningLabel(const char *Name, const QString &Caption)
{
    auto *label = new QLabel(Caption, gbxInmRecInfo);
    label->setObjectName(QLatin1String(Name));
    label->setAlignment(Qt::AlignCenter);
    // All labels get the same least width, measured from the longer of the two captions that
    // ShowPublicRecordLabel sets, plus 16 pixels. It therefore does not depend on a label's own
    // caption.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Not Public Record")) + 16);
    label->setMaximumHeight(label->fontMetrics().height() + 8);
    // Without this a label does not paint its own background, and the Window colour set below
    // would not be seen.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0x00, 0x00));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->hide();
    return label;
}

// Works in three steps: find out which warnings are set, colour the boxes that exist, then show or
// hide the labels. It does not follow changes by itself and must be called again after the booking
// or a box has changed.
void TfraHMInmRecView::UpdateCheckBoxesAndWarnignLights()
{
    // The boxes are the Classification tab's; before its page is made, the
    // booking's flags they would show.
    const TfaHMRecClassificationTab *c = tbsClassification.IfBuilt();
    const plat::Dataset &row = FRecord.Booking();
    // One warning with its two sources and its label. Box is null while the Classification page is
    // not made; Field then supplies the value.
    struct TWarning {
        QCheckBox *Box;
        const char *Field;
        QLabel *Label;
        bool Ticked = false;
    };
    QList<TWarning> warnings{{c ? c->dbchkSuicide : nullptr, "SUICIDEW", lblSuicidalRisk},
                             {c ? c->dbChkEscaperisk : nullptr, "ESCAPERISK", lblEscapeRisk},
                             {c ? c->dbchkbxSexOffender : nullptr, "SEXOFFENDER", lblSexualOffender},
                             {c ? c->dbchkbxSexPredator : nullptr, "SexualPredator", lblSexualPredator},
                             {c ? c->dbchkbxViolent : nullptr, "VIOLENT", lblViolent}};
    // A box that exists decides, even where the row holds another value, so a tick not yet saved
    // already counts. With the page not made and ESCAPERISK true in the row, Ticked becomes true
    // and the Escape Risk label can show. A closed or empty dataset gives false; that is tested
    // before the field is read.
    for (TWarning &w : warnings)
        w.Ticked = w.Box ? w.Box->isChecked() : row.isActive() && !row.isEmpty() && row.fieldByName(QLatin1String(w.Field)).asBoolean();
    for (const TWarning &w : warnings) {
        if (!w.Box) continue;
        QPalette p = w.Box->palette();
        // An unticked box goes back to the frame's own button colour, so a box that was red does
        // not stay red.
        p.setColor(QPalette::Window, w.Ticked ? QColor(0xFF, 0x00, 0x00) : palette().color(QPalette::Button));
        w.Box->setPalette(p);
    }
    // The boxes are coloured whatever this setting says. Returning here leaves the labels as they
    // are, which is hidden if nothing has shown them, and skips the person index lookup below.
    if (!TBookingFields::ShowWarningLabels()) return;
    for (const TWarning &w : warnings) {
        QFont font = w.Label->font();
        font.setPointSize(10);
        w.Label->setFont(font);
        w.Label->setVisible(w.Ticked);
    }
    // The precaution comes from the person index, not from the booking row. A blank person number
    // or a missing index module hides the label without a lookup.
    const QString person = FRecord.Value(QStringLiteral("VORNID")).toString().trimmed();
    lblUnivPrecautions->setVisible(dtmJailMNI && !person.isEmpty() && dtmJailMNI->GetUniversalPrecautionsStatus(person));
}

// Takes only a double click on the enabled public-record label, and only while a callback is set.
// Any other event goes on to QWidget, so further watched objects can be added without changing how
// they behave.
bool TfraHMInmRecView::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == lblPublicRecord && Event->type() == QEvent::MouseButtonDblClick && lblPublicRecord->isEnabled() &&
        FOnPublicRecordDblClick) {
        plat::ActionList::guard(FOnPublicRecordDblClick, QStringLiteral("TfrmHMInmRecView.fraHMInmRecView1lblPublicRecordDblClick"));
        // Tells Qt that the event is dealt with, so the label itself does not receive the double
        // click.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Unlike the warnings, this label is shown in both states and does not ask for the
// ShowWarningLabels setting. With no booking row it reads "Not Public Record" on silver.
void TfraHMInmRecView::ShowPublicRecordLabel()
{
    const plat::Dataset &row = FRecord.Booking();
    const bool isPublic = row.isActive() && !row.isEmpty() && row.fieldByName(QStringLiteral("PublicRecord")).asBoolean();
    QFont font = lblPublicRecord->font();
    font.setPointSize(10);
    lblPublicRecord->setFont(font);
    QPalette p = lblPublicRecord->palette();
    p.setColor(QPalette::Window, isPublic ? QColor(0x00, 0xFF, 0x00) : QColor(0xC0, 0xC0, 0xC0));
    p.setColor(QPalette::WindowText, Qt::black);
    lblPublicRecord->setPalette(p);
    lblPublicRecord->setText(isPublic ? QStringLiteral("Public Record") : QStringLiteral("Not Public Record"));
    lblPublicRecord->show();
}

// Does not make the page. An index out of range gives null, because widget() returns null for it
// and the cast passes null through.
TfaHMRecTab *TfraHMInmRecView::Tab(int Index) const { return qobject_cast<TfaHMRecTab *>(pgctrlInmateRecView->widget(Index)); }

// The button is a child of the column widget, which deletes it; callers must not delete the
// returned pointer themselves. Its place in the column follows from the order of the calls.
QPushButton *TfraHMInmRecView::AddButton(const char *Name, const QString &Caption, QAction *Command)
{
    QPushButton *button = plat::ActionList::button(Name, Caption, Command, fraVerButtonGroup1);
    FButtons->addWidget(button);
    return button;
}

// Takes up the spare height at this point: buttons added before it stay at the top, those added
// later move to the bottom.
void TfraHMInmRecView::AddButtonSpacer() { FButtons->addStretch(1); }

// Adds the fixed items first and then one item for each configured form. This happens once, during
// construction, so forms configured later do not appear in the menu of a frame that is already
// open.
void TfraHMInmRecView::BuildInterviewMenu()
{
    mnuClassificationInterviews = new QMenu(QStringLiteral("Classification Interview(s)"), this);
    mnuClassificationInterviews->setObjectName(QStringLiteral("mnuClassificationInterviews"));
    miDefaultClassificationInterview = mnuClassificationInterviews->addAction(QStringLiteral("Default Classification Interview"));
    miDefaultClassificationInterview->setObjectName(QStringLiteral("miDefaultClassificationInterview"));
    miDefaultClassificationInterviewPREA = mnuClassificationInterviews->addAction(QStringLiteral("Default Classification Interview (PREA Version)"));
    miDefaultClassificationInterviewPREA->setObjectName(QStringLiteral("miDefaultClassificationInterviewPREA"));
    // The interviews open in the assessment screens, where the program has them.
    const QString assessments = BookingNeighbours().ViewAssessmentSelection ? QString() : MissingNeighbourWhy();
    // The reason worked out above is shared by the default interviews, the custody assessment and
    // the user-defined forms, as they depend on the same screens.
    plat::ActionList::setState(miDefaultClassificationInterview, assessments);
    plat::ActionList::setState(miDefaultClassificationInterviewPREA, assessments);
    // Offered to every user: the selection applies its own rights.
    miCustodyAssessment = mnuClassificationInterviews->addAction(QStringLiteral("Custody Assessment"));
    miCustodyAssessment->setObjectName(QStringLiteral("miCustodyAssessment"));
    plat::ActionList::setState(miCustodyAssessment, assessments);
    // The setting counts as true when the site has not given it, so the two default interviews
    // disappear only where it is set to false. Without the settings module they stay visible. The
    // other items are not affected.
    if (dtmSharedINI && !dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QStringLiteral("ShowDefaultAssessmentForm"), true)) {
        miDefaultClassificationInterview->setVisible(false);
        miDefaultClassificationInterviewPREA->setVisible(false);
    }
    // The suicide screening; enabled by the booking's rights as the window's commands update.
    miSuicideTest = mnuClassificationInterviews->addAction(QStringLiteral("Suicide Test"));
    miSuicideTest->setObjectName(QStringLiteral("miSuicideTest"));
    // Off until the commands first update; a booking shown for viewing keeps it off.
    plat::ActionList::setState(miSuicideTest, QStringLiteral("The booking is open for viewing only."));
    // This item calls the record directly and does not pass through FOnUserDefInterviewSelect.
    connect(miSuicideTest, &QAction::triggered, this, [this] { plat::ActionList::guard([this] { FRecord.SuicideTest(); }); });
    // Without the configuration module the menu ends with the fixed items.
    if (!dtmJAILCFG) return;
    plat::Dataset &forms = *dtmJAILCFG->qryCfg_UserDef_Forms;
    // The query is shared, so it is reopened for form type 1 and not trusted to hold the right
    // rows from an earlier use.
    ReopenWithParam(forms, QStringLiteral("FORM_TYPE"), 1);
    int position = 0;
    for (forms.first(); !forms.eof(); forms.next()) {
        // The caption is also the key: UserDefFormMenuClick searches FORM_NAME for the item's
        // text. Decorating the caption, for example with a number, would make that search fail.
        QAction *item = mnuClassificationInterviews->addAction(forms.fieldByName(QStringLiteral("FORM_NAME")).asString());
        // The count is raised before use, so the first form becomes ClassificationForm1 and the
        // second ClassificationForm2. The name follows the row order and does not identify a
        // particular form.
        item->setObjectName(QStringLiteral("ClassificationForm%1").arg(++position));
        item->setData(1);
        // The forms open in the assessment screens, where the program has them.
        plat::ActionList::setState(item, assessments);
        connect(item, &QAction::triggered, this, [this, item] { plat::ActionList::guard([this, item] { UserDefFormMenuClick(item); }); });
    }
}

// Finds the form again by name and leaves the shared query on its row before calling the owner,
// which relies on that position. Form names therefore have to be unique within the type.
void TfraHMInmRecView::UserDefFormMenuClick(QAction *Item)
{
    if (!dtmJAILCFG) return;
    plat::Dataset &forms = *dtmJAILCFG->qryCfg_UserDef_Forms;
    // The forms as configured now: a form renamed since the menu was made is not found.
    ReopenWithParam(forms, QStringLiteral("FORM_TYPE"), 1);
    // A failed search ends with the notice, so the callback is not run with the query on some
    // other form.
    if (!forms.locate(QStringLiteral("FORM_NAME"), Item->text())) {
        plat::Prompt::current().information(
            QStringLiteral("The asoicated form was not found.  Please ensure the jail configuration has not been changed."));
        return;
    }
    // The callback must read what it needs from the row before the query is reopened, since both
    // this method and the building of a menu do that. With no callback set, the choice has no
    // effect.
    if (FOnUserDefInterviewSelect) FOnUserDefInterviewSelect(Item);
}
