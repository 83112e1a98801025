/*
 * Builds the Reports menu of the visitation desk and runs the report commands behind it. The
 * constructor hangs the menu items and binds the three commands that depend on the selected
 * visitor or inmate; a click then reads the global dtmVisit, so each command works on the data
 * module as it is at that moment. The visit logs, the dorm list and the three selected-row reports
 * run inside Guarded, fill the module's shared queries, write a log row and print through a
 * short-lived ReportWindow. The orders by inmate and dorm and the banned-visitor reports instead
 * fill a local report module with user and facility and let it do the work.
 */
#include "visitation/reports/PXReportCommands.h"

#include "platform/db/Dataset.h"
#include "platform/db/LongStatements.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvDateTimeEntry.h"
#include "foundation/QvDateTimeFormats.h"
#include "visitation/desk/PXDeskEnabling.h"
#include "visitation/dmVisit.h"
#include "visitation/reports/fmDormPrntRange.h"
#include "visitation/desk/fmPXMainMenu.h"
#include "visitation/reports/fmParlaneReports.h"
#include "visitation/reports/fmVisitWaitingListRpt.h"
#include "visitation/reports/dmBannedVisitorsRpt.h"
#include "visitation/reports/dmVisitByDormRpt.h"
#include "visitation/reports/dmVisitByInmateRpt.h"

#include <QMenu>
#include <QScopeGuard>
#include <memory>

namespace {

// Reads a field of the current row as trimmed text. A null, closed or empty dataset and an unknown
// field name all give an empty string, so callers need not test the dataset first but cannot tell
// a missing field from a blank one.
QString fieldText(plat::Dataset *ds, const char *field)
{
    if (!ds || !ds->isActive() || ds->isEmpty()) return {};
    const plat::Field *f = ds->findField(QLatin1String(field));
    return f ? f->asString().trimmed() : QString();
}

bool hasRows(plat::Dataset *ds) { return ds && ds->isActive() && !ds->isEmpty(); }

// Runs from the clean-up guard in Guarded, that is from a destructor, where an escaping exception
// would end the program; hence the catch.
void closeQuietly(plat::Dataset *ds)
{
    try {
        if (ds) ds->close();
    } catch (const std::exception &) {
        // Closing a read query gives nothing back to report.
    }
}

// The report window of one command, referenced by frmParlaneReports while it runs.
struct ReportWindow {
    // The member initializer creates the window before the constructor body runs, so the global
    // pointer set there is never null while this object lives.
    std::unique_ptr<TfrmParlaneReports> window = std::make_unique<TfrmParlaneReports>();
    ReportWindow() { frmParlaneReports = window.get(); }
    // The destructor body runs before the members are destroyed, so the global is cleared before
    // the window is deleted. Only one ReportWindow may exist at a time: a nested one would clear
    // the pointer of the outer one.
    ~ReportWindow() { frmParlaneReports = nullptr; }
    TfrmParlaneReports *operator->() const { return window.get(); }
};

} // namespace

// Needs the window's Reports menu and report actions to exist already, since they are used at
// once. Without an owner the window becomes the parent. The menu connections use this object as
// context and end with it, but the lambdas given to AActions hold a bare pointer to it, so it must
// live as long as they can be called.
TPXReportCommands::TPXReportCommands(TfrmPXMainMenu &AWindow, plat::ActionList &AActions, QObject *owner)
    : QObject(owner ? owner : &AWindow), FWindow(AWindow)
{
    // The two dialogs are called through replaceable members, so a caller can put in other answers
    // without changing the commands.
    AskRange = [](TPXRangeMode mode) { return AskReportRange(mode); };
    AskDates = [](const QString &caption, const QString &instructions, QDate &start, QDate &end) {
        return GetDateRangeEntry(caption, instructions, start, end) == plat::Button::Ok;
    };
    QMenu *reports = AWindow.mnuReports;

    mnuVisitors = reports->addMenu(QStringLiteral("Visitors"));
    mnuVisitors->setObjectName(QStringLiteral("Visitors1"));
    mnuVisitors->menuAction()->setStatusTip(QStringLiteral("Set Of Visitors Reports"));
    mnuVisitorsActive = mnuVisitors->addMenu(QStringLiteral("Active "));
    mnuVisitorsInactive = mnuVisitors->addMenu(QStringLiteral("Inactive"));
    // Builds the same submenu twice, first for active and then for inactive inmates. The flag is
    // captured by value, so each item keeps its own after the loop has ended.
    for (const bool active : {true, false}) {
        QMenu *list = active ? mnuVisitorsActive : mnuVisitorsInactive;
        QMenu *order = list->addMenu(QStringLiteral("Order By"));
        connect(order->addAction(QStringLiteral("Inmate")), &QAction::triggered, this, [this, active] { ByInmate(active); });
        connect(order->addAction(QStringLiteral("Dorm")), &QAction::triggered, this, [this, active] { ByDorm(active); });
        connect(list->addAction(QStringLiteral("Specify Dorm")), &QAction::triggered, this, [this, active] { SpecifyDorm(active); });
    }
    mnuVisitors->addAction(AWindow.actInmateVisitorList);

    mnuLogs = reports->addMenu(QStringLiteral("Logs"));
    mnuLogs->setObjectName(QStringLiteral("Logs1"));
    mnuLogs->menuAction()->setStatusTip(QStringLiteral("Set Of Visitors History Log Reports"));
    // Each command carries its menu path: the last entry is the item, the ones before it are
    // submenus. For a path A, B, C the walk finds or creates A under Reports, then B under A, and
    // adds C as an action there. Because Logs is created before this loop, a path that starts with
    // that exact text lands in it instead of making a second one.
    for (const TPXVisitLogCommand &command : VisitLogCommands()) {
        QMenu *menu = reports;
        for (const QString &step : command.menuPath.mid(0, command.menuPath.size() - 1)) {
            QMenu *found = nullptr;
            // The caption must match exactly, spaces included; a difference in one character
            // creates a new submenu.
            for (QAction *a : menu->actions())
                if (a->menu() && a->text() == step) found = a->menu();
            menu = found ? found : menu->addMenu(step);
        }
        // Only the address of the table entry is kept for the click, so the table behind
        // VisitLogCommands must stay in place for as long as the menu exists.
        const TPXVisitLogCommand *c = &command;
        connect(menu->addAction(command.menuPath.last()), &QAction::triggered, this, [this, c] { VisitLog(*c); });
    }
    // Added after the loop so that the two selected-row logs stand below the commands from the
    // table.
    mnuLogs->addActions({AWindow.actVisitorLog, AWindow.actInmateVisitorLog});
    reports->addAction(AWindow.actInmateVisitationForm);
    mnuBannedVisitors = reports->addMenu(QStringLiteral("Banned Visitors"));
    connect(mnuBannedVisitors->addAction(QStringLiteral("All Banned Visitors")), &QAction::triggered, this, [this] { BannedVisitors(1); });
    connect(mnuBannedVisitors->addAction(QStringLiteral("By Entry Date Range")), &QAction::triggered, this, [this] { BannedVisitors(2); });
    connect(mnuBannedVisitors->addAction(QStringLiteral("By Expiration Date Range")), &QAction::triggered, this,
            [this] { BannedVisitors(3); });
    // The module pointer is tested at the click, not when the menu is built, because the module
    // may be absent by then.
    connect(reports->addAction(QStringLiteral("Visitation Waiting List")), &QAction::triggered, this, [] {
        if (dtmVisit) ShowWaitingListReport(dtmVisit->xsFACICODE, dtmVisit->xsPXLoginName);
    });

    // The first lambda runs the command; the second returns whether it is enabled and, on the way,
    // rewrites the caption with the selected name.
    AActions.bind(AWindow.actVisitorLog, [this] { actVisitorLogExecute(); }, [this] { return actVisitorLogUpdate(); });
    AActions.bind(AWindow.actInmateVisitorLog, [this] { actInmateVisitorLogExecute(); }, [this] { return actInmateVisitorLogUpdate(); });
    AActions.bind(AWindow.actInmateVisitationForm, [this] { actInmateVisitationFormExecute(); },
                  [this] { return actInmateVisitationFormUpdate(); });
    // A report that cannot print says which page or row it needs.
    for (const auto &[command, report] : {std::pair{AWindow.actVisitorLog, TDeskRowCommand::VisitorLog},
                                          {AWindow.actInmateVisitorLog, TDeskRowCommand::InmateVisitorLog},
                                          {AWindow.actInmateVisitationForm, TDeskRowCommand::InmateVisitationForm}}) {
        // The lambda outlives the loop and a structured binding cannot be captured before C++20,
        // so it captures this copy.
        const TDeskRowCommand r = report;
        AActions.explain(command, [this, r] { return DeskRowCommandWhy(TDeskFacts::TPage(FWindow.pgeInmatesAndAllVisitors->currentIndex()), true, r); });
    }
}

// Runs one report command with the shared clean-up and error handling. Without a data module it
// does nothing, which is why the commands passed in may dereference dtmVisit unchecked. An
// AbortError ends the command silently; other standard exceptions are shown as a warning and go no
// further.
void TPXReportCommands::Guarded(const std::function<void()> &command)
{
    TdtmVisit *v = dtmVisit;
    if (!v) return;
    // A report's rows may take long to gather.
    const plat::LongStatements mayRunLong;
    // Closes the three shared queries however the command ends, early returns and exceptions
    // included. It runs after the command's own locals are gone, so the report window is destroyed
    // before its queries close. A new command that uses another query must add it here or close it
    // itself.
    const auto cleanUp = qScopeGuard([v] {
        for (plat::Dataset *q : {static_cast<plat::Dataset *>(v->qryGeneric), static_cast<plat::Dataset *>(v->QryGeneric2),
                                 static_cast<plat::Dataset *>(v->QryGeneric3)})
            closeQuietly(q);
    });
    try {
        command();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        // By the time this handler runs, unwinding has destroyed the command's busy cursor and
        // report window, so the warning appears without them.
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()));
    }
}

bool TPXReportCommands::InmatesPageShown() const
{
    return FWindow.pgeInmatesAndAllVisitors->currentIndex() == TfrmPXMainMenu::pgInmates;
}

// ---------------------------------------------------------------- ranges

void TPXReportCommands::VisitLog(const TPXVisitLogCommand &command)
{
    Guarded([&] {
        TdtmVisit &v = *dtmVisit;
        // The range is asked before the busy cursor and the report window are made, so cancelling
        // leaves no query opened and no log row written.
        const auto range = AskRange(command.dormRange ? TPXRangeMode::DormDateTime : TPXRangeMode::DateTime);
        if (!range) return;
        plat::BusyCursor busy;
        ReportWindow reports;
        OpenVisitLog(*v.QryGeneric3, command, v.xsFACICODE.trimmed(), *range);
        if (v.QryGeneric3->isEmpty()) {
            plat::Prompt::current().information(command.noRows);
            return;
        }
        reports->Range = *range;
        // An empty title leaves the layout's own headings untouched.
        if (!command.title.isEmpty()) {
            // The "Dorm" items print the dorm layout for the whole facility.
            TfrmParlaneReports::TLayout &l = reports->Layout(command.layout);
            l.title = command.title;
            l.subtitle = QStringLiteral("By Specific Date/Time of Visit");
            l.showDormRange = false;
        }
        // Written only once rows are known to exist, and before printing. A cancelled or empty
        // report therefore leaves no row, while one that fails during Print has already been
        // logged.
        v.WriteParlaneTransLog(QString(), QString(), QString(), command.note, QStringLiteral("HMVSTLOG"), etPrint);
        reports->Print(command.layout);
    });
}

void TPXReportCommands::SpecifyDorm(bool active)
{
    Guarded([&] {
        TdtmVisit &v = *dtmVisit;
        const auto range = AskRange(TPXRangeMode::Dorm);
        if (!range) return;
        plat::BusyCursor busy;
        ReportWindow reports;
        if (!hasRows(v.xtTableInUse.data())) {
            plat::Prompt::current().information(QStringLiteral("There is not an inmate on the list to print."));
            return;
        }
        OpenDormVisitorList(*v.qryGeneric, active, v.xsFACICODE, range->dormStart, range->dormEnd);
        if (v.qryGeneric->isEmpty()) {
            plat::Prompt::current().information(active ? QStringLiteral("No visitors were found for active inmates.")
                                                       : QStringLiteral("No visitors were found for inactive inmates."));
            return;
        }
        const QString layout = active ? QStringLiteral("rptAllInmVisByDorm") : QStringLiteral("rptRelAllInmVisByDorm");
        // This is a reference into the report window, so the changes apply to the layout printed
        // below and vanish with the window.
        TfrmParlaneReports::TLayout &l = reports->Layout(layout);
        reports->Range = *range;
        l.showDormRange = true;
        l.title = active ? QStringLiteral("Active Inmate Visitor List By Specified Dorm")
                         : QStringLiteral("Inactive Inmate Visitor List By Specified Dorm");
        v.WriteParlaneTransLog(QString(), QString(), QString(),
                               active ? QStringLiteral("Reports, Visitors, Active, Specify Dorm")
                                      : QStringLiteral("Reports, Visitors, InActive, Specify Dorm"),
                               QStringLiteral("HMVISIT"), etPrint);
        reports->Print(layout);
    });
}

// ---------------------------------------------------------------- visitor lists and banned visitors

void TPXReportCommands::ByInmate(bool active)
{
    if (!dtmVisit) return;
    // The module lives only for this call, and user and facility must be set before the report is
    // run.
    TdtmVisitByInmateRpt module(*dtmVisit);
    module.xsHMUserName = dtmVisit->xsPXLoginName;
    module.xsFacilityID = dtmVisit->xsFACICODE;
    module.ByInmate(active);
}

void TPXReportCommands::ByDorm(bool active)
{
    if (!dtmVisit) return;
    TdtmVisitByDormRpt module(*dtmVisit);
    module.xsHMUserName = dtmVisit->xsPXLoginName;
    module.xsFacilityID = dtmVisit->xsFACICODE;
    module.ByDorm(active);
}

// Report 1 takes all banned visitors, 2 a range of entry dates and 3 a range of expiration dates.
// Only 2 and 3 open the date dialog, and cancelling it returns before a report module is created.
void TPXReportCommands::BannedVisitors(int reportNo)
{
    if (!dtmVisit) return;
    // Both dates begin as today. The dialog receives them by reference, so they are its starting
    // values as well as its result; report 1 passes them on unchanged.
    QDate start = plat::Clock::current().today(), end = start;
    QString title = QStringLiteral("All Banned Visitors");
    if (reportNo == 2 || reportNo == 3) {
        const bool entry = reportNo == 2;
        if (!AskDates(entry ? QStringLiteral("Banned Visitors By Entry Date") : QStringLiteral("Banned Visitors By Expiration Date"),
                      entry ? QString() : QStringLiteral("Enter the beginning and ending date"), start, end))
            return;
        title = (entry ? QStringLiteral("Entry Dates: ") : QStringLiteral("Expiration Dates: ")) +
                start.toString(QvDateTimeFormats::ShortDate()) + QStringLiteral(" - ") + end.toString(QvDateTimeFormats::ShortDate());
    }
    TdtmBannedVisitorsRpt module(*dtmVisit);
    module.xsHMUserName = dtmVisit->xsPXLoginName;
    module.xsFacilityID = dtmVisit->xsFACICODE;
    module.xiReportNo = reportNo;
    module.xsReportTitle = title;
    // Despite their names, these two fields carry the expiration range when the report number is
    // 3; xiReportNo tells the module which range was asked for.
    module.xdEntryStartDate = start;
    module.xdEntryEndDate = end;
    module.AllBannedVisitors();
}

// ---------------------------------------------------------------- the selected visitor or inmate

QString TPXReportCommands::InmateCaptionName(plat::Dataset *inmates)
{
    // A closed or empty list yields three empty parts, and so the caption NO NAME.
    return CaptionName(fieldText(inmates, "LNAME"), fieldText(inmates, "FNAME"), fieldText(inmates, "MNAME"));
}

QString TPXReportCommands::VisitorCaptionName(plat::Dataset *visitors)
{
    return CaptionName(fieldText(visitors, "LNAME"), fieldText(visitors, "FNAME"), fieldText(visitors, "MNAME"));
}

// Joins the parts as last name, comma, first and middle name, leaving out what is blank. SMITH,
// JOHN and an empty middle name give "SMITH, JOHN", the trim removing the space left after JOHN.
// An empty last name gives just "JOHN", and a last name alone stands without a comma.
QString TPXReportCommands::CaptionName(const QString &last, const QString &first, const QString &middle)
{
    if (last.isEmpty() && first.isEmpty() && middle.isEmpty()) return QStringLiteral("NO NAME");
    const QString rest = (first + u' ' + middle).trimmed();
    if (last.isEmpty()) return rest;
    return rest.isEmpty() ? last : last + QStringLiteral(", ") + rest;
}

// Sets the caption and returns whether the command is enabled. Pages 0 to 3 enable it; the waiting
// list, page 4, shows the placeholder instead. Rows are not tested here: with an empty visitor
// list the command stays enabled under NO NAME, and running it explains what is lacking.
bool TPXReportCommands::actVisitorLogUpdate()
{
    QAction *a = FWindow.actVisitorLog;
    if (!dtmVisit || FWindow.pgeInmatesAndAllVisitors->currentIndex() > TfrmPXMainMenu::pgCurrentlyVisiting) {
        a->setText(QStringLiteral("Visitor [XXXXX] Log"));
        return false;
    }
    a->setText(QStringLiteral("Visitor [") + VisitorCaptionName(dtmVisit->tblVisit) + QStringLiteral("] Log"));
    return true;
}

// Enabled only on the inmate page, because the report follows the inmate selected there. The name
// comes from the list in use, current or released.
bool TPXReportCommands::actInmateVisitorLogUpdate()
{
    QAction *a = FWindow.actInmateVisitorLog;
    if (!dtmVisit || !InmatesPageShown()) {
        a->setText(QStringLiteral("Inmate [XXXX] Visitor Log"));
        return false;
    }
    a->setText(QStringLiteral("Inmate [") + InmateCaptionName(dtmVisit->xtTableInUse.data()) + QStringLiteral("] Visitor Log"));
    return true;
}

bool TPXReportCommands::actInmateVisitationFormUpdate()
{
    QAction *a = FWindow.actInmateVisitationForm;
    if (!dtmVisit || !InmatesPageShown()) {
        a->setText(QStringLiteral("Inmate [XXXX] Visitation Form"));
        return false;
    }
    a->setText(QStringLiteral("Inmate [") + InmateCaptionName(dtmVisit->xtTableInUse.data()) + QStringLiteral("] Visitation Form"));
    return true;
}

// Checks from the outside in: an inmate, a visitor, the visitor's row at this facility, then the
// visits. The first failure ends the command before anything is logged or printed.
void TPXReportCommands::actVisitorLogExecute()
{
    Guarded([&] {
        TdtmVisit &v = *dtmVisit;
        plat::BusyCursor busy;
        ReportWindow reports;
        plat::Prompt &prompt = plat::Prompt::current();
        if (!hasRows(v.xtTableInUse.data())) {
            prompt.information(QStringLiteral("There is not an inmate on the list to print."));
            return;
        }
        if (!hasRows(v.tblVisit)) {
            prompt.information(QStringLiteral("There are no visitors for this inmate to print."));
            return;
        }
        const QString vvornid = fieldText(v.tblVisit, "VVORNID");
        // The visitor's row at this facility gives the address.
        OpenVisitorRows(*v.QryGeneric2, vvornid, v.xsFACICODE);
        // A missing facility row ends the command without a message, unlike the other checks.
        if (v.QryGeneric2->isEmpty()) return;
        // The visits of every facility.
        OpenVisitorVisits(*v.QryGeneric3, vvornid);
        if (v.QryGeneric3->isEmpty()) {
            prompt.information(QStringLiteral("No visitor logs were found for active inmates."));
            return;
        }
        // The keys of the selected visit, else of the selected visitor row.
        const bool visit = hasRows(v.qryVSTLog) && fieldText(v.qryVSTLog, "VVORNID") == vvornid;
        // The visit list may stand on another visitor's row. Its keys are used only when its
        // VVORNID equals the selected visitor's; otherwise the log row takes them from the visitor
        // list, so it does not name a visit that was not selected.
        v.WriteParlaneTransLog(visit ? fieldText(v.qryVSTLog, "VVORNID") : vvornid,
                               visit ? fieldText(v.qryVSTLog, "BOOKNO") : fieldText(v.tblVisit, "INM_BOOKNO"),
                               visit ? fieldText(v.qryVSTLog, "VORNID") : fieldText(v.tblVisit, "INM_VORNID"),
                               QStringLiteral("Logs, Visitor [XX] Log"), QStringLiteral("HMVSTLOG"), etPrint);
        reports->Print(QStringLiteral("rptVisitorXXVisitLog"));
    });
}

void TPXReportCommands::actInmateVisitorLogExecute()
{
    Guarded([&] {
        TdtmVisit &v = *dtmVisit;
        plat::BusyCursor busy;
        // Read once, so that the queries, the message and the layout below all speak of the same
        // kind of inmate, current or released.
        const bool active = FWindow.ActiveInmatesSelected();
        ReportWindow reports;
        plat::Prompt &prompt = plat::Prompt::current();
        plat::Dataset *inmates = v.xtTableInUse.data();
        if (!hasRows(inmates)) {
            prompt.information(QStringLiteral("There is not an inmate on the list to print."));
            return;
        }
        if (!hasRows(v.tblVisit)) {
            prompt.information(QStringLiteral("There are no visitors for this inmate to print."));
            return;
        }
        const QString bookNo = fieldText(inmates, "BOOKNO");
        // Three queries are filled in turn for the same booking number: the inmate, the visitors
        // who have logs, then the visits. Empty results of the first two end the command silently;
        // only missing visits are reported to the user.
        OpenInmateRow(*v.qryGeneric, active, bookNo, v.xsFACICODE);
        if (v.qryGeneric->isEmpty()) return;
        OpenInmateVisitorsWithLogs(*v.QryGeneric2, active, bookNo, v.xsFACICODE);
        if (v.QryGeneric2->isEmpty()) return;
        OpenInmateVisits(*v.QryGeneric3, active, bookNo, v.xsFACICODE);
        if (v.QryGeneric3->isEmpty()) {
            prompt.information(active ? QStringLiteral("No visitor logs were found for active inmates.")
                                      : QStringLiteral("No visitor logs were found for inactive inmates."));
            return;
        }
        // Released inmates' logs are printed records too: both lists write the row.
        const bool visit = hasRows(v.qryVSTLog) && fieldText(v.qryVSTLog, "BOOKNO") == bookNo;
        // As in the visitor's log, the visit row supplies the keys only if it belongs to the
        // selected booking number; otherwise they come from the inmate and visitor lists.
        v.WriteParlaneTransLog(bookNo, visit ? fieldText(v.qryVSTLog, "VORNID") : fieldText(inmates, "VORNID"),
                               visit ? fieldText(v.qryVSTLog, "VVORNID") : fieldText(v.tblVisit, "VVORNID"),
                               QStringLiteral("Logs, Inmate [XX] Visitor Log"), QStringLiteral("HMVSTLOG"), etPrint);
        reports->Print(active ? QStringLiteral("rptInmXXVisitLog") : QStringLiteral("rptRelInmXXVisitLog"));
    });
}

// Needs only a selected inmate. Unlike the inmate's visitor log, it does not ask for visitors or
// visits, so the form can be printed for an inmate who has none.
void TPXReportCommands::actInmateVisitationFormExecute()
{
    Guarded([&] {
        TdtmVisit &v = *dtmVisit;
        ReportWindow reports;
        plat::Dataset *inmates = v.xtTableInUse.data();
        if (!hasRows(inmates)) {
            plat::Prompt::current().information(QStringLiteral("There is not an inmate on the list to print."));
            return;
        }
        const QString bookNo = fieldText(inmates, "BOOKNO");
        OpenFormInmate(*v.qryGeneric, FWindow.ActiveInmatesSelected(), bookNo);
        v.WriteParlaneTransLog(bookNo, fieldText(inmates, "VORNID"), QString(), QStringLiteral("Inmate [XX] Visition Form"),
                               QStringLiteral("HOLDMARK"), etPrint);
        reports->Print(QStringLiteral("rptInmVisitorsListForm"));
    });
}
