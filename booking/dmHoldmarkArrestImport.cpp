// The import of an arrest report into a case of the booking in hand.
#include "booking/dmHoldmark.h"
#include "booking/dmJailArrest.h"
#include "booking/dmJailGetNextNumber.h"

#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

namespace {

// Picks the text to show for a caught error. The two known types hand over their own message as a
// QString; anything else falls back to what(), read as UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    if (const auto *hm = dynamic_cast<const EHoldmarkError *>(&e)) return hm->message();
    return QString::fromStdString(e.what());
}

// Drops a pending edit during error handling. Everything thrown is swallowed because the callers
// are already reporting another error, and an exception leaving a noexcept function would end the
// program.
void cancelEdit(plat::Dataset *dataset) noexcept
{
    try {
        if (dataset->isEditing()) dataset->cancel();
    } catch (...) {
    }
}

// Refreshes a dataset after a failed import so that it shows stored rows again. A closed dataset
// stays closed, and a failing refresh is swallowed for the same reason as in cancelEdit.
void reread(plat::Dataset *dataset) noexcept
{
    try {
        if (dataset->isActive()) RefreshDataSet(*dataset);
    } catch (...) {
    }
}

// Opening of the warning shown when the booking number cannot be written to the report. The error
// text is appended straight after it, so the closing line break keeps the two apart.
const QString kStampFailed = QStringLiteral(
    "An error occurred trying to update the Arrest Report with Inmate \r\nBooking Number.\r\n\r\nThe import proccess will "
    "continue without problems.\r\n\r\nPlease contact Records ASAP to manually update the Arrest Report \r\nwith Inmate Booking "
    "Number.\r\n");

} // namespace

// Tells whether an active case of this booking and person already carries the arrest number while
// the current row of qryCases does not. The answer therefore depends on which case is selected.
// With one active case carrying "A100", the result is false if that case is current, even when it
// is spelled "a100" there, and true if the current case has no arrest number. This lets a report
// be imported again into its own case.
bool TdtmHoldmark::ArrestReportInAnotherCase(const QString &ArrestNo)
{
    const QString arrestNo = ArrestNo.trimmed();
    const QVariant carried = dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE BOOKNO = :B AND VORNID = :V AND ACTIVE = 1 "
                                                           "AND ARRESTNO = :A"),
                                            {{QStringLiteral("B"), xsHMNO.trimmed()},
                                             {QStringLiteral("V"), xsHMMNINO.trimmed()},
                                             {QStringLiteral("A"), arrestNo}});
    // No active case has the number, so the current row need not be looked at.
    if (carried.toLongLong() == 0) return false;
    const QString current = textOf(qryCases, QStringLiteral("ARRESTNO"));
    return current.compare(arrestNo, Qt::CaseInsensitive) != 0;
}

QString TdtmHoldmark::ArrestReportInAnotherCaseText(const QString &ArrestNo)
{
    return QStringLiteral("Arrest No ") + ArrestNo.trimmed() + QStringLiteral("has been previously \r\nimported into another Inmate Case. \r\n\n") +
           QStringLiteral("Import Aborted!");
}

// Imports the current row of qryArrest into the current row of qryCases, then the charges named by
// Bookmarks and the report's victims. Both datasets must already be open and on the right row.
// Failures are shown to the user here and come back as false; no std::exception reaches the
// caller.
bool TdtmHoldmark::ImportArrestCharges(const QList<qint64> &Bookmarks)
{
    TdtmJailArrest *arrest = dtmJailArrest;
    // The caller's window: stepped here, freed here only on an error.
    HoldmarkProgressWindow progress(HoldmarkProgress);
    try {
        progress.StepIt();
        RequireUser();
        // The arrest reports window checks the right too; a caller that does
        // not still cannot import.
        xsImportArrestChargesAccess = dtmAccess ? dtmAccess->GetAccessLevel(xsHMUserName, QStringLiteral("JAIL"),
                                                                           QStringLiteral("HOLDMARK"), QStringLiteral("IMPORT_CHARGES"))
                                                : QStringLiteral("XX");
        // Only the level "FA" passes. When dtmAccess is null the level was set to "XX", so a
        // missing access module refuses the import instead of allowing it.
        if (xsImportArrestChargesAccess != u"FA")
            throw EHoldmarkError(QStringLiteral("You do not have the right to import arrest charges."));
        if (!arrest || !arrest->qryArrest->isActive() || arrest->qryArrest->isEmpty())
            throw EHoldmarkError(QStringLiteral("There is no arrest report to import."));
        if (!qryCases->isActive() || qryCases->isEmpty()) throw EHoldmarkError(QStringLiteral("There is no case to import into."));

        plat::Dataset &report = *arrest->qryArrest;
        // Both helpers read whichever row the report is on at the moment of the call, so the
        // report must not be moved while the import still takes values from it.
        auto from = [&report](const char *field) { return report.fieldByName(QLatin1String(field)).value(); };
        auto flag = [&report](const QString &field) { return report.fieldByName(field).asBoolean(); };
        const QString arrestNo = report.fieldByName(QStringLiteral("ARRESTNO")).asString().trimmed();
        // The charge list and the charge numbers are keyed by this value, while the rows written
        // further down carry xsHMNO; the two must name the same booking.
        const QString bookNo = qryCases->fieldByName(QStringLiteral("BOOKNO")).asString();
        // Charges and victims go to the case the import writes, whatever number was in hand.
        xsHMCASENO = qryCases->fieldByName(QStringLiteral("CASENO")).asString().trimmed();

        {
            // Case, charges, victims and their log entries are all written before the one commit
            // at the end of this block. An exception on the way leaves the block without reaching
            // that commit.
            plat::Transaction transaction(*dbJAIL);
            // One case per report, asked again now that other workstations wait.
            holdRows(dbJAIL->session(), QStringLiteral("HMCASE"), QStringLiteral("BOOKNO"), xsHMNO.trimmed());
            // This check has to follow holdRows. Asked earlier, two workstations could both find
            // the number free and both import the report.
            if (ArrestReportInAnotherCase(arrestNo)) throw EHoldmarkError(ArrestReportInAnotherCaseText(arrestNo));
            // A case already being edited is not reopened; its unsaved values stay and are posted
            // together with the imported ones.
            if (!qryCases->isEditing()) qryCases->edit();
            progress.StepIt();
            auto set = [this](const char *field, const QVariant &value) { qryCases->fieldByName(QLatin1String(field)).setValue(value); };
            auto setText = [this](const char *field, const QString &value) { SetText(*qryCases, QLatin1String(field), value); };
            auto caseText = [this](const char *field) { return qryCases->fieldByName(QLatin1String(field)).asString().trimmed(); };

            // The arrest's identity.
            setText("ARRESTNO", arrestNo);
            setText("OFFENSENO", from("OFFENSENO").toString());
            setText("ARROFFNAME", from("ARROFFNAME").toString());
            setText("ARROFFNO", from("ARROFFNO").toString());
            setText("AGENCY", from("REPOFFAGENCY").toString());
            // The abbreviation is read back from the case, so the lookup uses what the case really
            // holds. If CFGAGNCY has no match, AGENCYNAME keeps its earlier value.
            const QString agency = caseText("AGENCY");
            if (!agency.isEmpty()) {
                const QVariant name = dbJAIL->scalar(QStringLiteral("SELECT ORG FROM CFGAGNCY WHERE ORG_ABBREV = :A"),
                                                     {{QStringLiteral("A"), agency}});
                if (name.isValid() && !name.isNull()) setText("AGENCYNAME", name.toString());
            }
            // Each field has its own try, so a rejected date does not stop the time from being
            // taken over. A null on the report leaves the case's value alone.
            for (const char *field : {"ARR_DATE", "ARR_TIME"}) {
                if (report.fieldByName(QLatin1String(field)).isNull()) continue;
                try {
                    set(field, from(field));
                } catch (const std::exception &) {
                    // A date the case cannot take is left out; the rest imports.
                }
            }

            // The officer's bond, or else the judge's; no bond overrides both.
            if (arrest->ArrestHasLEOBond(arrestNo)) {
                plat::Field &amount = qryCases->fieldByName(QStringLiteral("BONDLEOAMOUNT"));
                const plat::Money bond = report.fieldByName(QStringLiteral("LEOBOND")).asMoney();
                // With xbCaseBond set, the report's bond is added to the amount on the case: 500
                // there and 250 on the report give 750. Otherwise the report's amount replaces it,
                // giving 250.
                amount.setMoney(xbCaseBond ? amount.asMoney() + bond : bond);
                set("BONDLEO", true);
                set("LEO_ROR", flag(QStringLiteral("LEO_ROR")));
                // Options 3 to 10 have the same field names on the report and on the case, so one
                // name serves for reading and writing.
                for (int i = 3; i <= 10; ++i) {
                    const QString option = QStringLiteral("LEO_OPTION%1").arg(i);
                    qryCases->fieldByName(option).setValue(flag(option));
                }
                setText("BONDLEOAUTH", from("ARROFFNAME").toString());
            } else if (arrest->ArrestHasJudgeBond(arrestNo)) {
                set("BONDJUD", true);
                plat::Field &amount = qryCases->fieldByName(QStringLiteral("BONDJUDGEAMOUNT"));
                const plat::Money bond = report.fieldByName(QStringLiteral("JUDBOND")).asMoney();
                amount.setMoney(xbCaseBond ? amount.asMoney() + bond : bond);
                // Each pair names the case field first and the report field second.
                const QList<QPair<const char *, const char *>> judgeFlags = {
                    {"BONDCASH", "JUDCASH"}, {"BONDANY", "JUDANY"},       {"BONDPURGE", "JUDPURGE"},     {"BONDPRO", "JUDPRO"},
                    {"BONDPTR", "JUDPTR"},   {"BONDPTRIQ", "JUDPTRIQ"},   {"BONDROR", "JUDRORSIGN"},     {"JUDOPTION8", "JUDOPTION8"},
                    {"JUDOPTION9", "JUDOPTION9"}, {"JUDOPTION10", "JUDOPTION10"}};
                for (const auto &[to, of] : judgeFlags) set(to, flag(QLatin1String(of)));
                // SENTJUDGE wins over RCVDJUDGE. When both are blank, BONJUDNAME is left as it
                // was.
                const QString sentencing = from("SENTJUDGE").toString().trimmed();
                const QString received = from("RCVDJUDGE").toString().trimmed();
                if (!sentencing.isEmpty())
                    setText("BONJUDNAME", sentencing);
                else if (!received.isEmpty())
                    setText("BONJUDNAME", received);
            }
            // Deliberately not another else: it must run after either branch above so that its
            // false values replace the true they may have set.
            if (arrest->ArrestHasNoBond(arrestNo)) {
                set("BONDNONE", true);
                set("BONDJUD", false);
                set("BONDLEO", false);
            }
            progress.StepIt();

            // OBTS fills an empty one; the court case an empty one or the placeholder.
            if (caseText("OBTS").isEmpty()) setText("OBTS", from("OBTS").toString());
            const QString courtCase = caseText("COURTCASENUM");
            // For example, "000-0000" on the case is replaced by the report's number, while a real
            // number already there is kept. A null on the report never clears the field.
            if (!report.fieldByName(QStringLiteral("COURTCASE")).isNull() && (courtCase.isEmpty() || courtCase == u"000-0000"))
                setText("COURTCASENUM", from("COURTCASE").toString());
            qryCases->post();
            WriteHoldmarkTransLogInTransaction(xsHMNO, xsHMMNINO, QString(),
                                  QStringLiteral("Import Arrest Reports: ArestNo #") + from("ARRESTNO").toString(),
                                  QStringLiteral("HMCase"), etImport);

            // The chosen charges, in the caller's order.
            plat::Dataset &charges = *arrest->qryArr_Afss;
            ReopenWithParam(*qryCharges, QStringLiteral("BookNo;CaseNo"), QVariantList{bookNo, xsHMCASENO});
            // An empty list is allowed: the case and the victims are still imported, just without
            // charges.
            for (qint64 mark : Bookmarks) {
                // A bookmark that no longer resolves aborts the whole import, since the exception
                // skips the commit for the case and earlier charges too.
                if (!charges.gotoBookmark(mark)) throw EHoldmarkError(QStringLiteral("A chosen charge is no longer on the arrest report."));
                auto charge = [&charges](const char *field) { return charges.fieldByName(QLatin1String(field)).value(); };
                int chargeInt = 0;
                // Supplies both forms of the number: the returned one goes to CHARGENO, and the
                // integer filled in through chargeInt goes to CHARGEInt.
                xsHMCHARGENO = NextNumbers().HMGetNextChargeNo(bookNo, xsHMCASENO, chargeInt);
                qryCharges->append();
                auto put = [this](const char *field, const QVariant &value) { qryCharges->fieldByName(QLatin1String(field)).setValue(value); };
                put("CHARGENO", xsHMCHARGENO);
                put("CHARGEInt", chargeInt);
                put("CASENO", xsHMCASENO);
                put("BOOKNO", xsHMNO);
                put("VORNID", xsHMMNINO);
                put("CHARGECATNUM", charge("CHARGENUM"));
                for (const char *field : {"GOC", "ACL", "ACD", "AON", "DV", "HC", "FSN", "FSDESC", "FCICCODEV", "UCR"})
                    put(field, charge(field));
                // A missing count is passed on as null instead of being turned into a number by
                // asInt.
                put("COUNTS", charges.fieldByName(QStringLiteral("COUNTS")).isNull() ? QVariant() : QVariant(charges.fieldByName(QStringLiteral("COUNTS")).asInt()));
                qryCharges->fieldByName(QStringLiteral("BondChargeAmount")).setMoney(charges.fieldByName(QStringLiteral("BONDAMT")).asMoney());
                qryCharges->post();
                WriteHoldmarkTransLogInTransaction(xsHMNO, xsHMMNINO, xsHMCHARGENO,
                                      QStringLiteral("Import Arrest Reports: Charge # ") + charge("FSN").toString(),
                                      QStringLiteral("HMCharge"), etImport);
            }

            // The report's victims: one already listed is brought up to date, not added twice.
            progress.StepIt();
            plat::Dataset &victims = *arrest->qryArr_Per_Victims;
            // The victim list must be narrowed to this booking and case before the search below,
            // or a match could come from another case.
            SetVictimsWhere(xsHMNO, xsHMCASENO);
            if (!qryVictims->isActive()) qryVictims->open();
            for (victims.first(); !victims.eof(); victims.next()) {
                xsVICMNINO = victims.fieldByName(QStringLiteral("VORNID")).asString().trimmed();
                // The person number is the key for finding an existing victim, so a blank one
                // stops the import before anything is searched or added.
                if (xsVICMNINO.isEmpty()) throw EHoldmarkError(QStringLiteral("A victim of the arrest report has no person number."));
                if (qryVictims->locate(QStringLiteral("VICVORNID"), xsVICMNINO, plat::Dataset::CaseInsensitive))
                    qryVictims->edit();
                else
                    qryVictims->append();
                auto put = [this](const char *field, const QVariant &value) { qryVictims->fieldByName(QLatin1String(field)).setValue(value); };
                // The clock is read once so that date and time belong to the same instant; two
                // readings around midnight could pair the old date with the new time.
                const QDateTime now = plat::Clock::current().now();
                put("BOOKNO", xsHMNO.trimmed());
                put("VORNID", xsHMMNINO.trimmed());
                put("CASENO", xsHMCASENO);
                put("VICVORNID", xsVICMNINO);
                put("ENTRYDATE", QDateTime(now.date(), QTime(0, 0)));
                put("ENTRYTIME", QDateTime(plat::Values::timeOnlyDay(), now.time()));
                put("ARRESTNO", arrestNo);
                put("VIC_UPDATE", true);
                put("NOTIFYOFREL", false);
                qryVictims->post();
                // Rereads the list after each post, so the next locate searches current rows,
                // including the victim just written.
                RefreshDataSet(*qryVictims);
                WriteHoldmarkTransLogInTransaction(xsHMNO, xsHMMNINO, xsVICMNINO, QStringLiteral("Import Arrest Reports: Victim # ") + xsVICMNINO,
                                      QStringLiteral("HMVictims"), etImport);
            }
            transaction.commit();
        }

        // The booking number on the report, once the case holds the import;
        // the import stands even when the report cannot take it.
        try {
            // An edit still open on the report is posted first, so that the stamp gets an edit of
            // its own. The import is already committed here, so a failure only cancels this edit
            // and warns, and the result is still true.
            if (report.isEditing()) report.post();
            report.edit();
            report.fieldByName(QStringLiteral("HoldmarkNo")).setValue(xsHMNO);
            report.post();
        } catch (const std::exception &e) {
            cancelEdit(&report);
            plat::Prompt::current().warning(kStampFailed + errorText(e));
        }
        progress.StepIt();
        RefreshDataSet(report);
        progress.StepIt();
        return true;
    } catch (const std::exception &e) {
        // The transaction object is already destroyed when this handler runs, because its block
        // ended with the exception. Each edit is cancelled before the reread, so no half-filled
        // row is pending when the dataset refreshes.
        for (plat::Dataset *ds : {static_cast<plat::Dataset *>(qryCases), static_cast<plat::Dataset *>(qryCharges),
                                  static_cast<plat::Dataset *>(qryVictims)}) {
            cancelEdit(ds);
            reread(ds);
        }
        progress.Close();
        plat::Prompt::current().error(errorText(e) + QStringLiteral(" Error On: TdtmHoldmark.ImportArrestCharges"));
        return false;
    }
}
