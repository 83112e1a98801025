#include "recordview/InmateRelease.h"

#include "booking/BookingIniProvider.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/InmateRecord.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"

#include <QCoreApplication>
#include <QList>
#include <QScopeGuard>

const QString TInmateRelease::kNoRightText = QStringLiteral("Insufficient rights to release inmate. Only supervisors \rcan release inmates.");
const QString TInmateRelease::kPrintQuestion =
    QStringLiteral("Do you want to print a Release Sheet?\r\n\r\nIf you don't print a Release Sheet now, you will be able to do it  \r\n"
                   "later. Select the Inmate On Release Tab Or Weekender Tab\r\nwhichever applies.");

namespace {

// The rows a release changes, locked against every other workstation for the
// whole command: the person in the name index, the booking's movements and
// the booking row, taken in that order and let go in the same order however
// the command ends (a row the release deleted is simply not found again).
class TReleaseLocks {
public:
    explicit TReleaseLocks(TdtmHoldmark &m)
    {
        const QString person = m.xsHMMNINO, bookNo = m.xsHMNO;
        plat::Connection *index = dtmJailMNI && dtmJailMNI->tblMNI->connection() ? dtmJailMNI->tblMNI->connection() : m.dbJAIL;
        plat::Connection *moves = m.qryHMMove->connection() ? m.qryHMMove->connection() : m.dbJAIL;
        plat::Connection *booking = m.tblHoldmark->connection() ? m.tblHoldmark->connection() : m.dbJAIL;
        const TQvColumnValues ofBooking{{QStringLiteral("VORNID"), person}, {QStringLiteral("BOOKNO"), bookNo}};
        const QList<Set> sets{{index, QStringLiteral("MNI"), {{QStringLiteral("VORNID"), person}}},
                              {moves, QStringLiteral("HMMOVE"), ofBooking},
                              {booking, QStringLiteral("HOLDMARK"), ofBooking}};
        try {
            for (const Set &s : sets) {
                // Held before it is taken: a set that failed part way let its own rows go already.
                m_sets << s;
                LockRecordsWhere(*s.connection, s.table, s.where);
            }
        } catch (...) {
            m_sets.removeLast();
            UnlockAll();
            throw;
        }
    }
    ~TReleaseLocks() { UnlockAll(); }
    TReleaseLocks(const TReleaseLocks &) = delete;
    TReleaseLocks &operator=(const TReleaseLocks &) = delete;

private:
    struct Set {
        plat::Connection *connection;
        QString table;
        TQvColumnValues where;
    };
    void UnlockAll() noexcept
    {
        for (const Set &s : m_sets) {
            try {
                UnlockRecordsWhere(*s.connection, s.table, s.where);
            } catch (...) {
                // The locks die with their datasets in any case.
            }
        }
        m_sets.clear();
    }
    QList<Set> m_sets;
};

QString releaseText(const plat::Dataset &row, const char *field) { return row.fieldByName(QLatin1String(field)).asString().trimmed(); }

} // namespace

TInmateRelease::TInmateRelease(TInmateRecord &Record, TInmateReleaseSteps Steps) : FRecord(Record), FSteps(std::move(Steps)) {}

bool TInmateRelease::SheetWanted()
{
    switch (BookingIniProvider::GetReleasePrintOption()) {
    case TReleasePrint::rpAlways:
        return true;
    case TReleasePrint::rpAsk:
        return plat::Prompt::current().message(plat::MessageKind::Information, kPrintQuestion, {plat::Button::Yes, plat::Button::No},
                                               plat::Button::Yes) == plat::Button::Yes;
    case TReleasePrint::rpNever:
        break;
    }
    return false;
}

bool TInmateRelease::Release()
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Prompt &prompt = plat::Prompt::current();
    plat::BusyCursor busy;
    bool sheet = false;
    try {
        plat::Dataset &row = *m.tblHoldmark;
        // A locked row cannot be edited here either: the changes in hand are stored first.
        FRecord.PostBooking();
        if (!row.isActive() || row.isEmpty()) throw EHoldmarkError(QStringLiteral("There is no current booking to release."));
        m.xsInmateName = releaseText(row, "LNAME") + QStringLiteral(", ") + releaseText(row, "FNAME") + u' ' + releaseText(row, "MNAME");
        m.xsHMNO = releaseText(row, "BOOKNO");
        const TReleaseLocks locks(m);

        m.xsHMRELAccessLevel = FRecord.AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("AUTH_RELEASE"));
        if (m.xsHMRELAccessLevel != u"FA") {
            prompt.warning(kNoRightText);
            return false;
        }
        if (!FSteps.InmateCanBeReleased || !FSteps.InmateCanBeReleased()) return false;
        FRecord.PostBooking();
        // The vendors hear of the release before it is stored; a release that fails later does not call them back.
        if (dtmSharedINI &&
            dtmSharedINI->GetBooleanValue(QStringLiteral("Commissary"), QStringLiteral("SynchInterfaceDataWhenInmateReleased"), false))
            m.SynchInmateInfoForCommissaryVendor(m.xsHMNO, m.xsHMMNINO, false);

        // The sheet is asked for before the release; it is logged inside the
        // release's transaction and printed (or signed) once the release is
        // stored, so a release that rolls back leaves neither.
        sheet = FSteps.PrintReleaseSheet && SheetWanted();

        // The lists bound to the booking rows stay still while the rows move.
        m.tblHoldmark->disableControls();
        m.qryHMHisto->disableControls();
        const auto enable = qScopeGuard([&m] {
            m.tblHoldmark->enableControls();
            m.qryHMHisto->enableControls();
        });
        QCoreApplication::processEvents();
        const QString bookNo = m.xsHMNO, person = m.xsHMMNINO;
        const bool released = m.ReleaseInmate(releaseText(row, "RELOFFNAME"), releaseText(row, "RELOFFNO"), m.xsInmateName, [&] {
            if (sheet)
                m.WriteHoldmarkTransLogInTransaction(bookNo, person, QString(), TdtmHMInmateDetailsReleaseReport::kLogNote,
                                                     QStringLiteral("HOLDMARK"), etPrint);
        });
        if (!released) return false;
    } catch (const std::exception &e) {
        prompt.warning(plat::Uncaught::toldText(e, QStringLiteral(" On: TfrmHMInmRecView.acReleaseInmateExecute")));
        return false;
    }
    // The rows are free again; the sheet of the stored release is printed.
    if (sheet) {
        const plat::BusyCursor printing;
        FSteps.PrintReleaseSheet();
    }
    return true;
}
