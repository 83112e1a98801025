/*
 * Builds and runs the modal window in which one incident report is read, edited, approved and
 * closed. The constructor creates the rules and narrative objects, builds the pages, binds the
 * editors to tblIncide and the commands to handlers, then lets FormCreate open the datasets and
 * fill the lists. The general page stays disabled until the edit command has put the row in edit
 * and found it unapproved. Handlers hand decisions and posting to the shared TIncidentReportRules
 * object and then refresh label and actions. Closing goes through done(), which posts pending work
 * unless FClosingChecked says that the caller has already settled it.
 */
#include "legal/incidents/fmHMIncident.h"

#include "booking/dmHoldmark.h"
#include "devices/AttachmentCommandRules.h"
#include "devices/faAttachments.h"
#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUserAccessLib.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "legal/incidents/IncidentNarratives.h"
#include "legal/incidents/dmHMIncident.h"
#include "legal/incidents/faIncCharges.h"
#include "legal/incidents/faIncNarratives.h"
#include "legal/incidents/faIncPersons.h"
#include "legal/incidents/fmHMIncNarrative.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

using plat::checkBox;
using plat::dateTimeEdit;
using plat::lineEdit;

// Prefix of the handler names given to the action list and its guard, so that each is reported
// under this window's class name.
const QString kIncidentWindow = QStringLiteral("TfrmHMIncident.");

// The width follows a fixed minimum of 12 characters instead of the longest entry, so a long
// employee or location name can't push the page wider when the lists are filled later.
QComboBox *incidentCombo(const char *name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

} // namespace

// The order matters: the rules come before the narratives and pages that use them, the editors
// before their bindings, and the bindings and signal connections before FormCreate fills and shows
// everything.
TfrmHMIncident::TfrmHMIncident(TdtmHMIncident &Module, QWidget *parent) : TQelThemeForm(parent), FModule(Module)
{
    setObjectName(QStringLiteral("frmHMIncident"));
    setWindowTitle(QStringLiteral("Inmate Incident Report"));
    // The rules are a child object of the window, while FNarratives is a member holding on to
    // them. Members are destroyed before the QObject base deletes its children, so the rules
    // outlive the narratives.
    FRules = new TIncidentReportRules(Module, this);
    FNarratives = std::make_unique<TIncidentNarratives>(Module, *FRules);
    // Unapproving from a narrative shows on the window's label.
    FNarratives->Unapprove = [this] { MarkIncidentApproved(false); };
    FActions = new plat::ActionList(this);

    actIncidentReportsEdit = FActions->add("actIncidentReportsEdit", QStringLiteral("&Edit"));
    actApprovedUnapproved =
        FActions->add("actApprovedUnapproved", QStringLiteral("&Mark Report Approved / Unapproved"), QKeySequence(Qt::ALT | Qt::Key_M));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("E&xit"));

    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuReportStatus = mnuMain->addMenu(QStringLiteral("&Report Status"));
    // A disabled item says why in its tool tip.
    mnuReportStatus->setToolTipsVisible(true);
    mnuReportStatus->addAction(actApprovedUnapproved);
    mnuMain->addAction(actIncidentReportsEdit);
    mnuMain->addAction(actSaveAndExit);

    // --- the header strip
    auto *header = new QWidget(this);
    edtIncidentNo = plat::readOnlyEdit("edtIncidentNo", header);
    edtLinkEventNo = plat::readOnlyEdit("edtLinkEventNo", header);
    edtBookNo = plat::readOnlyEdit("edtBookNo", header);
    lblStatus = new QLabel(header);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setVisible(false);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 4, 6, 0);
    // The first entry spells out std::pair and the others take its type, so each row must be a
    // caption followed by a QLineEdit pointer.
    for (auto [caption, edit] : {std::pair{"Incident No", edtIncidentNo}, {"Related Inmate Event", edtLinkEventNo}, {"Book No", edtBookNo}}) {
        headerLayout->addWidget(plat::labelFor(QLatin1String(caption), edit));
        headerLayout->addWidget(edit);
    }
    headerLayout->addWidget(lblStatus);
    headerLayout->addStretch(1);

    pgctrlIncidentInfo = new QTabWidget(this);
    pgctrlIncidentInfo->setObjectName(QStringLiteral("pgctrlIncidentInfo"));
    // GeneralInfoPage creates the date, text, flag and role editors that the bindings below use,
    // so it has to run before them. The tab order counts too: the page change handler knows the
    // persons page by its index 1.
    pgctrlIncidentInfo->addTab(GeneralInfoPage(), QStringLiteral("General Info"));
    tsPersonsInvolved = new TfraIncPersons(Module, this);
    // The page doesn't open the editor itself but calls back into ShowNarrativeEditor, which also
    // refreshes this window's status and actions afterwards.
    tsNarrative = new TfraIncNarratives(Module, *FNarratives, [this](bool NewNarrative) { ShowNarrativeEditor(NewNarrative); }, this);
    tsInstCharges = new TfraIncCharges(Module, this);
    pgctrlIncidentInfo->addTab(tsPersonsInvolved, QStringLiteral("Persons Involved"));
    pgctrlIncidentInfo->addTab(tsNarrative, QStringLiteral("Narrative"));
    pgctrlIncidentInfo->addTab(tsInstCharges, QStringLiteral("Institutional Charges"));
    connect(tsPersonsInvolved, &TfraIncPersons::PersonsChanged, this, [this] { UpdateWindowCaption(); });
    fraAttachments = new TfraAttachments(this);
    fraAttachments->setObjectName(QStringLiteral("fraAttachments"));
    pgctrlIncidentInfo->addTab(fraAttachments, QStringLiteral("Attachments"));

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(mnuMain);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(header);
    layout->addWidget(pgctrlIncidentInfo, 1);

    // --- bindings
    plat::Dataset *incident = Module.tblIncide;
    // These three identify the report and are shown from the row, so their bindings are read-only
    // even while the report is being edited.
    for (auto [edit, field] : {std::pair{edtIncidentNo, "INCIDENTNO"}, {edtLinkEventNo, "LINK_EVNTNO"}, {edtBookNo, "BOOKNO"}})
        plat::bindField(edit, incident, QLatin1String(field))->setReadOnly(true);
    for (auto [edit, field] : {std::pair{dtpIncDate, "INCDATE"}, {dtpIncTime, "INCTIME"}, {dtpIncDate2, "INCDATE2"}, {dtpIncTimeTo, "INCTIMETO"},
                               {dtpReptOnDate, "REPTONDATE"}, {dtpReportOnTime, "REPORTONTIME"}, {dtpRptCompDate, "RPTCOMPDATE"},
                               {dtpRptCompTime, "RPTCOMPTIME"}})
        plat::bindField(edit, incident, QLatin1String(field));
    for (auto [edit, field] : {std::pair{edtShortDesc, "SHORTDESC"}, {edtCaseNo, "CASENO"}, {edtWitness1, "WITNESS1"}, {edtWitness2, "WITNESS2"}})
        plat::bindField(edit, incident, QLatin1String(field));
    plat::bindField(edtIncLocation, incident, QStringLiteral("INCLOCATION"))->setReadOnly(true);
    for (auto [box, field] : {std::pair{chkContraband, "CONTRABAND"}, {chkAttached, "ATTACHED"}, {chkSOContacted, "SO_CONTACTED"},
                              {chkDisciplinaryHearing, "DISCIPLINARYHEARING"}, {chkVictimWillCharge, "VICTIMWILLCHARGE"}})
        plat::bindField(box, incident, QLatin1String(field), 1, 0);
    // Editor i shows the number column of role i, so edtRoleNumbers must hold one entry for each
    // role, in the order of Roles(). GeneralInfoPage fills it that way.
    for (int i = 0; i < TIncidentReportRules::Roles().size(); ++i)
        plat::bindField(edtRoleNumbers.at(i), incident, QLatin1String(TIncidentReportRules::Roles().at(i).NumberColumn))->setReadOnly(true);

    // --- commands
    FActions->bind(actIncidentReportsEdit, [this] { actIncidentReportsEditExecute(); }, [this] { return FRules->EditEnabled(); },
                   kIncidentWindow + QStringLiteral("actIncidentReportsEditExecute"));
    // The second function is asked whenever the actions are updated, so whether approval is
    // offered follows the rules' current state and isn't stored in the window.
    FActions->bind(actApprovedUnapproved, [this] { actApprovedUnapprovedExecute(); }, [this] { return FRules->ApproveEnabled(); },
                   kIncidentWindow + QStringLiteral("actApprovedUnapprovedExecute"));
    FActions->explain(actIncidentReportsEdit, [this] { return FRules->EditWhy(); });
    FActions->explain(actApprovedUnapproved, [this] { return FRules->ApproveWhy(); });
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); },
                   [this] {
                       // The update check is also used to renew the caption, which is why it
                       // returns true whatever the state. In Qt a double ampersand shows as one,
                       // so the text reads "Save & Exit" with x as its key.
                       actSaveAndExit->setText(FRules->Editing() ? QStringLiteral("Save && E&xit") : QStringLiteral("E&xit"));
                       return true;
                   },
                   kIncidentWindow + QStringLiteral("actSaveAndExitExecute"));
    // Escape and the close box: changes are asked about; a future occurrence
    // may always be left without them.
    SetLeaveRule({[this] { return FRules->LeaveFacts(); },
                  [this] { plat::ActionList::guard([this] { actSaveAndExitExecute(); }, kIncidentWindow + QStringLiteral("actSaveAndExitExecute")); },
                  [this] {
                      // The pending changes are dropped first. The flag then makes done() close at
                      // once; without it done() would call PostPending on the way out.
                      plat::ActionList::guard([this] { FRules->CancelPending(); }, kIncidentWindow + QStringLiteral("FormClose"));
                      FClosingChecked = true;
                      done(QDialog::Rejected);
                  },
                  {}});
    // The enabled states and the Exit caption depend on whether the row is in edit and on which
    // row is current, so a change of either schedules an update of the actions.
    connect(incident, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
    connect(incident, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    connect(incident, &plat::Dataset::rowChanged, FActions, &plat::ActionList::scheduleUpdate);
    // The role lists have no field binding of their own, unlike the number editors beside them, so
    // they are set by hand when the dataset is reset or moves to another row.
    connect(incident, &plat::Dataset::reset, this, [this] { ShowRoles(); });
    connect(incident, &plat::Dataset::currentChanged, this, [this] { ShowRoles(); });
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so
    // ShowIncidentType can set the list without being taken for a new choice.
    connect(cboIncidentTypes, &QComboBox::activated, this,
            [this] { plat::ActionList::guard([this] { cboIncidentTypesSelect(); }, kIncidentWindow + QStringLiteral("cboIncidentTypesSelect")); });
    // The role index is captured by value, since the loop variable is gone by the time the user
    // picks a name.
    for (int i = 0; i < dlstRoles.size(); ++i)
        connect(dlstRoles.at(i), &QComboBox::activated, this, [this, i] {
            plat::ActionList::guard([this, i] { dlstOfficerNameCloseUp(i); }, kIncidentWindow + QStringLiteral("dlstOfficerNameCloseUp"));
        });
    connect(pgctrlIncidentInfo, &QTabWidget::currentChanged, this, [this](int page) {
        // The persons page shows the list as it stands now.
        if (page == 1 && FModule.qryIncPer->isActive())
            plat::ActionList::guard([this] { RefreshDataSet(*FModule.qryIncPer); }, kIncidentWindow + QStringLiteral("pgctrlIncidentInfoChange"));
    });

    // Sized before it is first shown, so that its placement keeps it on the screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The wanted size is cut to the free area in each direction: on a screen with 1366 x 728
    // available the window becomes 1024 x 728.
    resize(screen ? QSize(1024, 740).boundedTo(screen->availableGeometry().size()) : QSize(1024, 740));

    // Qt calls slots in the order they were connected. FormCreate binds the location list through
    // FillLists, so the handler connected after it runs when the binding has already dealt with
    // the choice.
    FormCreate();
    // After the list's binding has written the location.
    connect(dlstIncidentLocation, &QComboBox::activated, this, [this] {
        plat::ActionList::guard([this] { dlstIncidentLocationCloseUp(); }, kIncidentWindow + QStringLiteral("dlstIncidentLocationCloseUp"));
    });
}

// Defined here and not in the header because the unique_ptr needs the complete TIncidentNarratives
// to delete it, and the header only declares that class.
TfrmHMIncident::~TfrmHMIncident() = default;

// ---------------------------------------------------------------- pages

QWidget *TfrmHMIncident::GeneralInfoPage()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Edit mode enables and disables this inner panel and not the scroll area around it, so a
    // read-only report can still be scrolled.
    pnlGeneralInfo = new QWidget(scroll);
    pnlGeneralInfo->setObjectName(QStringLiteral("pnlGeneralInfo"));
    QWidget *p = pnlGeneralInfo;
    dtpIncDate = dateTimeEdit("dtpIncDate", plat::DateTimeInput::Date, p);
    dtpIncTime = dateTimeEdit("dtpIncTime", plat::DateTimeInput::Time, p);
    dtpIncDate2 = dateTimeEdit("dtpIncDate2", plat::DateTimeInput::Date, p);
    dtpIncTimeTo = dateTimeEdit("dtpIncTimeTo", plat::DateTimeInput::Time, p);
    dtpReptOnDate = dateTimeEdit("dtpReptOnDate", plat::DateTimeInput::Date, p);
    dtpReportOnTime = dateTimeEdit("dtpReportOnTime", plat::DateTimeInput::Time, p);
    dtpRptCompDate = dateTimeEdit("dtpRptCompDate", plat::DateTimeInput::Date, p);
    dtpRptCompTime = dateTimeEdit("dtpRptCompTime", plat::DateTimeInput::Time, p);

    // Lays the editors out two to a line, each with its label to the left. Editor i goes to row i
    // / 2 and its label to column (i % 2) * 2: the fourth editor (i = 3) has its label in row 1,
    // column 2 and itself in column 3.
    const auto dateGroup = [p](const QString &title, const QList<std::pair<QString, QWidget *>> &rows) {
        auto *box = new QGroupBox(title, p);
        auto *grid = new QGridLayout(box);
        // Each editor is named by its group and caption; a time without a
        // caption of its own by the date it goes with.
        QString caption;
        // The caption lives outside the loop so that an entry without one can use the caption of
        // the entry before it. An uncaptioned editor must therefore directly follow its date.
        for (int i = 0; i < rows.size(); ++i) {
            QWidget *editor = rows.at(i).second;
            editor->setParent(box);
            if (!rows.at(i).first.isEmpty()) caption = QString(rows.at(i).first).remove(u':');
            grid->addWidget(plat::labelFor(rows.at(i).first, editor), i / 2, (i % 2) * 2);
            // In "Range Of Occurrence" the first editor becomes "Range Of Occurrence From" and the
            // uncaptioned one after it "Range Of Occurrence From Time". In "Reported On" the
            // second has its own caption and becomes "Reported On Time".
            editor->setAccessibleName(title + u' ' + caption + (rows.at(i).first.isEmpty() ? QStringLiteral(" Time") : QString()));
            grid->addWidget(editor, i / 2, (i % 2) * 2 + 1);
        }
        return box;
    };
    auto *dates = new QHBoxLayout;
    // This group holds four editors in two lines and gets twice the stretch of the two groups
    // beside it.
    dates->addWidget(dateGroup(QStringLiteral("Range Of Occurrence"), {{QStringLiteral("From:"), dtpIncDate},
                                                                       {QString(), dtpIncTime},
                                                                       {QStringLiteral("To:"), dtpIncDate2},
                                                                       {QString(), dtpIncTimeTo}}),
                     2);
    dates->addWidget(dateGroup(QStringLiteral("Reported On"), {{QStringLiteral("Date:"), dtpReptOnDate}, {QStringLiteral("Time:"), dtpReportOnTime}}), 1);
    dates->addWidget(dateGroup(QStringLiteral("Completed On"), {{QStringLiteral("Date:"), dtpRptCompDate}, {QStringLiteral("Time:"), dtpRptCompTime}}),
                     1);

    auto *where = new QGroupBox(p);
    edtShortDesc = lineEdit("edtShortDesc", where);
    cboIncidentTypes = incidentCombo("cboIncidentTypes", where);
    dlstIncidentLocation = incidentCombo("dlstIncidentLocation", where);
    edtIncLocation = plat::readOnlyEdit("edtIncLocation", where);
    auto *whereGrid = new QGridLayout(where);
    whereGrid->addWidget(plat::labelFor(QStringLiteral("Short Description"), edtShortDesc), 0, 0);
    whereGrid->addWidget(edtShortDesc, 0, 1, 1, 3);
    whereGrid->addWidget(plat::labelFor(QStringLiteral("Incident Type"), cboIncidentTypes), 1, 0);
    whereGrid->addWidget(cboIncidentTypes, 1, 1);
    whereGrid->addWidget(plat::labelFor(QStringLiteral("Location of Occurrence"), dlstIncidentLocation), 1, 2);
    whereGrid->addWidget(dlstIncidentLocation, 1, 3);
    whereGrid->addWidget(plat::labelFor(QStringLiteral("Location of Occurrence (Backward Compatibility)"), edtIncLocation), 2, 0, 1, 2);
    whereGrid->addWidget(edtIncLocation, 2, 2, 1, 2);
    whereGrid->setColumnStretch(1, 1);
    whereGrid->setColumnStretch(3, 1);

    auto *others = new QGroupBox(QStringLiteral("Others"), p);
    edtCaseNo = plat::upperCaseEdit("edtCaseNo", others);
    chkContraband = checkBox("chkContraband", QStringLiteral("Contraband involved ?"), others);
    chkAttached = checkBox("chkAttached", QStringLiteral("Attached"), others);
    chkSOContacted = checkBox("chkSOContacted", QStringLiteral("S/O contacted for action ?"), others);
    chkDisciplinaryHearing = checkBox("chkDisciplinaryHearing", QStringLiteral("Disciplinary Hearing ?"), others);
    chkVictimWillCharge = checkBox("chkVictimWillCharge", QStringLiteral("Victims Will Charge?"), others);
    edtWitness1 = plat::upperCaseEdit("edtWitness1", others);
    edtWitness2 = plat::upperCaseEdit("edtWitness2", others);
    auto *othersGrid = new QGridLayout(others);
    othersGrid->addWidget(plat::labelFor(QStringLiteral("Case No"), edtCaseNo), 0, 0);
    othersGrid->addWidget(edtCaseNo, 0, 1);
    auto *flags = new QHBoxLayout;
    for (QCheckBox *b : {chkContraband, chkAttached, chkSOContacted, chkDisciplinaryHearing, chkVictimWillCharge}) flags->addWidget(b);
    flags->addStretch(1);
    othersGrid->addLayout(flags, 1, 0, 1, 4);
    othersGrid->addWidget(plat::labelFor(QStringLiteral("Witness 1"), edtWitness1), 2, 0);
    othersGrid->addWidget(edtWitness1, 2, 1);
    othersGrid->addWidget(plat::labelFor(QStringLiteral("Witness 2"), edtWitness2), 2, 2);
    othersGrid->addWidget(edtWitness2, 2, 3);
    // Object names by role index. The array must have an entry for each role in Roles(), in the
    // same order, because the loop below indexes it without a check.
    static const char *const names[] = {"dlstOfficerName", "dlstSupervisorName", "dlstSecuritySergeant", "dlstShiftCommander",
                                        "dlstLieutenantName", "dlstDivisionCommanderName", "dlstDepartmentDirectorName"};
    for (int i = 0; i < TIncidentReportRules::Roles().size(); ++i) {
        auto *caption = new QLabel(others);
        caption->setObjectName(QStringLiteral("lblRole%1").arg(i));
        auto *list = incidentCombo(names[i], others);
        caption->setBuddy(list);
        auto *number = plat::readOnlyEdit(QStringLiteral("edtRoleNumber%1").arg(i).toLatin1().constData(), others);
        auto *numberCaption = plat::labelFor(QStringLiteral("Personnel No"), number);
        numberCaption->setObjectName(QStringLiteral("lblRoleNumber%1").arg(i));
        // Room for eight of the letter W in the current font, so the number field keeps its width
        // and the employee list beside it takes the rest.
        number->setFixedWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("W")) * 8);
        // Two roles to a line.
        const int row = 3 + i / 2, column = (i % 2) * 2;
        auto *pair = new QHBoxLayout;
        pair->addWidget(list, 1);
        pair->addWidget(numberCaption);
        pair->addWidget(number);
        othersGrid->addWidget(caption, row, column);
        othersGrid->addLayout(pair, row, column + 1);
        // The four lists grow together, so one index means the same role in all of them.
        // ShowRoles, SetupSignaturesSectionGUI and dlstOfficerNameCloseUp rely on that.
        lblRoles << caption;
        dlstRoles << list;
        lblRoleNumbers << numberCaption;
        edtRoleNumbers << number;
    }
    othersGrid->setColumnStretch(1, 1);
    othersGrid->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(p);
    layout->addLayout(dates);
    layout->addWidget(where);
    layout->addWidget(others);
    layout->addStretch(1);
    // The panel is handed over once its layout is complete; QScrollArea doesn't show a widget
    // whose layout is set afterwards. The scroll area owns the panel from here on.
    scroll->setWidget(p);
    return scroll;
}

// ---------------------------------------------------------------- creation

void TfrmHMIncident::FormCreate()
{
    // Runs once, at the end of construction. The datasets must be open before FillLists reads
    // them, and the lists filled before ShowRoles and ShowIncidentType look up their entries.
    TdtmHMIncident &m = FModule;
    // Datasets that are already active are left as they stand. The casts give the list one common
    // element type.
    for (plat::Dataset *d : {static_cast<plat::Dataset *>(m.tblIncide), static_cast<plat::Dataset *>(m.qryIncPer),
                             static_cast<plat::Dataset *>(m.qryIncChrg), static_cast<plat::Dataset *>(m.qryIncNar),
                             static_cast<plat::Dataset *>(m.tblCFGINCHRG), static_cast<plat::Dataset *>(m.qryCfgMove)})
        if (!d->isActive()) d->open();
    // An employee table that is already open keeps its own query and is just read again. Otherwise
    // it is opened here without hidden employees and apparatus, sorted by name, which is also the
    // order in the role lists.
    if (m.tblEmpMast->isActive()) m.tblEmpMast->refresh();
    else {
        m.tblEmpMast->setSql(QStringLiteral("SELECT * FROM EMPMAST WHERE HIDE = 0 AND ISAPPARATUS = 0 ORDER BY LNAME, FNAME, MNAME"));
        m.tblEmpMast->open();
    }
    FillLists();
    // A book number already set in the module is kept; an empty one is taken from the report
    // itself.
    if (m.xsBookNo.isEmpty()) m.xsBookNo = textOf(m.tblIncide, "BOOKNO");
    UpdateWindowCaption();
    pgctrlIncidentInfo->setCurrentIndex(0);
    SetupSignaturesSectionGUI();
    // Both sets of rights are loaded before the update of the actions at the end, which asks the
    // rules what may be enabled.
    FRules->LoadRights();
    tsPersonsInvolved->LoadRights();

    // Read-only until "&Edit".
    pnlGeneralInfo->setEnabled(false);
    // ShowRoles is also connected to the dataset's signals and may have run while the lists were
    // still empty. FillLists has cleared whatever that added, so the names are looked up again
    // here.
    ShowRoles();
    ShowIncidentType();
    UpdateStatusLabel(FRules->Approved());
    FActions->update();
}

// Each list starts with a blank entry, which stands for "nothing chosen". The location list is
// also bound in here, so running this a second time would bind it again.
void TfrmHMIncident::FillLists()
{
    TdtmHMIncident &m = FModule;
    cboIncidentTypes->clear();
    // The blank entry must stay at index 0, because ShowIncidentType falls back to that index when
    // there is no matching type.
    cboIncidentTypes->addItem(QString());
    cboIncidentTypes->addItems(FRules->LoadIncidentTypes());

    dlstIncidentLocation->clear();
    // The data of the blank entry is a null value of string type, which QVariant keeps apart from
    // an empty string; the other entries carry their UniqueKey as text.
    dlstIncidentLocation->addItem(QString(), QVariant(QMetaType::fromType<QString>()));
    plat::Dataset &locations = *m.qryCfgMove;
    for (locations.first(); !locations.eof(); locations.next())
        dlstIncidentLocation->addItem(locations.fieldByName(QStringLiteral("Descript")).asString().trimmed().toUpper(),
                                      locations.fieldByName(QStringLiteral("UniqueKey")).asString());
    // Bound after the entries are in, so that the key in the row has an entry to be matched with.
    plat::bindField(dlstIncidentLocation, m.tblIncide, QStringLiteral("FK_CfgMove"));

    // The employees carry their personnel numbers.
    plat::Dataset &employees = *m.tblEmpMast;
    // The same dataset is read through once for each role, so every pass has to start again with
    // first().
    for (QComboBox *list : dlstRoles) {
        list->clear();
        list->addItem(QString(), QString());
        for (employees.first(); !employees.eof(); employees.next()) {
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed().toUpper();
            // Employees without a name are left out, since they would look like the blank entry.
            // The entry's data is the personnel number that dlstOfficerNameCloseUp passes to the
            // rules.
            if (!name.isEmpty()) list->addItem(name, employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed());
        }
    }
}

// Sets each role list to the name stored in the report, looked up by text and not by personnel
// number. An empty name finds the blank entry at the top.
void TfrmHMIncident::ShowRoles()
{
    const plat::Dataset *incident = FModule.tblIncide;
    for (int i = 0; i < dlstRoles.size(); ++i) {
        QComboBox *list = dlstRoles.at(i);
        const QString name = textOf(incident, TIncidentReportRules::Roles().at(i).ListColumn).toUpper();
        // MatchFixedString compares whole texts without regard to case, so a stored "Smith, J"
        // would match a listed "SMITH, J" but not "SMITH, JOHN".
        int at = list->findText(name, Qt::MatchFixedString);
        if (at < 0) {
            // A name no longer listed still shows on the report.
            list->addItem(name, QString());
            // The added entry is the last one. It stays in the list, so the next call finds it and
            // doesn't add it twice.
            at = list->count() - 1;
        }
        list->setCurrentIndex(at);
    }
}

void TfrmHMIncident::ShowIncidentType()
{
    const QString description = FRules->CurrentTypeDescription();
    // No description, or one that isn't in the list, ends at the blank entry, index 0. An unlisted
    // type isn't added to the list, unlike an unlisted name in ShowRoles.
    const int at = description.isEmpty() ? 0 : cboIncidentTypes->findText(description, Qt::MatchFixedString);
    cboIncidentTypes->setCurrentIndex(at < 0 ? 0 : at);
}

// A role is in use when it has a caption. The labels must be set up in the rules before the
// captions are asked for.
void TfrmHMIncident::SetupSignaturesSectionGUI()
{
    FRules->SetupSignatureLabels();
    const QStringList captions = FRules->RoleCaptions();
    for (int i = 0; i < lblRoles.size(); ++i) {
        // value(i) gives an empty string past the end, so a caption list shorter than the roles
        // hides the remaining ones instead of failing.
        const bool shown = !captions.value(i).isEmpty();
        lblRoles.at(i)->setText(captions.value(i));
        // The numbers are named by their role: every one is captioned "Personnel No".
        edtRoleNumbers.at(i)->setAccessibleName(captions.value(i) + QStringLiteral(" Personnel No"));
        for (QWidget *w : std::initializer_list<QWidget *>{lblRoles.at(i), dlstRoles.at(i), lblRoleNumbers.at(i), edtRoleNumbers.at(i)}) {
            w->setVisible(shown);
            w->setEnabled(shown);
        }
    }
}

void TfrmHMIncident::UpdateWindowCaption() { setWindowTitle(FRules->WindowCaption()); }

void TfrmHMIncident::UpdateStatusLabel(bool bApproved)
{
    lblStatus->setText(bApproved ? QStringLiteral("APPROVED") : QStringLiteral("UNAPPROVED"));
    lblStatus->setStyleSheet(bApproved ? QStringLiteral("color: red; font-weight: bold;") : QStringLiteral("color: green; font-weight: bold;"));
}

// Does the set-up that waits until the window is shown, and ends by entering edit mode if the
// module asked for it. That request is cleared as it is read, so it serves one opening and doesn't
// carry over to the next report.
void TfrmHMIncident::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Qt can send more than one show event to a window, for instance after it was hidden, and the
    // set-up must not run again and reset the page.
    if (FShown) return;
    FShown = true;
    plat::ActionList::guard(
        [this] {
            TdtmHMIncident &m = FModule;
            // Attachments of the incident, editable only with the incident level "FA".
            const QString user = dtmHoldmark ? dtmHoldmark->xsHMUserName : m.xsUserName;
            // The main data module's connection is used when that module exists, else the incident
            // module's own; the user name above is chosen the same way.
            fraAttachments->SetConnection(dtmHoldmark ? static_cast<plat::Connection *>(dtmHoldmark->dbJAIL) : m.dbJail);
            fraAttachments->SetTableName(QStringLiteral("HMAttachments"));
            fraAttachments->SetAttachedToFKey(m.xsIncidentNo);
            fraAttachments->SetUserFKey(GetLoginPERNO(user));
            fraAttachments->SetAccessDelete(StrToAccessLevel(
                dtmAccess ? dtmAccess->GetAccessLevel(user, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("DEL_ATTACHMENTS"))
                          : QStringLiteral("XX")));
            fraAttachments->SetEditingEnabled(m.xsINSIDAccessLevel == u"FA", AttachmentRightWhy(QStringLiteral("JAILINSID RUN")));
            // Puts the dataset on the incident whose number the module holds, before the status
            // and type are shown below.
            m.tblIncide->locate(QStringLiteral("INCIDENTNO"), QVariant(m.xsIncidentNo));
        },
        kIncidentWindow + QStringLiteral("FormShow"));
    pgctrlIncidentInfo->setCurrentIndex(0);
    UpdateStatusLabel(FRules->Approved());
    ShowIncidentType();
    FActions->update();
    // A report opened for editing is editable at once, for whoever may edit it.
    if (std::exchange(FModule.xbOpenForEdit, false) && FRules->EditEnabled()) actIncidentReportsEditExecute();
}

// ---------------------------------------------------------------- commands

void TfrmHMIncident::actIncidentReportsEditExecute()
{
    // The incident is held against every other workstation while it is
    // edited (its record lock, refused with the holder named) and read again
    // as stored: one approved meanwhile is shown so and not edited.
    plat::Dataset &row = *FModule.tblIncide;
    // A row that is already in edit is not put in edit again. The approval check has to follow
    // this step, since it must judge the row as read for editing and not an older copy.
    if (!row.isEditing()) row.edit();
    if (FRules->Approved()) {
        // Leaves edit again, so that an approved report isn't held while it is merely being looked
        // at.
        row.cancel();
        UpdateStatusLabel(true);
        FActions->update();
        return;
    }
    pnlGeneralInfo->setEnabled(true);
    // Remembers that the user has unlocked the report. MarkIncidentApproved reads it after an
    // unapproval to decide whether the row must go back into edit.
    FEditUnlocked = true;
    tsPersonsInvolved->SetEditUnlocked(true);
    tsInstCharges->SwitchInstChargeControls(QStringLiteral("ON"));
    EnableNarrativeButtons(true);
    FActions->update();
}

void TfrmHMIncident::actApprovedUnapprovedExecute()
{
    // Asks for the opposite of the current state. A successful approval has closed the window by
    // the time this returns, hence the visibility check before the label is touched.
    MarkIncidentApproved(!FRules->Approved());
    if (isVisible()) UpdateStatusLabel(FRules->Approved());
}

void TfrmHMIncident::MarkIncidentApproved(bool bValue)
{
    // The rules decide and store; the window just follows the result. Narratives come here too,
    // through their Unapprove callback with false. A result other than Approved or Unapproved
    // changes no controls and ends with a refresh.
    const TIncidentReportRules::TApproval result = FRules->MarkIncidentApproved(bValue);
    if (result == TIncidentReportRules::TApproval::Approved) {
        pnlGeneralInfo->setEnabled(false);
        tsPersonsInvolved->SetEditUnlocked(false);
        tsInstCharges->SwitchInstChargeControls(QStringLiteral("OFF"));
        EnableNarrativeButtons(false);
        // The rules have finished with the report, so done() must close without calling
        // PostPending again.
        FClosingChecked = true;
        done(QDialog::Accepted);
        return;
    }
    if (result == TIncidentReportRules::TApproval::Unapproved) {
        UpdateStatusLabel(false);
        // Still in edit: the incident is held again.
        if (FEditUnlocked && !FModule.tblIncide->isEditing()) FModule.tblIncide->edit();
    }
    // The label is set from the rules and not from bValue, so a request that wasn't carried out
    // leaves the real state on show.
    UpdateStatusLabel(FRules->Approved());
    FActions->update();
}

void TfrmHMIncident::actSaveAndExitExecute()
{
    // A future occurrence keeps the window; persons and charges are posted only after the check passed.
    if (!FRules->PostPending(true)) return;
    // PostPending has already run above, so done() is told not to repeat it.
    FClosingChecked = true;
    done(QDialog::Accepted);
}

// The common way out of the dialog. Callers that have posted or dropped the changes set
// FClosingChecked first; a close without it posts here and may be turned down.
void TfrmHMIncident::done(int r)
{
    if (FClosingChecked) {
        // The flag is good for one close and is reset before closing, so that a later close of the
        // same window is checked again.
        FClosingChecked = false;
        TQelThemeForm::done(r);
        return;
    }
    // Closing posts what is being edited unless the occurrence is in the future.
    bool passed = false;
    // The window stays open both when the guarded call fails and when PostPending answers false.
    // Since passed starts as false, an exception can't be mistaken for consent.
    if (!plat::ActionList::guard([this, &passed] { passed = FRules->PostPending(false); }, kIncidentWindow + QStringLiteral("FormClose")) || !passed)
        return;
    TQelThemeForm::done(r);
}

void TfrmHMIncident::cboIncidentTypesSelect()
{
    // The blank entry names no type and isn't passed to the rules.
    const QString description = cboIncidentTypes->currentText();
    if (!description.isEmpty()) FRules->IncidentTypeChosen(description);
}

void TfrmHMIncident::dlstIncidentLocationCloseUp() { FRules->LocationChosen(); }

void TfrmHMIncident::dlstOfficerNameCloseUp(int Role)
{
    // value() gives null for an index outside the list, so an unknown role is ignored.
    QComboBox *list = dlstRoles.value(Role);
    if (!list) return;
    // Passes the number and name of the chosen entry. For the blank entry both are empty; for a
    // name that ShowRoles added, the number is empty.
    FRules->EmployeeChosen(Role, list->currentData().toString(), list->currentText().trimmed());
}

void TfrmHMIncident::EnableNarrativeButtons(bool Enabled) { tsNarrative->EnableNarrativeButtons(Enabled); }

void TfrmHMIncident::ShowNarrativeEditor(bool NewNarrative)
{
    // The editor works on the current row of qryIncNar, so the caller must have that row in place.
    // The two values below are set before exec(), because the editor may need them as soon as it
    // is shown.
    TfrmHMIncNarrative editor(FModule, *FNarratives, this);
    editor.xbNewNar = NewNarrative;
    editor.xsApproveReport = FRules->xsApproveReport;
    try {
        editor.exec();
    } catch (...) {
        // A new narrative the editor could not show is not kept half-made.
        if (FModule.qryIncNar->state() == plat::Dataset::State::Insert) FModule.qryIncNar->cancel();
        throw;
    }
    // A row still in Insert after the editor has closed was never posted, so it is dropped here. A
    // posted narrative has left that state and is kept.
    if (FModule.qryIncNar->state() == plat::Dataset::State::Insert) FModule.qryIncNar->cancel();
    // Work on a narrative can unapprove the incident, so status and actions are read afresh.
    UpdateStatusLabel(FRules->Approved());
    FActions->update();
}

// ---------------------------------------------------------------- opening

int ShowIncidentReport()
{
    // Covers building the window as well as running it, since the constructor opens datasets and
    // can throw. The 0 returned after an error equals QDialog::Rejected, so a caller can't tell
    // the two apart by the result.
    try {
        TfrmHMIncident window(*dtmHMIncident(), DialogOwner());
        return window.exec();
    } catch (...) {
        // The exception may have skipped the code that would have taken back a wait cursor, so one
        // override is removed before the message is shown.
        QGuiApplication::restoreOverrideCursor();
        plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()));
        return 0;
    }
}

// Needs to run before the report is opened through IncidentWindows(), which reaches this window by
// the function stored here.
void InstallIncidentWindows() { IncidentWindows().ShowIncidentReport = ShowIncidentReport; }
