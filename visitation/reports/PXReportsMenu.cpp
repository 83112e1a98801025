/*
 * Wires two sources of reports into the desk's main window: a catalogue read from the
 * configuration database, whose items are added under the Reports menu when the window is shown,
 * and a report library that prints the visitor list of the inmate on the current row. The
 * constructor binds the actions and creates the desk's own commands, so it has to run before
 * FormShow adds the catalogue's items. Facility, user right and inmate row come from shared data
 * modules that may be null, which is tested before each use.
 */
#include "visitation/reports/PXReportsMenu.h"

#include "visitation/reports/PXReportCommands.h"
#include "visitation/desk/PXDeskEnabling.h"

#include "foundation/QvDateTimeEntry.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/os/Clock.h"
#include "platform/ui/ActionList.h"
#include "visitation/dmVisit.h"
#include "visitation/desk/fmPXMainMenu.h"


TPXReportsMenu::TPXReportsMenu(TfrmPXMainMenu &AWindow, plat::ActionList &AActions)
    : QObject(&AWindow), FWindow(AWindow)
{
    FVisitorsReport = std::make_unique<TqvReportOutput>();
    try {
        FVisitorsReport->SetLibraryFileName(QStringLiteral("HMVisitorsPRint.dll"));
    } catch (const std::exception &) {
        // Without the settings file the library is named again when enabled.
    }
    // The desk's own reports come first; the catalogue's follow when the window is shown.
    Commands = new TPXReportCommands(AWindow, AActions, this);
    // The enabled test runs the update method first, which sets caption and state together, and
    // then returns the state just set. The caption therefore follows the current row whenever the
    // action is refreshed.
    AActions.bind(AWindow.actInmateVisitorList, [this] { actInmateVisitorListExecute(); }, [this] {
        actInmateVisitorListUpdate();
        return FWindow.actInmateVisitorList->isEnabled();
    });
    // The reason given for the disabled command rests on the same facts the update method tests:
    // the current page, and an open inmate table with at least one row. A change to one condition
    // has to be made in both places.
    AActions.explain(AWindow.actInmateVisitorList, [this] {
        const plat::Dataset *inmates = dtmVisit ? dtmVisit->xtTableInUse.data() : nullptr;
        return DeskRowCommandWhy(TDeskFacts::TPage(FWindow.pgeInmatesAndAllVisitors->currentIndex()),
                             inmates && inmates->isActive() && !inmates->isEmpty(), TDeskRowCommand::InmateVisitorList);
    });
    // A user without the juvenile right cannot open the Reports menu at all.
    AActions.bind(AWindow.actReports, [] {}, [] { return dtmVisit && dtmVisit->xsHMViewJuvenileInfoAccessLevel != u"XX"; });
    AActions.explain(AWindow.actReports, [] {
        TDeskFacts facts;
        facts.viewJuvenile = dtmVisit ? dtmVisit->xsHMViewJuvenileInfoAccessLevel : QString();
        return DeskDisabledReason(facts, TDeskCommand::Reports);
    });
}

TPXReportsMenu::~TPXReportsMenu() = default;

void TPXReportsMenu::FormShow()
{
    // Every show builds the list anew, so the previous one is deleted first; on the first show the
    // pointer is null and the delete does nothing.
    delete QvHoldmarkVisitRpts;
    QvHoldmarkVisitRpts = new TQvReportList(this);
    QvHoldmarkVisitRpts->SetReportNum(dtmVisit ? dtmVisit->xsFACICODE.trimmed() : QString());
    if (dtmJAILCFG && dtmJAILCFG->dbCFG)
        QvHoldmarkVisitRpts->BuildReportsMenu(*dtmJAILCFG->dbCFG, QStringLiteral("JAIL"), {QStringLiteral("PARLANE")},
                                              FWindow.mnuReports, TQvReportKind::rkSingleRecord);
    QvHoldmarkVisitRpts->BeforePrint = [this](TQvReportInfo *Sender) { ScheduledVisitorsBeforePrint(Sender); };
}

void TPXReportsMenu::ScheduledVisitorsBeforePrint(TQvReportInfo *Sender)
{
    const QDate today = plat::Clock::current().now().date();
    QDate start = today, end = today;
    // The dialog names the report chosen.
    const QString caption = Sender && !Sender->Title().trimmed().isEmpty() ? Sender->Title().trimmed() : QStringLiteral("Scheduled Visitors");
    if (GetDateRangeEntry(caption, QString(), start, end) != plat::Button::Ok) throw plat::AbortError();
    // The end handed over is the day after the last one chosen: 3 May to 5 May goes out as 3 May
    // and 6 May, and a single day as that day and the next.
    end = end.addDays(1);
    // The report being printed gets the values, whichever of the catalogue's
    // reports it is; the dates cross to the report library as ISO 8601 dates,
    // whatever the workstation's own date format.
    if (Sender)
        Sender->SetParamValues(QStringList{dtmVisit ? dtmVisit->xsFACICODE : QString(), start.toString(Qt::ISODate),
                                           end.toString(Qt::ISODate)});
}

void TPXReportsMenu::actInmateVisitorListUpdate()
{
    QAction *a = FWindow.actInmateVisitorList;
    plat::Dataset *inmates = dtmVisit ? dtmVisit->xtTableInUse.data() : nullptr;
    if (FWindow.pgeInmatesAndAllVisitors->currentIndex() != TfrmPXMainMenu::pgInmates || !inmates || !inmates->isActive() ||
        inmates->isEmpty()) {
        a->setText(QStringLiteral("Inmate [XXXX] Visitor List"));
        a->setEnabled(false);
        return;
    }
    const QString name = TPXReportCommands::InmateCaptionName(inmates);
    a->setText(QStringLiteral("Inmate [") + name + QStringLiteral("] Visitor List"));
    a->setEnabled(true);
}

void TPXReportsMenu::actInmateVisitorListExecute()
{
    try {
        plat::BusyCursor busy;
        plat::Dataset *inmates = dtmVisit ? dtmVisit->xtTableInUse.data() : nullptr;
        // The table may have been closed or emptied since the action was last refreshed, so this
        // is tested again before BOOKNO is read.
        if (!inmates || !inmates->isActive() || inmates->isEmpty()) return;
        const QString bookNo = inmates->fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
        // Covers the case where naming the library failed in the constructor: it is named again
        // here, and a second failure reaches the handler below and is shown as a warning.
        if (!FVisitorsReport->Enabled()) {
            FVisitorsReport->SetLibraryFileName(QStringLiteral("HMVisitorsPRint.dll"));
            FVisitorsReport->SetEnabled(true);
        }
        FVisitorsReport->SetUserName(dtmAccess ? dtmAccess->xsUserName() : QString());
        FVisitorsReport->SetReportNumber(bookNo);
        FVisitorsReport->Preview();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()));
    }
}
