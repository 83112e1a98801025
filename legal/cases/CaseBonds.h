#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>

class TdtmHoldmark;

// How an amount of a kind of bond looks against the charges' bond total:
// aqua when it agrees (or the charges carry no bond), red when it does not.
enum class TBondPaint { Aqua, Red };

// A bond option box the site has named (UserStrings / its key): the column
// it edits, its caption, the group it sits in and its top there.
struct TBondOptionBox {
    QString Key, Column, Caption;
    bool Judge = false; // "Type of Judge Bond", else "Type of LEO Bond"
    int Top = 0;
};

// The bond of the booking module's current case (qryCases): by a
// law-enforcement officer, by a judge, or none, kept exclusive; its amount
// checked against the bond amounts of the case's charges; the totals from the
// charges; who posted it. No widgets: the frame shows what it answers.
class TCaseBonds {
public:
    explicit TCaseBonds(TdtmHoldmark &Holdmark);

    static const QString kLeo, kJudge;

    // --- the option boxes (SetupBondChkBxes): the named ones in their order,
    // each placed 18 below the previous one of its group, the first at 15.
    static QList<TBondOptionBox> NamedOptionBoxes();
    // The word the site calls its officers' bonds (UserStrings / BondByLabel, "LEO").
    static QString LeoLabel();

    // --- the bond check (CheckAndSetCaseBond): the kind's amount agrees with
    // the charges' bond total, or the charges carry none. Sets the module's
    // xbCaseBond; the kind's paint follows. A failed read is shown and fails.
    bool CheckAndSetCaseBond(const QString &Kind);
    // The sum of the case's charges' bond amounts (0 when none).
    plat::Money ChargesBondTotal() const;
    // The check again for the kind the case holds, which the module then
    // knows as its LEO or judge bond (entering the frame, edit mode on the
    // bond page, the bond page shown).
    void RecheckCaseBond();

    // --- the three kinds (HandleBondBy...Selection): the box is (becoming) checked.
    void BondByLeo(bool Checked);
    void BondByJudge(bool Checked);
    void NoBond(bool Checked);
    // The option groups and the judge's name and amount open now.
    bool LeoOptionsEnabled = false, JudgeOptionsEnabled = false, JudgeNameEnabled = false;
    TBondPaint LeoPaint = TBondPaint::Aqua, JudgePaint = TBondPaint::Aqua;

    // A negative amount ("BONDLEOAMOUNT" or "BONDJUDGEAMOUNT") is refused
    // ("Negative values are not allowed") and becomes 0; true when refused.
    bool RefuseNegativeAmount(const QString &Column);

    // TOTALBONDS and TOTALFINES of the case from its charges.
    void TakeTotalsFromCharges();

    // --- who posted the bond
    // The business type of bond companies in the business index
    // (CaseOptions / BondCompanyBusinessTypeKey).
    static QString BondCompanyTypeKey();
    // A picked business or person becomes the case's bond poster, posted at
    // once; an empty key changes nothing. True when posted.
    bool SetBondPoster(const QString &Key);
    // After a Yes the poster is removed, saved with the case.
    bool RemoveBondPoster();
    // The poster's name, empty without one.
    QString BondPaidBy() const;

private:
    void Set(const char *Column, const QVariant &Value);
    void ClearFlags(const QStringList &Columns);
    void EditCase();
    plat::Money Amount(const char *Column) const;

    TdtmHoldmark &FHoldmark;
};
