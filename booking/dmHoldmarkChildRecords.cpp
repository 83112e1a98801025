// Adding and deleting the child records of the booking in hand: cases with
// their charges, dispositions and victims, medical screenings, property,
// movements and visitor-list rows (events are in dmHoldmarkEvents.cpp).
#include "booking/dmHoldmark.h"
#include "booking/dmHoldmarkChildRecordsInternal.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmJailGetNextNumber.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

using namespace hmsupport;
using namespace childrec;

// --------------------------------------------------------------- helpers

TdtmJailGetNextNumber &TdtmHoldmark::NextNumbers()
{
    // The number source is created at first use and kept for later calls, so callers can use the
    // reference without a null check.
    if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(this);
    return *dtmJailGetNextNumber;
}

// Opens a closed dataset with the given parameters. One that is already open is not reread and
// keeps the parameters it has. Several names are joined by semicolons, with the values in a list
// in the same order, such as "BookNo;CaseNo" with the two numbers.
void TdtmHoldmark::EnsureOpen(plat::Dataset &DataSet, const QString &ParamNames, const QVariant &Values)
{
    if (!DataSet.isActive()) ReopenWithParam(DataSet, ParamNames, Values);
}

void TdtmHoldmark::SetText(plat::Dataset &DataSet, const QString &Field, const QString &Value)
{
    // Cuts text to the column's width so that an overlong value is shortened before it is stored.
    // With a width of 10, a name of 14 characters keeps its first 10. A width of 0 or less sets no
    // limit.
    const int length = DataSet.columnLength(Field);
    DataSet.fieldByName(Field).setValue(length > 0 ? Value.left(length) : Value);
}

// --------------------------------------------------------------- cases and charges

bool TdtmHoldmark::AddCaseRec()
{
    // Starts a new case row and returns with it still unposted, so the user can fill in the rest.
    // The row is written later, and InsertNewCase draws the number again at that point; the one
    // set here is provisional.
    try {
        if (!confirmAdd(QStringLiteral("CASE"))) return false;
        EnsureOpen(*qryCases, QStringLiteral("BookNo"), xsHMNO);
        int caseInt = 0;
        // Returns the number as text and fills caseInt with its integer part; both go into the row
        // and must come from the same draw.
        xsHMCASENO = NextNumbers().HMGetNextCaseNo(xsHMNO, caseInt);
        qryCases->append();
        auto set = [this](const char *field, const QVariant &value) { qryCases->fieldByName(QLatin1String(field)).setValue(value); };
        set("CASENO", xsHMCASENO);
        set("CASEInt", caseInt);
        set("VORNID", xsHMMNINO);
        set("BOOKNO", xsHMNO);
        // The officer's name is looked up and may be longer than the column, hence SetText.
        // Without the access module the field is left blank.
        SetText(*qryCases, QStringLiteral("ADDBY"), dtmAccess ? dtmAccess->GetLoginOFFNAME(xsHMUserName) : QString());
        set("ADDBYNO", LoginPerNo(xsHMUserName));
        set("TransmitStatusKey", 1);
        // One key serves as both UNIQUEKEY and CASEID. InsertNewCase and DeleteCaseRecord use
        // UNIQUEKEY to link the case to its first-appearance movement.
        const QString key = GetUniqueID();
        set("UNIQUEKEY", key);
        set("CASEID", key);
        return true;
    } catch (const std::exception &e) {
        // Removes the half-filled row from the list. An abort ends without a message; other errors
        // are shown.
        cancelQuietly(qryCases);
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On Procedure: TdtmHoldmark.AddCaseRec")));
        return false;
    }
}

// Destination text of the movement that InsertNewCase creates by itself.
const QString TdtmHoldmark::kFirstAppearanceDest =
    QStringLiteral("First Appearance Automatic Entry (Complete Schedule When Info Available)");

// Stores a new case, its log entry and, where needed, a first-appearance movement as one unit: an
// exception on the way means the commit is not reached. Write is the caller's own storing of the
// row and runs inside this transaction.
void TdtmHoldmark::InsertNewCase(plat::Dataset &Cases, const std::function<void()> &Write)
{
    plat::Transaction transaction(*dbJAIL);
    const QString bookNo = Cases.fieldByName(QStringLiteral("BOOKNO")).asString();
    const QString person = Cases.fieldByName(QStringLiteral("VORNID")).asString();
    const QString caseKey = Cases.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    QString caseNo;
    // The callback may run again when the number was taken by another workstation, so drawing the
    // number, putting it into the row and writing the row belong together inside it. caseNo then
    // holds the number of the attempt that succeeded.
    StoreUnderNextNumber(*dbJAIL, [&] {
        int caseInt = 0;
        caseNo = NextNumbers().HMGetNextCaseNo(bookNo, caseInt);
        Cases.fieldByName(QStringLiteral("CASENO")).setValue(caseNo);
        Cases.fieldByName(QStringLiteral("CASEInt")).setValue(caseInt);
        Write();
    });
    // Logged after the case is stored, so that the entry carries the final number, and inside the
    // transaction, so that it is committed along with the case.
    WriteHoldmarkTransLogInTransaction(bookNo, person, caseNo, QStringLiteral("Add Case Record"), QStringLiteral("HMCASE"), etAdd);
    // One pending first-appearance move per booking, linked to the case that made it.
    const int pending = dbJAIL
                            ->scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = :B AND FIRSTAPPEAR = 1 AND COMPLETE = 0 "
                                                    "AND CANCELED = 0"),
                                     {{QStringLiteral("B"), bookNo}})
                            .toInt();
    // The first case of a booking finds 0 and creates the movement; a second one finds 1 and adds
    // none. Once SetPendingInmMovesDone has completed that movement, the count is 0 again and the
    // next case creates a new one.
    if (pending == 0) {
        // The booking row comes from the table currently in use, or from tblHoldmark when none is
        // set.
        const plat::Dataset *booking = xsJailTableInUse ? xsJailTableInUse.data() : tblHoldmark;
        const auto bookingValue = [booking](const char *field) {
            // A closed or empty booking table, or one without the field, yields an empty value
            // instead of an error, so SSN and AGE may be missing without stopping the insert.
            const plat::Field *f = booking && booking->isActive() && !booking->isEmpty() ? booking->findField(QLatin1String(field)) : nullptr;
            return f ? f->value() : QVariant();
        };
        const QVariant employeeKey =
            dbJAIL->scalar(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = :P"), {{QStringLiteral("P"), LoginPerNo(xsHMUserName)}});
        // Read once so that DATE and TIME describe the same moment. At 14:35 on 5 March, DATE gets
        // 5 March at midnight and TIME gets 14:35 on the fixed day used for plain times.
        const QDateTime now = plat::Clock::current().now();
        // Drawn outside the callback, since another attempt needs a new movement number but can
        // keep its key.
        const QString moveKey = GetUniqueID();
        StoreUnderNextNumber(*dbJAIL, [&] {
            int moveInt = 0;
            // The movement number is counted per booking and is separate from the case number
            // drawn above.
            const QString moveNo = NextNumbers().HMGetNextMoveNo(bookNo, moveInt);
            dbJAIL->exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, DATE, TIME, FACICODE, FACILITY, MOVELINK, SSN, "
                                        "APPROX_AGE, DEST, CANCELED, FIRSTAPPEAR, TRANSREQ, COMPLETE, MOVETYPE, RELEASED, CreatedByFKey, "
                                        "UNIQUEKEY) VALUES (:BOOKNO, :VORNID, :MOVENO, :MOVEINT, :DATE, :TIME, :FACICODE, :FACILITY, "
                                        ":MOVELINK, :SSN, :AGE, :DEST, 0, 1, 1, 0, 'F', 0, :CREATEDBY, :UNIQUEKEY)"),
                         {{QStringLiteral("BOOKNO"), bookNo},
                          {QStringLiteral("VORNID"), person},
                          {QStringLiteral("MOVENO"), moveNo},
                          {QStringLiteral("MOVEINT"), moveInt},
                          {QStringLiteral("DATE"), QDateTime(now.date(), QTime(0, 0))},
                          {QStringLiteral("TIME"), QDateTime(plat::Values::timeOnlyDay(), now.time())},
                          {QStringLiteral("FACICODE"), xsFacilityID},
                          {QStringLiteral("FACILITY"), xsFacilityDesc.left(45)},
                          {QStringLiteral("MOVELINK"), caseKey},
                          {QStringLiteral("SSN"), bookingValue("SSN")},
                          {QStringLiteral("AGE"), bookingValue("AGE")},
                          {QStringLiteral("DEST"), kFirstAppearanceDest},
                          {QStringLiteral("CREATEDBY"), employeeKey.isNull() ? QVariant(QMetaType::fromType<QString>()) : employeeKey},
                          {QStringLiteral("UNIQUEKEY"), moveKey}});
        });
    }
    transaction.commit();
    // Set after the commit, so the module's current case number names a case that is really
    // stored.
    xsHMCASENO = caseNo;
}

// True when charges of the current case must not be changed. An empty case list counts as closed
// too. The text for the user is returned in sMessage and not shown here.
bool TdtmHoldmark::CaseCloseOrCancel(QString &sMessage)
{
    try {
        // Open means ACTIVE set and CANCEL not set, so a case carrying both flags is still treated
        // as closed.
        const bool closed = isEmptyList(qryCases) || qryCases->fieldByName(QStringLiteral("CANCEL")).asBoolean() ||
                            !qryCases->fieldByName(QStringLiteral("ACTIVE")).asBoolean();
        if (closed)
            sMessage = QStringLiteral("A change can't be made to a canceled, closed or dismissed case. To do so, contact \r\n"
                                      "your Supervisor.");
        return closed;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.CaseCloseOrCancel")));
        // When the state cannot be read, the change is refused. sMessage stays as the caller
        // passed it, so AddCharges and DeleteCharges, which start with an empty text, show no
        // second warning.
        return true;
    }
}

// Starts an unposted charge row for the current case; the user completes it and it is posted
// later.
bool TdtmHoldmark::AddCharges()
{
    try {
        QString refusal;
        if (CaseCloseOrCancel(refusal)) {
            if (!refusal.isEmpty()) plat::Prompt::current().warning(refusal);
            return false;
        }
        if (!confirmAdd(QStringLiteral("CHARGE"))) return false;
        // The current case becomes the module's case in hand, and the charge list and the new
        // number are both tied to it.
        xsHMCASENO = qryCases->fieldByName(QStringLiteral("CASENO")).asString();
        const QString bookNo = qryCases->fieldByName(QStringLiteral("BOOKNO")).asString();
        // The charge list must be open before a row can be appended. If it is already open it
        // should belong to this case, because EnsureOpen does not reread it.
        EnsureOpen(*qryCharges, QStringLiteral("BookNo;CaseNo"), QVariantList{bookNo, xsHMCASENO});
        int chargeInt = 0;
        xsHMCHARGENO = NextNumbers().HMGetNextChargeNo(bookNo, xsHMCASENO, chargeInt);
        // The default for PublicRecord comes from the shared settings and is true when the
        // setting, or the settings module itself, is absent.
        const bool makePublic =
            dtmSharedINI ? dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QStringLiteral("DefaultMakeRecordPublic"), true) : true;
        qryCharges->append();
        auto set = [this](const char *field, const QVariant &value) { qryCharges->fieldByName(QLatin1String(field)).setValue(value); };
        set("CHARGENO", xsHMCHARGENO);
        set("CHARGEInt", chargeInt);
        set("CASENO", xsHMCASENO);
        set("BOOKNO", xsHMNO);
        set("VORNID", xsHMMNINO);
        set("DV", false);
        set("HC", false);
        set("PublicRecord", makePublic);
        return true;
    } catch (const std::exception &e) {
        cancelQuietly(qryCharges);
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.AddCharges")));
        return false;
    }
}

// Deletes the charge row the list stands on. The state of the case is checked before the list is,
// so a closed case is refused even when it has no charges.
bool TdtmHoldmark::DeleteCharges()
{
    try {
        QString refusal;
        if (CaseCloseOrCancel(refusal)) {
            if (!refusal.isEmpty()) plat::Prompt::current().warning(refusal);
            return false;
        }
        if (isEmptyList(qryCharges)) {
            plat::Prompt::current().warning(kNoRecordsToDelete);
            return false;
        }
        if (!plat::Prompt::current().confirm(QStringLiteral("Delete Charge Record: ") +
                                             qryCharges->fieldByName(QStringLiteral("CHARGENO")).asString() +
                                             QStringLiteral(" from Inmate Booking Record: ") + xsHMNO + QStringLiteral("?")))
            return false;
        qryCharges->remove();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.DeleteCharges")));
        return false;
    }
}

void TdtmHoldmark::DeleteCaseVictims(const QString &sBookno, const QString &sCaseno)
{
    // Takes the SQL text from the query object but executes it on dbJAIL, so that the deletion
    // belongs to the transaction DeleteCaseRecord has open there. The query object itself is not
    // run.
    dbJAIL->exec(qryDeleteCaseVictims->sql(), {{QStringLiteral("BOOKNO"), sBookno}, {QStringLiteral("CASENO"), sCaseno}});
}

void TdtmHoldmark::DeleteCaseCharges(const QString &sBookno, const QString &sCaseno)
{
    // Runs on dbJAIL for the same reason as the victims' deletion, with the same pair of booking
    // and case number.
    dbJAIL->exec(qryDeleteCaseCharges->sql(), {{QStringLiteral("BOOKNO"), sBookno}, {QStringLiteral("CASENO"), sCaseno}});
}

// Deletes a case with its charges, victims, dispositions and linked movements. The order is
// checks, questions, one transaction, then refreshing the lists. False means that the user
// declined, a check refused or an error was shown.
bool TdtmHoldmark::DeleteCaseRecord(const QString &sBookno, const QString &sCaseNo)
{
    try {
        if (isEmptyList(qryCases)) {
            notice(kNoRecordsToDelete);
            return false;
        }
        // The sentence has to go first, so a CaseGroup other than 0 refuses the deletion before
        // the user is asked anything.
        if (qryCases->fieldByName(QStringLiteral("CaseGroup")).asInteger() != 0) {
            plat::Prompt::current().information(
                QStringLiteral("This Case has a Sentence.\r\nYou must delete the Sentence before deleting the Case."));
            return false;
        }
        const plat::ParamList ofCase{{QStringLiteral("BOOKNO"), sBookno}, {QStringLiteral("CASENO"), sCaseNo}};
        // Asked of the database, because the open charge list may belong to another case. A case
        // with charges leads to three questions, one without to two.
        const bool hasCharges =
            dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE BOOKNO = :BOOKNO AND CASENO = :CASENO"), ofCase).toInt() > 0;
        // Every question before anything is deleted.
        if (hasCharges && !warnYesNo(QStringLiteral("Deleting this case will remove all associated charges, dispositions and victims. "
                                                    "Are you sure you want to continue?"),
                                     plat::Button::No))
            return false;
        if (!warnYesNo(QStringLiteral("Delete Case: ") + sCaseNo + QStringLiteral(" from Inmate Booking Record: ") + xsHMNO +
                       QStringLiteral("?")))
            return false;
        if (!warnYesNo(QStringLiteral("Delete Case: ") + sCaseNo + QStringLiteral("?  Are you sure?"))) return false;

        // The case named, whichever row the list stands on.
        const QVariant caseKey =
            dbJAIL->scalar(QStringLiteral("SELECT UNIQUEKEY FROM HMCASE WHERE BOOKNO = :BOOKNO AND CASENO = :CASENO"), ofCase);
        // A lookup without a row gives a null or invalid value. The exception is caught below and
        // shown, before a transaction has been opened.
        if (caseKey.isNull() || !caseKey.isValid()) throw EHoldmarkError(QStringLiteral("Case %1 is not on file.").arg(sCaseNo));
        {
            plat::Transaction transaction(*dbJAIL);
            DeleteCaseCharges(sBookno, sCaseNo);
            DeleteCaseVictims(sBookno, sCaseNo);
            // The keys are read in full before the first deletion, since they are needed
            // afterwards to find the movements that point to the dispositions.
            const plat::Session::Rows dispositions = dbJAIL->session().fetchAll(
                QStringLiteral("SELECT UNIQUEKEY FROM HMDISPO WHERE BOOKNO = ? AND CASENO = ?"), {sBookno, sCaseNo});
            for (const QList<QVariant> &row : dispositions.rows) {
                dbJAIL->exec(QStringLiteral("DELETE FROM HMDISPO WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), row.value(0)}});
                // MOVELINK holds the key of the record a movement was made for, here the
                // disposition's. WriteDispositionMove sets it that way.
                dbJAIL->exec(qryDeleteDispo_Movement_Link->sql(), {{QStringLiteral("MOVELINK"), row.value(0)}});
            }
            // The same statement with the case's key removes the first-appearance movement that
            // InsertNewCase linked to this case.
            dbJAIL->exec(qryDeleteDispo_Movement_Link->sql(), {{QStringLiteral("MOVELINK"), caseKey}});
            dbJAIL->exec(QStringLiteral("DELETE FROM HMCASE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), caseKey}});
            transaction.commit();
        }
        // These five lists may show rows that are now gone, so they are reread after the commit.
        for (plat::Dataset *ds : {static_cast<plat::Dataset *>(qryCases), static_cast<plat::Dataset *>(qryCharges),
                                  static_cast<plat::Dataset *>(qryHMDispo), static_cast<plat::Dataset *>(qryVictims),
                                  static_cast<plat::Dataset *>(qryHMMove)})
            refreshQuietly(ds);
        // The deleted case may have been the last open one, so the booking's pending flag is
        // worked out again.
        CheckIfCasesPending();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.DeleteCaserec")));
        return false;
    }
}

// Counts the open cases of the booking in hand and also stores the answer through
// SetInmateCasePendingFlag. It is therefore not a mere query: calling it writes the flag, whether
// the result is true or false.
bool TdtmHoldmark::CheckIfCasesPending(TCheckFailure OnFailure)
{
    try {
        qryGeneric->close();
        // qryGeneric is shared, so it is first pointed at the connection the booking table uses.
        qryGeneric->setConnection(tblHoldmark->connection());
        qryGeneric->setSql(QStringLiteral("SELECT COUNT(BOOKNO) AS Expr FROM HMCASE WHERE BOOKNO = :BOOKNO AND ACTIVE = 1 AND CANCEL = 0"));
        qryGeneric->params().set(QStringLiteral("BOOKNO"), xsHMNO);
        qryGeneric->open();
        // COUNT returns a row even when no case matches, so field 0 can be read without testing
        // for an empty result. One open and two closed cases give 1, which means pending.
        const bool pending = qryGeneric->field(0).asInteger() > 0;
        qryGeneric->close();
        SetInmateCasePendingFlag(pending, xsHMMNINO, xsHMNO);
        return pending;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        // With Raise the caller must handle the failure. Otherwise false is returned after the
        // warning, and if the count itself failed the stored flag has not been touched.
        if (OnFailure == TCheckFailure::Raise) throw;
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On: TdtmHoldmark.CheckIfCasesPending")));
        return false;
    }
}

// --------------------------------------------------------------- dispositions and movements

bool TdtmHoldmark::DeleteDispo()
{
    // Deletes the current disposition and the movements linked to it after two questions. Unlike
    // the case and charge deletions, this method lets database errors out to its caller.
    if (isEmptyList(qryHMDispo)) {
        plat::Prompt::current().warning(QStringLiteral("There is no disposition to delete."));
        return false;
    }
    if (!warnYesNo(QStringLiteral("Delete Disposition: ") + qryHMDispo->fieldByName(QStringLiteral("DISPODESC")).asString() +
                   QStringLiteral(" from the list?")))
        return false;
    if (!warnYesNo(QStringLiteral("Are you sure?"))) return false;
    // The key is taken before the deletion, because both statements and the movement link depend
    // on it.
    const QVariant key = qryHMDispo->value(QStringLiteral("UNIQUEKEY"));
    try {
        plat::Transaction transaction(*dbJAIL);
        dbJAIL->exec(QStringLiteral("DELETE FROM HMDISPO WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}});
        dbJAIL->exec(qryDeleteDispo_Movement_Link->sql(), {{QStringLiteral("MOVELINK"), key}});
        transaction.commit();
    } catch (...) {
        // The list is reread on failure as well, so it shows what the database holds; the error
        // then goes on.
        refreshQuietly(qryHMDispo);
        throw;
    }
    refreshQuietly(qryHMDispo);
    refreshQuietly(qryHMMove);
    return true;
}

// Finds the facility for a disposition movement and returns it through the two reference
// parameters. It may open a dialog, so AddDispositionMove calls it before starting its
// transaction. False means the user chose none.
bool TdtmHoldmark::DispositionMoveFacility(QVariant &FaciCode, QVariant &Facility)
{
    // A booking that has a facility supplies it directly, without a dialog.
    plat::Dataset *booking = xsJailTableInUse ? xsJailTableInUse.data() : tblHoldmark;
    if (!booking->fieldByName(QStringLiteral("FACILITY")).isNull()) {
        FaciCode = booking->value(QStringLiteral("FACICODE"));
        Facility = booking->value(QStringLiteral("FACILITY"));
        return true;
    }
    if (!dtmJAILCFG) throw EHoldmarkError(QStringLiteral("The jail configuration is not open."));
    plat::Dataset &facilities = *dtmJAILCFG->tblCFGFACI;
    plat::Prompt::current().warning(QStringLiteral("This inmate has not been assigned to a facility.  Please select one."));
    // Repeats until a usable facility is chosen or the dialog is cancelled.
    for (;;) {
        if (!facilities.isActive()) facilities.open();
        const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(facilities, dtmJAILCFG->dlstSelectFaci);
        // No facility, no movement.
        if (!chosen.accepted) return false;
        // If several rows were marked, the last one is used. If none was, the row the table stands
        // on is taken.
        if (!chosen.selected.isEmpty()) facilities.gotoBookmark(chosen.selected.last());
        const QString code = facilities.isEmpty() ? QString() : facilities.fieldByName(QStringLiteral("FACILITYID")).asString().trimmed();
        const QString name = facilities.isEmpty() ? QString() : facilities.fieldByName(QStringLiteral("FACILITYDESC")).asString().trimmed();
        // Code and name are both required after trimming, so a facility whose name is just spaces
        // leads to the dialog again.
        if (!code.isEmpty() && !name.isEmpty()) {
            FaciCode = code;
            Facility = name;
            // The choice is also put into the booking row, which is left in edit state; posting it
            // is up to the booking's own save.
            if (!booking->isEditing()) booking->edit();
            booking->fieldByName(QStringLiteral("FACICODE")).setValue(code);
            booking->fieldByName(QStringLiteral("FACILITY")).setValue(name);
            return true;
        }
        plat::Prompt::current().information(QStringLiteral("Select a facility."));
    }
}

void TdtmHoldmark::WriteDispositionMove(const QString &sBookNo, const QString &sMNINo, const QVariant &FaciCode, const QVariant &Facility)
{
    // A movement without its disposition would be an orphan, so the caller must have opened the
    // transaction that covers both. Nothing is committed here.
    if (!dbJAIL->inTransaction())
        throw EHoldmarkError(QStringLiteral("A disposition move is written only inside the disposition's transaction."));
    // The dataset is opened if needed and closed again on both ways out, so later users have to
    // reopen it.
    EnsureOpen(*qryHMMove, QStringLiteral("BOOKNO"), sBookNo);
    plat::Dataset *booking = xsJailTableInUse ? xsJailTableInUse.data() : tblHoldmark;
    // The employee key of the officer signed in.
    const QVariant employeeKey =
        dbJAIL->session()
            .fetchAll(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = ?"), {LoginPerNo(xsHMUserName)})
            .rows.value(0)
            .value(0);
    try {
        qryHMMove->append();
        auto set = [this](const char *field, const QVariant &value) { qryHMMove->fieldByName(QLatin1String(field)).setValue(value); };
        set("BOOKNO", sBookNo);
        set("VORNID", sMNINo);
        set("DATE", today());
        set("TIME", timeOfDay());
        const bool onDisposition = qryHMDispo->isActive() && !qryHMDispo->isEmpty();
        // The schedule is filled in when the current disposition has a next day. Otherwise the two
        // schedule fields are not set.
        if (onDisposition && !qryHMDispo->fieldByName(QStringLiteral("NEXTDISPODAY")).isNull()) {
            set("SCHMOVDATE", qryHMDispo->value(QStringLiteral("NEXTDISPODAY")));
            set("SCHMOVTIME", qryHMDispo->value(QStringLiteral("NEXTDISPOTIME")));
        }
        bool ageIsNumber = false;
        // AGE is read as text and must be a whole number: " 34 " gives 34, while "34 yrs" does not
        // convert and APPROX_AGE is left unset.
        const int age = booking->fieldByName(QStringLiteral("AGE")).asString().trimmed().toInt(&ageIsNumber);
        if (ageIsNumber) set("APPROX_AGE", age);
        set("DEST", QStringLiteral("Disposition Move"));
        // The disposition's key goes into two columns with different uses: DeleteDispo removes
        // movements through MOVELINK, and UpdateDispositionMove finds them through FK_DISPO. Both
        // are needed for the movement to follow its disposition.
        if (onDisposition) {
            set("COMMENTS", qryHMDispo->value(QStringLiteral("DISPOCOMMENTS")));
            set("MOVELINK", qryHMDispo->value(QStringLiteral("UNIQUEKEY")));
            set("FK_DISPO", qryHMDispo->value(QStringLiteral("UNIQUEKEY")));
        }
        set("COURT", QStringLiteral("NONE"));
        set("MOVETYPE", QStringLiteral("D"));
        set("CreatedByFKey", employeeKey);
        set("FACILITY", Facility);
        set("FACICODE", FaciCode);
        // Has to come before the post, as it sets FIRSTAPPEAR and the remaining flags on the new
        // row.
        SetMoveLogicals();
        // The number is drawn here, inside the write's transaction, and again
        // when another workstation stored it meanwhile.
        StoreUnderNextNumber(*dbJAIL, [this, &sBookNo] {
            int moveInt = 0;
            qryHMMove->fieldByName(QStringLiteral("MOVENO")).setValue(NextNumbers().HMGetNextMoveNo(sBookNo, moveInt));
            qryHMMove->fieldByName(QStringLiteral("MOVEInt")).setValue(moveInt);
            // The post is part of the callback because storing the row is what reveals a number
            // that is already taken.
            qryHMMove->post();
        });
    } catch (...) {
        // The unfinished row is dropped before the dataset is closed. The error is passed on so
        // that the caller does not commit.
        cancelQuietly(qryHMMove);
        closeQuietly(qryHMMove);
        throw;
    }
    qryHMMove->close();
}

// Writes a movement for the current disposition in a transaction of its own. Code that already has
// a transaction open should call DispositionMoveFacility beforehand and then WriteDispositionMove
// directly.
bool TdtmHoldmark::AddDispositionMove(const QString &sBookNo, const QString &sMNINo)
{
    try {
        QVariant faciCode, facility;
        // Cancelling the facility dialog ends here, before anything has been written.
        if (!DispositionMoveFacility(faciCode, facility)) return false;
        plat::Transaction transaction(*dbJAIL);
        WriteDispositionMove(sBookNo, sMNINo, faciCode, facility);
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        // An abort is taken as already dealt with and shows nothing; the result is false either
        // way.
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.AddDispositionMove")));
        return false;
    }
}

// Deletes the movement the list stands on after one question. A disposition or case it was linked
// to is not touched.
bool TdtmHoldmark::DeleteTransportationRec()
{
    try {
        if (isEmptyList(qryHMMove)) {
            plat::Prompt::current().warning(kNoRecordsToDelete);
            return false;
        }
        if (!plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to delete the selected Movement \r\nRecord?")))
            return false;
        qryHMMove->remove();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.DeleteTransportationRec")));
        return false;
    }
}

bool TdtmHoldmark::SetPendingInmMovesDone(const QString &sHMNO, const QString &sMNINO)
{
    // The booking number alone selects the movements; the person number does not take part.
    Q_UNUSED(sMNINO)
    try {
        // Only the pending ones: a cancelled first appearance stays cancelled.
        dbJAIL->exec(QStringLiteral("UPDATE HMMOVE SET COMPLETE = :COMPLETE, CANCELED = :CANCELED WHERE BOOKNO = :BOOKNO "
                                    "AND FirstAppear = 1 AND COMPLETE = 0 AND CANCELED = 0"),
                     {{QStringLiteral("COMPLETE"), 1}, {QStringLiteral("CANCELED"), 0}, {QStringLiteral("BOOKNO"), sHMNO}});
        // True means the statement ran, including when no row matched. Completed rows no longer
        // count as pending in InsertNewCase.
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure: TdtmHoldmark.SetPendingInmMovesDone")));
        return false;
    }
}

// --------------------------------------------------------------- medical screenings

bool TdtmHoldmark::AddMedScreeningRec()
{
    // Starts an unposted screening row, in the same steps as a case: question, open list, number,
    // append, defaults.
    try {
        if (!confirmAdd(QStringLiteral("MEDICAL"))) return false;
        EnsureOpen(*qryMedical, QStringLiteral("BookNo"), xsHMNO);
        int medicalInt = 0;
        xsHMMEDNO = NextNumbers().HMGetNextMedicalNo(xsHMNO, medicalInt);
        qryMedical->append();
        auto set = [this](const char *field, const QVariant &value) { qryMedical->fieldByName(QLatin1String(field)).setValue(value); };
        set("MEDICALNO", xsHMMEDNO);
        set("MEDICALInt", medicalInt);
        set("BOOKNO", xsHMNO);
        set("VORNID", xsHMMNINO);
        set("RPTDATE", today());
        set("RPTTIME", timeOfDay());
        // Sets the screening's flags after the append, since they need the new row to write to.
        SetMedLogicals();
        return true;
    } catch (const std::exception &e) {
        // Drops the row if it was already appended, so the list is not left in insert state.
        cancelQuietly(qryMedical);
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On Procedure: TdtmHoldmark.AddMedScreeningRec")));
        return false;
    }
}

// Deletes the current screening after one question. Nothing else is removed with it.
bool TdtmHoldmark::DeleteMedScreeningRec()
{
    try {
        if (isEmptyList(qryMedical)) {
            plat::Prompt::current().information(kNoRecordsToDelete);
            return false;
        }
        if (!plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to delete selected Medical Screening \r\nRecord ?")))
            return false;
        qryMedical->remove();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.DeleteMedScreeningRec")));
        return false;
    }
}

// --------------------------------------------------------------- property

bool TdtmHoldmark::AddPropertyRec()
{
    try {
        // An unfinished property row is dropped before the question is asked, so its unposted
        // changes are gone even if the user then answers No.
        cancelQuietly(qryProperty);
        if (!confirmAdd(QStringLiteral("PROPERTY"))) return false;
        EnsureOpen(*qryProperty, QStringLiteral("BOOKNO"), xsHMNO);
        int propertyInt = 0;
        // The number is also kept in xsPROPERTYNO, which AddPropItems writes into the items of
        // this record.
        xsPROPERTYNO = NextNumbers().HMGetNextPropertyNo(xsHMNO, propertyInt);
        qryProperty->append();
        auto set = [this](const char *field, const QVariant &value) { qryProperty->fieldByName(QLatin1String(field)).setValue(value); };
        set("PROPERTYNO", xsPROPERTYNO);
        set("PROPERTYInt", propertyInt);
        set("BOOKNO", xsHMNO);
        set("VORNID", xsHMMNINO);
        set("RECDATE", today());
        set("RECTIME", timeOfDay());
        return true;
    } catch (const std::exception &e) {
        // Undoes the append on failure, as the other methods that add records do.
        cancelQuietly(qryProperty);
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.AddPropertyRec")));
        return false;
    }
}

// Starts an unposted item under the current property record. ShowMessage false skips the question,
// for callers that add items without asking.
bool TdtmHoldmark::AddPropItems(bool ShowMessage)
{
    try {
        if (ShowMessage &&
            plat::Prompt::current().message(plat::MessageKind::Information, QStringLiteral("Add new PROPERTY ITEM record?"),
                                            {plat::Button::Yes, plat::Button::No}, plat::Button::Yes) != plat::Button::Yes)
            return false;
        // The parent record is stored first, so an item is not added to a property record that
        // exists only on screen.
        if (qryProperty->isEditing()) qryProperty->post();
        const QString bookNo = qryProperty->fieldByName(QStringLiteral("BOOKNO")).asString();
        const QString propertyNo = qryProperty->fieldByName(QStringLiteral("PROPERTYNO")).asString();
        EnsureOpen(*qryPropItems, QStringLiteral("BookNo;PropertyNo"), QVariantList{bookNo, propertyNo});
        int itemInt = 0;
        // Items are numbered within their property record, so both the booking number and the
        // property number are needed for the draw.
        xsPROPITEMNO = NextNumbers().HMGetNextPropItemNo(bookNo, propertyNo, itemInt);
        qryPropItems->append();
        auto set = [this](const char *field, const QVariant &value) { qryPropItems->fieldByName(QLatin1String(field)).setValue(value); };
        set("PROPITEMNO", xsPROPITEMNO);
        set("PROPITEMInt", itemInt);
        set("PROPERTYNO", xsPROPERTYNO);
        set("BOOKNO", xsHMNO);
        set("VORNID", xsHMMNINO);
        // The container last chosen becomes the default location. Its description is cut to the
        // column's width, while the two keys are stored as they are.
        SetText(*qryPropItems, QStringLiteral("LOCATION"), xsActualContainerDesc);
        set("CONTAINERID", xiActualContainerKey);
        set("LOCKEY", xiActualLocationKey);
        set("CASHAMOUNT", QVariant::fromValue(plat::Money()));
        return true;
    } catch (const std::exception &e) {
        cancelQuietly(qryPropItems);
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" On: TdtmHoldmark.AddPropItems")));
        return false;
    }
}

// Deletes a property record that has no items and gives its storage place back. The place and the
// record change in one transaction, so the location's count cannot drift from the records.
bool TdtmHoldmark::DeletePropertyRec()
{
    try {
        if (isEmptyList(qryProperty)) {
            notice(kNoRecordsToDelete);
            return false;
        }
        const QVariant bookNo = qryProperty->value(QStringLiteral("BOOKNO"));
        const QVariant propertyNo = qryProperty->value(QStringLiteral("PROPERTYNO"));
        // The database is asked as well as the open item list: the first sees items added at other
        // workstations, the second sees rows the list already holds.
        const bool hasItems = dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMPITEMS WHERE BOOKNO = :B AND PROPERTYNO = :P"),
                                             {{QStringLiteral("B"), bookNo}, {QStringLiteral("P"), propertyNo}})
                                  .toInt() > 0;
        if (hasItems || (qryPropItems->isActive() && !qryPropItems->isEmpty())) {
            plat::Prompt::current().information(
                QStringLiteral("This property record has items related to it. You cannot delete this\rrecord until the items are deleted."));
            return false;
        }
        if (!plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to delete the selected Property \r\nRecord?")))
            return false;
        // Read before the transaction because the row is deleted by key and not through the list.
        const QVariant key = qryProperty->value(QStringLiteral("UNIQUEKEY"));
        {
            plat::Transaction transaction(*dbJAIL);
            // A record without a location key occupies no counted place. Otherwise a location with
            // ONLOC 5 and ALLOW 5 goes to 4 and, since 4 is below 5, becomes available again. A
            // location already at 0 is not matched and stays at 0.
            if (!qryProperty->fieldByName(QStringLiteral("LOCKEY")).isNull())
                // One place less, in one statement so that no other workstation's
                // count is lost, and never below empty.
                dbJAIL->exec(QStringLiteral("UPDATE CFGPROPL SET ONLOC = ONLOC - 1, "
                                            "AVAILABLE = CASE WHEN ONLOC - 1 < ALLOW THEN 1 ELSE 0 END "
                                            "WHERE LOCKEY = :LOCKEY AND LOCATIONCODE = :LOCATIONCODE AND ONLOC > 0"),
                             {{QStringLiteral("LOCKEY"), qryProperty->value(QStringLiteral("LOCKEY"))},
                              {QStringLiteral("LOCATIONCODE"), qryProperty->value(QStringLiteral("LOCATIONCODE"))}});
            dbJAIL->exec(QStringLiteral("DELETE FROM HMIPROP WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}});
            transaction.commit();
        }
        refreshQuietly(qryProperty);
        // The location table, if loaded, still shows the old count and is reread too.
        if (dtmJAILCFG) refreshQuietly(dtmJAILCFG->tblCFGPROPL);
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On : TdtmHoldmark.DeletePropertyRec")));
        return false;
    }
}

// --------------------------------------------------------------- visitor list

void TdtmHoldmark::DeleteVisitorRec()
{
    // Removes the current visitor from the list without asking, so a question to the user belongs
    // in the caller. The method returns nothing: a refusal or an error is only shown.
    try {
        if (isEmptyList(qryVisit)) {
            plat::Prompt::current().warning(kNoRecordsToDelete);
            return;
        }
        // The desk may have checked the visitor in since the list was read.
        const QVariant stored = dbJAIL->scalar(QStringLiteral("SELECT ACTIVE FROM HMVISIT WHERE UNIQUEKEY = :K"),
                                               {{QStringLiteral("K"), qryVisit->value(QStringLiteral("UNIQUEKEY"))}});
        // Either source showing an active visit blocks the deletion. A list row that says inactive
        // is overruled by a stored 1, and a missing or null stored value counts as 0.
        if (qryVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean() || stored.toInt() != 0) {
            notice(QStringLiteral("Visitor is visiting at this moment. Can't be deleted."));
            return;
        }
        qryVisit->remove();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.DeleteVisitorRec")));
    }
}
