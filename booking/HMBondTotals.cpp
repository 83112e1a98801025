/*
 * Totals the bonds of one person's cases in one booking with a single summing query. The three
 * public functions differ in the SQL expressions they hand to sumOf, which runs them on
 * qryCalculateBonds and adds the judge and officer columns. That query object is shared, so sumOf
 * closes it and clears its text after success and failure alike.
 */
#include "booking/HMBondTotals.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

namespace {

// The judge part plus the officer part, summed by the database on
// qryCalculateBonds, whose text is cleared again afterwards. Every total
// reads the same two columns: the query keeps its declared money fields.
plat::Money sumOf(TdtmHoldmark &Holdmark, const QString &judgePart, const QString &officerPart, const QString &BookNo,
                  const QString &VORNID, const char *routine, TCheckFailure OnFailure = TCheckFailure::Answer)
{
    TQvMSQuery *query = Holdmark.qryCalculateBonds;
    try {
        // Scoped to the try block, so it is destroyed before the handler below shows its warning.
        plat::BusyCursor busy;
        query->close();
        // The two parts are pasted into the SQL text, so they must be fixed expressions from this
        // file; the caller's values go in as parameters.
        query->setSql(QStringLiteral("SELECT %1 AS BONDJUDAMOUNT, %2 AS BONDLEOAMOUNT FROM HMCASE "
                                     "WHERE VORNID = :VORNID AND BOOKNO = :BOOKNO AND CANCEL = :CANCEL AND (Seal <> 1)")
                          .arg(judgePart, officerPart));
        const QStringList names = {QStringLiteral("BONDJUDAMOUNT"), QStringLiteral("BONDLEOAMOUNT")};
        for (const QString &name : names) query->addField(name, plat::DataType::Money);
        query->params().set(QStringLiteral("VORNID"), VORNID);
        query->params().set(QStringLiteral("BOOKNO"), BookNo);
        query->params().set(QStringLiteral("CANCEL"), false);
        query->open();
        plat::Money total;
        // An aggregate without GROUP BY returns one row even when no case matches, so no test for
        // an empty result is needed.
        for (const QString &name : names) total += query->fieldByName(name).asMoney();
        query->close();
        query->setSql(QString());
        return total;
    } catch (const std::exception &e) {
        // Cleaning up can fail too, for instance on a lost connection; swallowing that keeps the
        // first error as the one reported.
        try {
            query->close();
            query->setSql(QString());
        } catch (...) {
        }
        // The inner handler has ended, so this passes on the original exception with its own type.
        if (OnFailure == TCheckFailure::Raise) throw;
        const auto *db = dynamic_cast<const plat::DbError *>(&e);
        plat::Prompt::current().warning((db ? db->message() : QString::fromStdString(e.what())) +
                                        QStringLiteral(" / procedure: TfrmHMMainMenu.") + QLatin1String(routine));
        return plat::Money();
    }
}

} // namespace

plat::Money CalculateBondTotal(TdtmHoldmark &Holdmark, const QString &BookNo, const QString &VORNID, TCheckFailure OnFailure)
{
    // COALESCE makes an unset flag count as 0: a judge amount of 500 with flag 1 and an officer
    // amount of 200 with a NULL flag add 500 and 0.
    return sumOf(Holdmark, QStringLiteral("SUM(BONDJUDGEAMOUNT * COALESCE(BONDJUD, 0))"),
                 QStringLiteral("SUM(BONDLEOAMOUNT * COALESCE(BONDLEO, 0))"), BookNo, VORNID, "CalculateBondTotal", OnFailure);
}

plat::Money CalculateLEOBondTotal(TdtmHoldmark &Holdmark, const QString &BookNo, const QString &VORNID)
{
    // NULL fills the judge column so that sumOf can still read both names.
    return sumOf(Holdmark, QStringLiteral("NULL"), QStringLiteral("SUM(BONDLEOAMOUNT)"), BookNo, VORNID, "CalculateLEOBondTotal");
}

plat::Money CalculateJUDGEBondTotal(TdtmHoldmark &Holdmark, const QString &BookNo, const QString &VORNID)
{
    return sumOf(Holdmark, QStringLiteral("SUM(BONDJUDGEAMOUNT)"), QStringLiteral("NULL"), BookNo, VORNID, "CalculateJUDGEBondTotal");
}
