/*
 * Keeps the bond columns of a case consistent as the kind of bond, the amounts and the poster
 * change. BondByLeo, BondByJudge and NoBond each reset the columns of the competing kinds and set
 * the enable and paint members that describe the controls. CheckAndSetCaseBond compares the chosen
 * amount with the sum of the charges and shares its verdict through xbCaseBond and a paint colour.
 * Column writes put the qryCases row in edit first and leave it pending; only SetBondPoster posts
 * it.
 */
#include "legal/cases/CaseBonds.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

namespace {

// Position matters here and in kLeoOptionsAll: the entry at index i takes its caption from option
// number i + 2, so JUDOPTION8 at index 6 belongs to BondJudgeOption8. Inserting or reordering
// entries would put captions on the wrong columns.
const QStringList kJudgeOptions{QStringLiteral("BONDCASH"),   QStringLiteral("BONDANY"),    QStringLiteral("BONDPRO"),
                                QStringLiteral("BONDPTRIQ"),  QStringLiteral("BONDROR"),    QStringLiteral("BONDPTR"),
                                QStringLiteral("JUDOPTION8"), QStringLiteral("JUDOPTION9"), QStringLiteral("JUDOPTION10")};
// Unchecking the officer's bond or choosing the judge keeps LEO_OPTION7 and
// LEO_OPTION8: sites use them for conditions that outlive the kind of bond.
const QStringList kLeoOptionsCleared{QStringLiteral("LEO_ROR"),     QStringLiteral("LEO_OPTION3"), QStringLiteral("LEO_OPTION4"),
                                     QStringLiteral("LEO_OPTION5"), QStringLiteral("LEO_OPTION6"), QStringLiteral("LEO_OPTION9"),
                                     QStringLiteral("LEO_OPTION10")};
// The full list, including LEO_OPTION7 and LEO_OPTION8; it serves the option boxes and NoBond,
// which clears every officer option.
const QStringList kLeoOptionsAll{QStringLiteral("LEO_ROR"),     QStringLiteral("LEO_OPTION3"), QStringLiteral("LEO_OPTION4"),
                                 QStringLiteral("LEO_OPTION5"), QStringLiteral("LEO_OPTION6"), QStringLiteral("LEO_OPTION7"),
                                 QStringLiteral("LEO_OPTION8"), QStringLiteral("LEO_OPTION9"), QStringLiteral("LEO_OPTION10")};

// The fallback is also returned when the shared settings module does not exist, so callers need no
// null check of their own.
QString userString(const QString &key, const QString &fallback = {})
{
    return dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("UserStrings"), key, fallback) : fallback;
}

} // namespace

const QString TCaseBonds::kLeo = QStringLiteral("Leo");
const QString TCaseBonds::kJudge = QStringLiteral("Judge");

TCaseBonds::TCaseBonds(TdtmHoldmark &Holdmark) : FHoldmark(Holdmark) {}

QList<TBondOptionBox> TCaseBonds::NamedOptionBoxes()
{
    QList<TBondOptionBox> boxes;
    int judgeTop = 0, leoTop = 0;
    // Adds a box only where the site has given the option a caption. A top of 0 means none is
    // placed yet in that group, so boxes land at 15, 33, 51 and so on, and an option without a
    // caption leaves no gap. Judge and officer groups count separately.
    auto place = [&boxes](const QString &key, const QString &column, bool judge, int &top) {
        const QString caption = userString(key);
        if (caption.isEmpty()) return;
        top = top == 0 ? 15 : top + 18;
        boxes.append({key, column, caption, judge, top});
    };
    for (int i = 0; i < kJudgeOptions.size(); ++i)
        place(QStringLiteral("BondJudgeOption%1").arg(i + 2), kJudgeOptions.at(i), true, judgeTop);
    for (int i = 0; i < kLeoOptionsAll.size(); ++i)
        place(QStringLiteral("BondLEOOption%1").arg(i + 2), kLeoOptionsAll.at(i), false, leoTop);
    return boxes;
}

QString TCaseBonds::LeoLabel() { return userString(QStringLiteral("BondByLabel"), QStringLiteral("LEO")); }

QString TCaseBonds::BondCompanyTypeKey()
{
    const QString fallback = QStringLiteral("6VhpchvTb5ejmm6YokLhRJ");
    return dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("CaseOptions"), QStringLiteral("BondCompanyBusinessTypeKey"), fallback)
                        : fallback;
}

// ---------------------------------------------------------------- the check

plat::Money TCaseBonds::ChargesBondTotal() const
{
    // The booking number comes from the open booking row, or from xsHMNO when there is no such
    // row. The case number is the module's xsHMCASENO, not the field of the qryCases row.
    const TdtmHoldmark &m = FHoldmark;
    const plat::Dataset *booking = m.xsJailTableInUse;
    const QString bookNo = booking && booking->isActive() && !booking->isEmpty()
                               ? booking->fieldByName(QStringLiteral("BOOKNO")).asString()
                               : m.xsHMNO;
    const QVariant total =
        m.dbJAIL->scalar(QStringLiteral("SELECT SUM(BONDCHARGEAMOUNT) FROM HMCHARGE WHERE CASENO = :CaseNo AND BOOKNO = :BookNo"),
                         {{QStringLiteral("CaseNo"), m.xsHMCASENO}, {QStringLiteral("BookNo"), bookNo}});
    // SUM over no rows gives a database NULL, so the result passes through fromDb before it is
    // read as Money.
    return plat::Values::fromDb(total, plat::DataType::Money).value<plat::Money>();
}

bool TCaseBonds::CheckAndSetCaseBond(const QString &Kind)
{
    TdtmHoldmark &m = FHoldmark;
    // Any Kind other than kLeo is handled as the judge's.
    const bool leo = Kind == kLeo;
    try {
        const plat::Money total = ChargesBondTotal();
        const plat::Money amount = Amount(leo ? "BONDLEOAMOUNT" : "BONDJUDGEAMOUNT");
        // A zero charge total agrees with any amount, since there is nothing to compare against.
        // With charges of 500, an amount of 500 agrees and 300 does not; with charges of 0, 300
        // agrees.
        const bool agrees = total == amount || total == plat::Money();
        m.xbCaseBond = agrees;
        (leo ? LeoPaint : JudgePaint) = agrees ? TBondPaint::Aqua : TBondPaint::Red;
        return agrees;
    } catch (const std::exception &e) {
        // Both figures are read before anything is assigned, so a failed read leaves xbCaseBond
        // and the paint at their earlier values although false is returned.
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfraCases.CheckAndSetCaseBond")));
        return false;
    }
}

void TCaseBonds::RecheckCaseBond()
{
    // Brings the module's flags in line with the stored case. The enable members are only switched
    // on here, never off, and without a case row nothing changes.
    TdtmHoldmark &m = FHoldmark;
    const plat::Dataset &cases = *m.qryCases;
    if (!cases.isActive() || cases.isEmpty()) return;
    // The officer's bond is tested first, so it wins if a row has both BONDLEO and BONDJUD set.
    if (cases.fieldByName(QStringLiteral("BONDLEO")).asBoolean()) {
        LeoOptionsEnabled = true;
        CheckAndSetCaseBond(kLeo);
        m.xbLeoBond = true;
        m.xbJudgeBond = false;
    } else if (cases.fieldByName(QStringLiteral("BONDJUD")).asBoolean()) {
        JudgeOptionsEnabled = JudgeNameEnabled = true;
        CheckAndSetCaseBond(kJudge);
        m.xbLeoBond = false;
        m.xbJudgeBond = true;
    } else {
        // A case without a kind of bond has no amount to keep in line.
        if (cases.fieldByName(QStringLiteral("BONDNONE")).asBoolean()) JudgeOptionsEnabled = true;
        m.xbLeoBond = m.xbJudgeBond = m.xbCaseBond = false;
    }
}

// ---------------------------------------------------------------- the kinds

void TCaseBonds::EditCase()
{
    // A row already in edit or insert is left alone, so a series of writes gathers in one pending
    // change.
    plat::Dataset &cases = *FHoldmark.qryCases;
    if (!cases.isEditing()) cases.edit();
}

void TCaseBonds::Set(const char *Column, const QVariant &Value)
{
    EditCase();
    FHoldmark.qryCases->fieldByName(QLatin1String(Column)).setValue(Value);
}

void TCaseBonds::ClearFlags(const QStringList &Columns)
{
    EditCase();
    for (const QString &column : Columns) FHoldmark.qryCases->fieldByName(column).setValue(false);
}

plat::Money TCaseBonds::Amount(const char *Column) const { return FHoldmark.qryCases->fieldByName(QLatin1String(Column)).asMoney(); }

// Like the handlers for the other two kinds, this one clears the competing kinds but does not
// write its own flag, BONDLEO.
void TCaseBonds::BondByLeo(bool Checked)
{
    const QVariant zero = QVariant::fromValue(plat::Money());
    if (Checked) {
        LeoOptionsEnabled = true;
        JudgeOptionsEnabled = JudgeNameEnabled = false;
        // Checked on the amounts as they stand, before they are cleared.
        CheckAndSetCaseBond(kLeo);
        // The judge's amount is about to become zero, so an earlier red mark no longer applies.
        JudgePaint = TBondPaint::Aqua;
        Set("BONDJUD", false);
        Set("BONDSURETY", false);
        Set("BONJUDNAME", QString());
        Set("BONDLEOAMOUNT", zero);
        Set("BONDJUDGEAMOUNT", zero);
        ClearFlags(kJudgeOptions);
        Set("BONDNONE", false);
    } else {
        // Unchecking touches only the officer's side; the judge's columns and enable members keep
        // their values.
        LeoOptionsEnabled = false;
        Set("BONDLEOAUTH", QString());
        Set("BONDLEOAMOUNT", zero);
        LeoPaint = TBondPaint::Aqua;
        ClearFlags(kLeoOptionsCleared);
    }
}

void TCaseBonds::BondByJudge(bool Checked)
{
    const QVariant zero = QVariant::fromValue(plat::Money());
    if (Checked) {
        JudgeOptionsEnabled = JudgeNameEnabled = true;
        LeoOptionsEnabled = false;
        // The officer's amount is carried over to the judge exactly, cents and all.
        if (FHoldmark.qryCases->fieldByName(QStringLiteral("BONDLEO")).asBoolean()) {
            // BONDLEO and its amount must be read before they are reset further down. An officer's
            // amount of 250.50 becomes the judge's 250.50, the check then compares that with the
            // charges, and only afterwards is the officer's amount zeroed.
            Set("BONDJUDGEAMOUNT", QVariant::fromValue(Amount("BONDLEOAMOUNT")));
            LeoPaint = TBondPaint::Aqua;
        } else {
            Set("BONDJUDGEAMOUNT", zero);
        }
        // Has to follow the assignment above, because the check reads BONDJUDGEAMOUNT back from
        // the row.
        CheckAndSetCaseBond(kJudge);
        Set("BONDLEO", false);
        Set("BONDLEOAUTH", QString());
        Set("BONDLEOAMOUNT", zero);
        ClearFlags(kLeoOptionsCleared);
        Set("BONDNONE", false);
    } else {
        JudgeOptionsEnabled = JudgeNameEnabled = false;
        Set("BONJUDNAME", QString());
        Set("BONDJUDGEAMOUNT", zero);
        JudgePaint = TBondPaint::Aqua;
        Set("BONDSURETY", false);
        ClearFlags(kJudgeOptions);
    }
}

void TCaseBonds::NoBond(bool Checked)
{
    const QVariant zero = QVariant::fromValue(plat::Money());
    if (Checked) {
        LeoOptionsEnabled = JudgeOptionsEnabled = JudgeNameEnabled = true;
        Set("BONDLEOAUTH", QString());
        Set("BONDLEOAMOUNT", zero);
        LeoPaint = TBondPaint::Aqua;
        // Unlike the other two handlers, this also clears LEO_OPTION7 and LEO_OPTION8.
        ClearFlags(kLeoOptionsAll);
        Set("BONDJUD", false);
        Set("BONDLEO", false);
        Set("BONDSURETY", false);
        ClearFlags(kJudgeOptions);
        Set("BONJUDNAME", QString());
        Set("BONDJUDGEAMOUNT", zero);
        JudgePaint = TBondPaint::Aqua;
    } else {
        // Unchecking resets the judge's name, amount, surety and flag; the option columns and the
        // officer's side are left as they are.
        JudgeNameEnabled = false;
        Set("BONDJUD", false);
        Set("BONDSURETY", false);
        Set("BONJUDNAME", QString());
        Set("BONDJUDGEAMOUNT", zero);
    }
}

bool TCaseBonds::RefuseNegativeAmount(const QString &Column)
{
    plat::Dataset &cases = *FHoldmark.qryCases;
    // Zero is accepted. An amount of -5 brings the warning, is replaced by zero in the pending
    // edit, and returns true to tell the caller it was refused.
    if (!(cases.fieldByName(Column).asMoney() < plat::Money())) return false;
    plat::Prompt::current().warning(QStringLiteral("Negative values are not allowed"));
    EditCase();
    cases.fieldByName(Column).setMoney(plat::Money());
    return true;
}

void TCaseBonds::TakeTotalsFromCharges()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &cases = *m.qryCases;
    const plat::Dataset *booking = m.xsJailTableInUse;
    // Chosen the same way as in ChargesBondTotal, so both sums concern the same booking.
    const QString bookNo = booking && booking->isActive() && !booking->isEmpty()
                               ? booking->fieldByName(QStringLiteral("BOOKNO")).asString()
                               : m.xsHMNO;
    plat::Dataset &totals = *m.qryGetTotalFinesAndBonds;
    // The values must stand in the order of the names in the semicolon list: booking number, then
    // case number.
    ReopenAllWithParam({&totals}, QStringLiteral("BOOKNO;CASENO"),
                       QVariantList{bookNo, cases.fieldByName(QStringLiteral("CASENO")).asString()});
    // Edit starts only after the totals are reopened, so an exception from the query leaves the
    // case row's state unchanged.
    EditCase();
    cases.fieldByName(QStringLiteral("TOTALBONDS")).setMoney(totals.fieldByName(QStringLiteral("TotalBonds")).asMoney());
    cases.fieldByName(QStringLiteral("TOTALFINES")).setMoney(totals.fieldByName(QStringLiteral("TotalFines")).asMoney());
    totals.close();
}

// ---------------------------------------------------------------- the poster

bool TCaseBonds::SetBondPoster(const QString &Key)
{
    // A blank key changes nothing; clearing the poster goes through RemoveBondPoster, which asks
    // first.
    if (Key.trimmed().isEmpty()) return false;
    plat::Dataset &cases = *FHoldmark.qryCases;
    Set("BondPaidByNo", Key.trimmed());
    // Posting stores every pending change of the case row, not just the poster. The refresh has to
    // come after it, and BondPaidBy then reads the poster's name from the refreshed dataset.
    cases.post();
    RefreshDataSet(cases);
    return true;
}

bool TCaseBonds::RemoveBondPoster()
{
    plat::Dataset &cases = *FHoldmark.qryCases;
    // With no poster there is nothing to remove, so the question is skipped.
    if (cases.fieldByName(QStringLiteral("BondPaidByNo")).asString().trimmed().isEmpty()) return false;
    if (!plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to remove the bond company?"))) return false;
    // The removal stays a pending edit, unlike SetBondPoster, so cancelling the row brings the
    // poster back.
    Set("BondPaidByNo", QString());
    return true;
}

QString TCaseBonds::BondPaidBy() const
{
    const plat::Dataset &cases = *FHoldmark.qryCases;
    // The key decides, not the name: once the key is blank the result is empty, even if
    // BondPaidByName still holds text from the last fetch.
    if (!cases.isActive() || cases.isEmpty() || cases.fieldByName(QStringLiteral("BondPaidByNo")).asString().trimmed().isEmpty())
        return QString();
    return cases.fieldByName(QStringLiteral("BondPaidByName")).asString().trimmed();
}
