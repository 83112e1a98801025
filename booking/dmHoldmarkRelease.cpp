// The release of an inmate: the booking leaves the current bookings for the
// history, and everything that still holds the inmate as present is closed.
#include "booking/dmCell.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJurisdictionHistory.h"
#include "booking/utHM_Lib.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QSqlQuery>

using namespace hmsupport;

namespace {

// A null that still has the type text, for columns that are to stay empty in the rows written
// below.
QVariant noReleaseText() { return QVariant(QMetaType::fromType<QString>()); }

// "HH:MM:SS" of a span; negative spans count as none.
QString elapsedText(qint64 msecs)
{
    // Whole seconds only, the rest is cut off. 3,725,000 ms are 3725 s: 3725 / 3600 gives 1 hour,
    // 62 % 60 gives 2 minutes and 3725 % 60 gives 5 seconds, so "01:02:05". Two digits are a
    // minimum; 100 hours show as "100:00:00".
    const qint64 seconds = msecs > 0 ? msecs / 1000 : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg((seconds / 60) % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

const QString kUpdatingRecord = QStringLiteral(
    "Please wait while system updates inmate's record. Interrupting this process may cause errors. (Can take couple of seconds)");

const QString kReleaseValidation = QStringLiteral(
    "Please while the system validation release data. Interrupting this process may cause errors. (Can take couple of seconds)");

} // namespace

// Runs the whole release in one transaction on dbJAIL: property, issued items, the move to
// history, billing and the caller's own step. True is returned only after the commit. The caller's
// InTransaction may throw to stop the release; a plat::AbortError ends it without a further
// message, other exceptions are shown here.
bool TdtmHoldmark::ReleaseInmate(const QString &OfficerName, const QString &OfficerNo, const QString &ReleaseToName,
                                 const std::function<void()> &InTransaction)
{
    plat::Prompt &prompt = plat::Prompt::current();
    // The last steps' window: the billing period and the booking list.
    HoldmarkProgressWindow progress(HoldmarkProgress);
    try {
        // User, right and booking are checked before the transaction begins, so a refused release
        // has written nothing.
        RequireUser();
        if (xsHMRELAccessLevel != u"FA")
            throw EHoldmarkError(QStringLiteral("The user %1 may not release inmates.").arg(xsHMUserName));
        // GoReleaseInmate copies and deletes the row under the cursor of tblHoldmark, while its
        // SQL statements go by xsHMNO. Both must mean the same booking, or one inmate would be
        // updated and another one removed.
        if (!tblHoldmark->isActive() || tblHoldmark->isEmpty() ||
            tblHoldmark->value(QStringLiteral("BOOKNO")).toString() != xsHMNO)
            throw EHoldmarkError(QStringLiteral("The booking %1 is not the current booking in hand.").arg(xsHMNO));
        plat::Transaction transaction(*dbJAIL);
        // Held, and read again: another desk may have released it meanwhile.
        plat::holdRows(dbJAIL->session(), QStringLiteral("HOLDMARK"), QStringLiteral("BOOKNO"), xsHMNO);
        if (dbJAIL->session().fetchAll(QStringLiteral("SELECT 1 FROM HOLDMARK WHERE BOOKNO = ?"), {xsHMNO}).rows.isEmpty())
            throw EHoldmarkError(QStringLiteral("The booking %1 has already been released.").arg(xsHMNO));
        TdtmCell &cells = CellModule();
        // Property comes first because it can be refused when another user is working on it.
        // Returning here leaves the transaction without a commit, so nothing of the release
        // remains.
        if (!cells.ReleasePropertyOnInmateRelease(xsHMNO, xsHMMNINO, OfficerName, OfficerNo, ReleaseToName, dbJAIL)) {
            prompt.warning(QStringLiteral("Unable to release Property Record and Items, they are being \r\nmodified by another user, "
                                          "please try again later."));
            return false;
        }
        if (!ReturnIssuedPropertyOnInmateRelease(xsHMNO)) {
            prompt.warning(QStringLiteral("Unable to set property as returned.  They are being modified by another user, please try "
                                          "again later."));
            return false;
        }
        // Copied before GoReleaseInmate, which removes the booking row and refreshes the datasets,
        // so that billing closes for the booking that was released.
        const QString bookNo = xsHMNO;
        GoReleaseInmate();
        progress.Show(kUpdatingRecord, 10, 1);
        progress.StepIt();
        progress.StepIt();
        // The billing period of the booking's jurisdiction closes with the release.
        CloseBillingRecord(bookNo, dbJAIL);
        progress.StepIt();
        // The last chance to add work that must stand or fall with the release; after the commit
        // it could no longer be undone together.
        if (InTransaction) InTransaction();
        transaction.commit();
    } catch (const plat::AbortError &) {
        // The window was created outside the try, so it is still there and has to be closed by
        // hand. The transaction was created inside and has already ended when a handler runs, so
        // the refresh reads the restored rows.
        progress.Close();
        RefreshAfterFailedRelease();
        return false;
    } catch (const std::exception &e) {
        progress.Close();
        RefreshAfterFailedRelease();
        // Shown after the window is closed and the rows are restored, so the message does not wait
        // on top of a half-finished state.
        prompt.warning(plat::Uncaught::toldText(e, QStringLiteral(" On: TdtmHoldmark.ReleaseInmate")));
        return false;
    }
    // The booking main window follows the released booking once it is stored.
    if (ShowReleasedBooking) ShowReleasedBooking(xsHMNO);
    progress.StepIt();
    progress.StepIt();
    progress.Close();
    return true;
}

// Brings the module back in step with the database after a rollback. GoReleaseInmate may already
// have set xbIsRelease and removed or moved rows in these two datasets, and a database rollback
// does not change what they hold in memory.
void TdtmHoldmark::RefreshAfterFailedRelease()
{
    xbIsRelease = false;
    for (TQvMSQuery *q : {tblHoldmark, qryHMHisto}) restoreStoredRow(q);
}

// Does the database work of the release step by step and reports a failure itself. It has no
// commit of its own: ReleaseInmate owns the transaction, and an exception leaving this method is
// what makes it roll back.
void TdtmHoldmark::GoReleaseInmate()
{
    plat::Prompt &prompt = plat::Prompt::current();
    try {
        // Without a surrounding transaction each statement would stand alone, and a failure
        // halfway would leave an inmate partly released.
        if (!dbJAIL->inTransaction())
            throw EHoldmarkError(QStringLiteral("An inmate is released only inside the release transaction."));
        // Closed before the warning of a failure.
        HoldmarkProgressWindow progress(HoldmarkProgress);
        progress.Show(kReleaseValidation, 100, 10);
        // One reading serves the watch log, the watch and visit ends and the check-out, so they
        // all carry the same moment.
        const QDateTime now = plat::Clock::current().now();
        const QDateTime today(now.date(), QTime(0, 0));
        const QString perNo = LoginPerNo(xsHMUserName);
        plat::Dataset &row = *tblHoldmark;
        // Position of the booking row, kept as text; MoveReleaseInmateToHistory turns it back into
        // a number to find the row again.
        xbToBeRelease = QByteArray::number(row.bookmark());
        const QString bookingKey = row.value(QStringLiteral("UNIQUEKEY")).toString();
        // The housing as stored, not as the window read it: another desk may
        // have moved the inmate to a bed meanwhile, and that bed is the one freed.
        const plat::Session::Rows housing =
            dbJAIL->session().fetchAll(QStringLiteral("SELECT CELLKEY, BED, CELLNO FROM HOLDMARK WHERE BOOKNO = ?"), {xsHMNO});
        // Without a row, value(0) gives an empty list; the size test below then falls back to what
        // the dataset holds instead of reading past the end.
        const QVariantList stored = housing.rows.value(0);
        const QVariant cellKey = stored.size() == 3 ? stored.at(0) : row.value(QStringLiteral("CELLKEY"));
        const QString bed = (stored.size() == 3 ? stored.at(1) : row.value(QStringLiteral("BED"))).toString().trimmed();
        const QVariant cellNo = stored.size() == 3 ? stored.at(2) : row.value(QStringLiteral("CELLNO"));

        // The person index: no longer in jail, has a jail history.
        dbJAIL->exec(QStringLiteral("UPDATE MNI SET HOLDMARK = 0, JAILHIST = 1 WHERE VORNID = :VORNID"),
                     {{QStringLiteral("VORNID"), xsHMMNINO}});
        progress.StepIt();
        dbJAIL->exec(QStringLiteral("UPDATE HMMOVE SET RELEASED = 1 WHERE VORNID = :VORNID AND BOOKNO = :BOOKNO"),
                     {{QStringLiteral("VORNID"), xsHMMNINO}, {QStringLiteral("BOOKNO"), xsHMNO}});
        progress.StepIt();

        TdtmCell &cells = CellModule();
        // The description is read before the reservation is cancelled, since it is needed for the
        // log row and describes what is about to be removed.
        const QString reserved = cells.GetReservedCellAndBedShortDescription(bookingKey);
        // The log row commits with the release, or neither does.
        if (cells.UnreserveCell(bookingKey, dbJAIL))
            WriteHoldmarkTransLogInTransaction(xsHMNO, xsHMMNINO, reserved, QStringLiteral("Cancel Reservation (Cell Assignment)"),
                                               QStringLiteral("Holdmark/HMHisto"), etCancel);
        progress.StepIt();

        // Open watches: each closed with an officer-log row.
        const plat::Session::Rows watches = dbJAIL->session().fetchAll(
            QStringLiteral("SELECT UniqueKey FROM HMWatchLog WHERE BookNo = ? AND Complete = 0 ORDER BY WatchStart, UniqueKey"), {xsHMNO});
        // The watches are listed before the update further down closes them, because both look for
        // Complete = 0. In the opposite order no log row would be written.
        if (!watches.rows.isEmpty()) {
            QVariant logCode = noReleaseText(), codeDesc = noReleaseText();
            // The log code is optional. If the setting is missing, or its key has no row in
            // CfgLog, the code and its description stay null and the log rows are still written.
            const QString codeKey = dtmMastCfg ? dtmMastCfg->SharedIniReadString(QStringLiteral("Holdmark"),
                                                                                  QStringLiteral("WatchReleaseCompleteLogCodeKey"), QString())
                                               : QString();
            if (!codeKey.isEmpty()) {
                const plat::Session::Rows code =
                    dbJAIL->session().fetchAll(QStringLiteral("SELECT LogCode, CodeDesc FROM CfgLog WHERE UniqueKey = ?"), {codeKey});
                if (!code.rows.isEmpty()) {
                    logCode = code.rows.at(0).value(0);
                    codeDesc = code.rows.at(0).value(1);
                }
            }
            QVariant dormCode = noReleaseText(), dormDesc = noReleaseText();
            // The dormitory is found through the cell, and the facility has to match at every join
            // because the same code may exist in more than one facility. Without a cell, or
            // without a match, both columns stay null.
            if (!cellKey.isNull() && !cellKey.toString().isEmpty()) {
                const plat::Session::Rows dorm = dbJAIL->session().fetchAll(
                    QStringLiteral("SELECT B.DORMCODE, C.DORMDESC FROM HOLDMARK A JOIN CfgCell B ON B.CELLKEY = A.CELLKEY AND "
                                   "B.FACILITYID = A.FACICODE JOIN CFGDORMS C ON C.DORMCODE = B.DORMCODE AND "
                                   "C.FACILITYID = B.FACILITYID WHERE A.BOOKNO = ?"),
                    {xsHMNO});
                if (!dorm.rows.isEmpty()) {
                    dormCode = dorm.rows.at(0).value(0);
                    dormDesc = dorm.rows.at(0).value(1);
                }
            }
            const int runningCount =
                GetLastJailLogRunningCountForSpecificFacilityDorm(xsFacilityID, dormCode.toString(), QvConfigInfo);
            const QString officer = dtmAccess ? dtmAccess->GetLoginName(perNo) : QString();
            for (const QList<QVariant> &watch : watches.rows) {
                // Tested inside the loop because numbers are needed only for open watches; a
                // release without any does not depend on the agency configuration.
                if (!dtmMastCfg) throw EHoldmarkError(QStringLiteral("The agency configuration is not open."));
                // No log number, no row: the release stops and rolls back.
                const QString logNo = dtmMastCfg->GetNextNumberOrAbort(QStringLiteral("JLG"));
                dbJAIL->exec(
                    QStringLiteral("INSERT INTO HMLOG (JailLogNo, Date, Time, OccurrenceDateTime, EntryDateTime, LogEntry, Officer, PerNo, "
                                   "UserName, Priority, LogCode, CodeDesc, FACICODE, Facility, DOORMSCODE, DoormsDesc, runningcount, "
                                   "WatchLogFKey, CellNo, UNIQUEKEY) VALUES (:NO, :D, :T, :O, :E, :ENTRY, :OFFICER, :PERNO, :USER, 0, "
                                   ":CODE, :CODEDESC, :FC, :FD, :DC, :DD, :RC, :W, :CELL, :K)"),
                    {{QStringLiteral("NO"), logNo},
                     {QStringLiteral("D"), today},
                     {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), now.time())},
                     {QStringLiteral("O"), now},
                     {QStringLiteral("E"), now},
                     {QStringLiteral("ENTRY"), QStringLiteral("Watch Closed Automatically Due To Inmate Release")},
                     {QStringLiteral("OFFICER"), officer.left(72)},
                     {QStringLiteral("PERNO"), perNo},
                     {QStringLiteral("USER"), dtmAccess ? dtmAccess->UserName() : xsHMUserName},
                     {QStringLiteral("CODE"), logCode},
                     {QStringLiteral("CODEDESC"), codeDesc},
                     {QStringLiteral("FC"), xsFacilityID},
                     {QStringLiteral("FD"), xsFacilityDesc.left(45)},
                     {QStringLiteral("DC"), dormCode},
                     {QStringLiteral("DD"), dormDesc},
                     {QStringLiteral("RC"), runningCount},
                     {QStringLiteral("W"), watch.value(0)},
                     {QStringLiteral("CELL"), cellNo.isNull() ? noReleaseText() : QVariant(cellNo.toString().left(10))},
                     {QStringLiteral("K"), GetUniqueID()}});
            }
        }
        progress.StepIt();
        // Closes all open watches of the booking with a single statement, and lifts a suspension
        // at the same time.
        dbJAIL->exec(QStringLiteral("UPDATE HMWatchLog SET Suspend = 0, Complete = 1, WatchEnd = :NOW, WatchEndPerNo = :PerNo "
                                    "WHERE BookNo = :BookNo AND Complete = 0"),
                     {{QStringLiteral("NOW"), now}, {QStringLiteral("PerNo"), perNo}, {QStringLiteral("BookNo"), xsHMNO}});
        progress.StepIt();

        // Visits: the visitor list ends; a visit in progress ends now, or at
        // its own start when it began later in the day (total 00:00:00).
        dbJAIL->exec(QStringLiteral("UPDATE HMVisit SET Active = 0, Completed = 1 WHERE Inm_BookNo = :BookNo AND Active = 1"),
                     {{QStringLiteral("BookNo"), xsHMNO}});
        // Read into memory first, so the updates in the loop do not disturb the list they work
        // from.
        const plat::Session::Rows visits = dbJAIL->session().fetchAll(
            QStringLiteral("SELECT UNIQUEKEY, TIMEIN, VVORNID FROM HMVSTLOG WHERE BOOKNO = ? AND ACTIVE = 1"), {xsHMNO});
        for (const QList<QVariant> &visit : visits.rows) {
            // The stored value is converted before its time is used. A missing start gives an
            // invalid time: the visit then ends now and its total stays null.
            const QVariant timeIn = plat::Values::fromDb(visit.value(1), plat::DataType::DateTime);
            const QTime in = timeIn.isNull() ? QTime() : timeIn.toDateTime().time();
            // Only times of day are compared. Released at 15:00, a visit begun at 14:10 ends at
            // 15:00 with "00:50:00"; released at 00:20, a visit begun at 23:30 ends at 23:30 with
            // "00:00:00", so the end never lies before the start.
            const QTime out = in.isValid() && in > now.time() ? in : now.time();
            // A visit a desk checked out meanwhile keeps its own end and log row.
            const int ended = dbJAIL
                                  ->exec(QStringLiteral("UPDATE HMVSTLOG SET TIMEOUT = :OUT, TOTALTIME = :TOTAL, ACTIVE = 0, COMPLETED = 1 "
                                                        "WHERE UNIQUEKEY = :K AND ACTIVE = 1"),
                                         {{QStringLiteral("OUT"), QDateTime(plat::Values::timeOnlyDay(), out)},
                                          {QStringLiteral("TOTAL"), in.isValid() ? QVariant(elapsedText(in.msecsTo(out))) : noReleaseText()},
                                          {QStringLiteral("K"), visit.value(0)}})
                                  .numRowsAffected();
            // A visit the release ends is logged as the desk logs a check-out,
            // and commits with the release.
            if (ended > 0)
                WriteHoldmarkTransLogInTransaction(visit.value(2).toString(), xsHMNO, xsHMMNINO, QStringLiteral("Check Out Visitor"),
                                                   QStringLiteral("HMVISIT"), etCheckOut);
        }
        progress.StepIt();

        // The cell and the bed are free again.
        if (!cellKey.isNull()) {
            // Uses the cell read from the database at the start, so the place is given back where
            // the inmate is housed now. The bed is cleared only when one was assigned; the empty
            // text takes the occupant off it.
            cells.SubtracInmateFromCell(cellKey.toInt(), dbJAIL);
            if (!bed.isEmpty()) cells.UpdateBedOccupancy(cellKey.toInt(), bed.toInt(), QString(), dbJAIL);
        }
        progress.StepIt();

        // Checked out with reason -2.
        dbJAIL->exec(QStringLiteral("UPDATE CheckInOut SET CheckOutTime = :T, CheckOutReasonCode = -2, CheckOutOfficerName = :N, "
                                    "CheckOutOfficerNumber = :P WHERE BookNo = :B AND CheckOutTime IS NULL"),
                     {{QStringLiteral("T"), now},
                      {QStringLiteral("N"), dtmAccess ? dtmAccess->GetUserLongName(xsHMUserName, false).left(72) : QString()},
                      {QStringLiteral("P"), perNo},
                      {QStringLiteral("B"), xsHMNO}});
        progress.StepIt();
        dbJAIL->exec(QStringLiteral("UPDATE HOLDMARK SET CHECKEDIN = 0 WHERE VORNID = :V AND BOOKNO = :B"),
                     {{QStringLiteral("V"), xsHMMNINO}, {QStringLiteral("B"), xsHMNO}});
        progress.StepIt();
        CallProgramUnassignJMS(QStringLiteral("Inmate Released by: ") +
                               (dtmAccess ? dtmAccess->GetUserLongName(xsHMUserName, false) : xsHMUserName) + QStringLiteral(" (") +
                               perNo + QStringLiteral(")"));
        progress.StepIt();

        // The history row carries the current row's values read now, CHECKEDIN included.
        row.refresh();
        // Taken again because the refresh above reread the rows; the move must go to the position
        // that is valid now.
        xbToBeRelease = QByteArray::number(row.bookmark());
        // The move shows a window of its own.
        progress.Close();
        // The copy is made before the row is removed, since it reads its values from that row.
        MoveReleaseInmateToHistory(row, *qryHMHisto);
        progress.Show(kReleaseValidation, 8, 1);
        // The record locks of this booking go before the row itself, while the row they belong to
        // still exists.
        UnlockRecordsWhere(*dbJAIL, QStringLiteral("HOLDMARK"),
                           {{QStringLiteral("VORNID"), xsHMMNINO}, {QStringLiteral("BOOKNO"), xsHMNO}});
        progress.StepIt();
        row.remove();
        // Set only after the removal succeeded. If a later step fails, RefreshAfterFailedRelease
        // sets it back.
        xbIsRelease = true;
        progress.StepIt();
        qryHMHisto->refresh();
        tblHoldmark->refresh();
        // The list of earlier bookings has to take in the new history row. If it was never opened
        // it is opened for this person, otherwise its present selection is read again.
        if (!qryPrevBookings->isActive()) ReopenWithParam(*qryPrevBookings, QStringLiteral("VORNID"), xsHMMNINO);
        else qryPrevBookings->refresh();
        progress.StepIt();
        progress.Close();
    } catch (const plat::AbortError &) {
        // An abort passes on unchanged, without a message here; ReleaseInmate then restores the
        // rows and returns false.
        throw;
    } catch (const std::exception &e) {
        // Shown here; the caller's transaction then undoes every step.
        prompt.warning(plat::Uncaught::toldText(e, QStringLiteral(" On: TdtmHoldmark.GoReleaseInmate")));
        throw plat::AbortError();
    }
}

// Copies the booking into a new history row, field by field and by name. A column that the history
// does not have is skipped, so the two tables need not be identical. The post is part of the
// caller's transaction; removing the source row is left to the caller.
void TdtmHoldmark::MoveReleaseInmateToHistory(plat::Dataset &xSource, plat::Dataset &xDestination)
{
    HoldmarkProgressWindow progress(HoldmarkProgress);
    const QStringList fields = xSource.fieldNames();
    progress.Show(QStringLiteral("Please wait, inmate release data transfer to history in progress... (Can take couple of seconds, "
                                 "(DON'T INTERRUPT)"),
                  int(fields.size()) + 2, 1);
    // Opened for this booking only, and the parameters must be set before the open. An active
    // dataset is used as it is, since the row is appended and not searched for.
    if (!xDestination.isActive()) {
        xDestination.params().set(QStringLiteral("BOOKNO"), xsHMNO);
        xDestination.params().set(QStringLiteral("UNIQUEKEY"), xsInmateRecordUniqueKey);
        xDestination.open();
    }
    xDestination.append();
    try {
        // Makes sure the values come from the booking being released, even if the cursor of the
        // source has moved since.
        if (!xbToBeRelease.isEmpty()) xSource.gotoBookmark(xbToBeRelease.toLongLong());
        for (const QString &name : fields) {
            progress.StepIt();
            plat::Field *to = xDestination.findField(name);
            const QString upper = name.toUpper();
            // Names are compared in capitals, so the spelling in the table does not matter. The
            // two columns named here are deliberately not assigned, even though the history may
            // have them.
            if (!to || upper == u"CONFINMENTDAYS" || upper == u"FULLNAME") continue;
            // NAMERELEAS and ACCOUNT get fixed values in the history, whatever the current booking
            // holds.
            if (upper == u"NAMERELEAS") to->setValue(true);
            else if (upper == u"ACCOUNT") to->setValue(false);
            else to->setValue(xSource.value(name));
        }
        xDestination.post();
        progress.Close();
    } catch (...) {
        // The appended row must not stay pending in the history dataset. The error then goes on,
        // because the release has to fail with the copy.
        if (xDestination.isEditing()) xDestination.cancel();
        throw;
    }
}

// Marks each issued item of the booking that is still out as returned. Items already marked are
// passed over without a write, so a second run changes nothing. A booking with no issued items
// gives true.
bool TdtmHoldmark::ReturnIssuedPropertyOnInmateRelease(const QString &Bookno)
{
    try {
        ReopenWithParam(*qryHMIssuedProp, QStringLiteral("BOOKNO"), Bookno);
        for (qryHMIssuedProp->first(); !qryHMIssuedProp->eof(); qryHMIssuedProp->next()) {
            if (qryHMIssuedProp->fieldByName(QStringLiteral("Returned")).asBoolean()) continue;
            // Each item is posted before the next one is visited. When one of them fails, the loop
            // ends there and false makes ReleaseInmate give up the whole release.
            qryHMIssuedProp->edit();
            qryHMIssuedProp->fieldByName(QStringLiteral("Returned")).setValue(true);
            qryHMIssuedProp->post();
        }
        return true;
    } catch (const std::exception &e) {
        // The failed edit has to be cancelled before the query is closed, otherwise the change
        // would still be pending.
        if (qryHMIssuedProp->isEditing()) qryHMIssuedProp->cancel();
        qryHMIssuedProp->close();
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" Error On:TdtmHoldmark.ReturnIssuedPropertyOnInmateRelease")));
        return false;
    }
}

// True as soon as one case of the booking is sealed. There is no handler here, so a failed read
// reaches the caller and is not mistaken for "no sealed cases".
bool TdtmHoldmark::InmateHasSealedCases(const QString &bookingNumber)
{
    return dbJAIL->scalar(QStringLiteral("SELECT COUNT(CASENO) FROM HMCASE WHERE SEAL = 1 AND BOOKNO = :bookNo"),
                          {{QStringLiteral("bookNo"), bookingNumber}})
               .toInt() > 0;
}

// Reads the warrant flag of the person; an unknown number gives false. With TCheckFailure::Raise a
// failed read is thrown on, otherwise it is shown and answered with false. A caller that must tell
// "no" from "not known" has to pass Raise.
bool TdtmHoldmark::InmateHasWarrants(const QString &sMNINo, TCheckFailure OnFailure)
{
    try {
        const plat::Session::Rows rows =
            dbJAIL->session().fetchAll(QStringLiteral("SELECT WARACT FROM MNI WHERE VORNID = ?"), {sMNINo});
        return !rows.rows.isEmpty() && rows.rows.at(0).value(0).toInt() != 0;
    } catch (const std::exception &e) {
        if (OnFailure == TCheckFailure::Raise) throw;
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.InmateHasWarrants")));
        return false;
    }
}

// True when at least one case of the booking in hand that is not cancelled is marked BONDNONE.
// OnFailure chooses between passing a read error on and showing it.
bool TdtmHoldmark::AnyCaseNoBond(TCheckFailure OnFailure)
{
    try {
        return dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE BOOKNO = :B AND CANCEL = 0 AND BONDNONE = 1"),
                              {{QStringLiteral("B"), xsHMNO.trimmed()}})
                   .toInt() > 0;
    } catch (const std::exception &e) {
        if (OnFailure == TCheckFailure::Raise) throw;
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On: TdtmHoldmark.AnyCaseNoBond")));
        // A release check that could not read the cases must not let the inmate go.
        return true;
    }
}

// Number of days between booking and release, taken from the BookDate and RelDate of the current
// row in stable and not from the two arguments. For an inmate not yet released, today at midnight
// takes the place of the release date.
int TdtmHoldmark::GetDaysServe(const QDateTime &, const QDateTime &, plat::Dataset &stable)
{
    // While the row is being edited its dates may be incomplete, so no count is given. Zero
    // therefore also stands for "not known", as it does for a missing booking date.
    if (stable.isEditing()) return 0;
    const plat::Field &bookDate = stable.fieldByName(QStringLiteral("BookDate"));
    if (bookDate.isNull()) return 0;
    const plat::Field &relDate = stable.fieldByName(QStringLiteral("RelDate"));
    const QDateTime until = relDate.isNull() ? QDateTime(plat::Clock::current().today(), QTime(0, 0)) : relDate.asDateTime();
    // The absolute value keeps the result from going negative when the booking date lies after the
    // end date, for example with a booking dated tomorrow.
    return int(qAbs(RoundedDayDifference(until, bookDate.asDateTime())));
}

// Counts a person's bookings: the history alone, or the view that the AllBookings case reads. The
// caller picks a case and the number is bound as a parameter, so no text from outside becomes part
// of the statement. Errors are left to the caller.
int TdtmHoldmark::GetTimesInJail(TTimesInJail sSQLStatement, const QString &sMNINo)
{
    // Only statements of this module run here, never text from a caller.
    QString sql;
    switch (sSQLStatement) {
    case TTimesInJail::ReleasedBookings:
        sql = QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE VORNID = :MNINO");
        break;
    case TTimesInJail::AllBookings:
        sql = QStringLiteral("SELECT COUNT(*) FROM Holdmark_HMHisto_View WHERE VORNID = :MNINO");
        break;
    }
    // The same query object serves both statements, so the former result is closed before the text
    // and its parameter are replaced.
    qryGetTimesInJail->close();
    qryGetTimesInJail->setSql(sql);
    qryGetTimesInJail->params().set(QStringLiteral("MNINO"), sMNINo);
    qryGetTimesInJail->open();
    return qryGetTimesInJail->isEmpty() ? 0 : int(qryGetTimesInJail->field(0).asInteger());
}

// Opens the two lists only where they are closed, so a list already in use keeps its rows and
// position. They open with the parameters they hold at that moment, which must therefore be set
// beforehand.
void TdtmHoldmark::TurnOnHMQueries()
{
    if (!qryInmatesCharges->isActive()) qryInmatesCharges->open();
    if (!qryPrevBookings->isActive()) qryPrevBookings->open();
}
