/*
 * Runs one report routine in a prepared setting and writes the module's rows to the transaction
 * log. Run creates the report window, publishes it in frmParlaneReports, gives it the user's name
 * and calls the routine. xsHMUserName has to be set before either call, since both the window and
 * the log row read it.
 */
#include "visitation/reports/PXReportModule.h"

#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "platform/db/LongStatements.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "visitation/dmVisit.h"
#include "visitation/reports/fmParlaneReports.h"

#include <QPointer>
#include <QScopeGuard>
#include <memory>

TPXReportModule::TPXReportModule(TdtmVisit &visit) : FVisit(visit) {}

plat::Dataset &TPXReportModule::Query() const { return *FVisit.qryGeneric; }

void TPXReportModule::WriteParlaneTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                           const QString &Event_Table, TqvTransEventType Event)
{
    TqvTransEvent e;
    e.sKEY1 = Key1;
    e.sKEY2 = Key2;
    e.sKEY3 = Key3;
    e.sEVENT_TABLE = Event_Table;
    e.sUSER_ID = xsHMUserName;
    e.sUSER_KEY = GetLoginPERNO(xsHMUserName);
    e.sNOTE1 = QStringLiteral("Jail Reports Module");
    e.sNOTE2 = Note2;
    e.qvEVENT = Event;
    WriteTransLog(*FVisit.qryJailTransLog, e);
}

void TPXReportModule::Run(const std::function<void(TfrmParlaneReports &reports)> &routine)
{
    plat::BusyCursor busy;
    const plat::LongStatements mayRunLong;
    // Declared outside the try block, so the query is closed only after the window that prints
    // from it has been destroyed.
    const auto closeQuery = qScopeGuard([this] {
        try {
            Query().close();
        } catch (const std::exception &) {
            // Closing a read query gives nothing back to report.
        }
    });
    try {
        auto window = std::make_unique<TfrmParlaneReports>();
        // A QPointer turns null if the earlier window is destroyed during the routine, so no
        // dangling pointer is put back.
        QPointer<TfrmParlaneReports> previous = frmParlaneReports;
        frmParlaneReports = window.get();
        // Declared after window, so it runs first on the way out and the global is restored before
        // the window is freed.
        const auto forget = qScopeGuard([&previous] { frmParlaneReports = previous; });
        window->UserName = xsHMUserName;
        routine(*window);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()));
    }
}
