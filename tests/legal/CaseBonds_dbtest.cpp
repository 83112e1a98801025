#include "legal/cases/CaseBonds.h"
#include "tests/legal/CaseSite.h"

using legaltest::CaseSite;
using plat::Money;

class CaseBonds : public CaseSite {
protected:
    void setCase(const char *column, const QVariant &value)
    {
        plat::Dataset &cases = *module().qryCases;
        if (!cases.isEditing()) cases.edit();
        cases.fieldByName(QLatin1String(column)).setValue(value);
    }
    bool flag(const char *column) { return module().qryCases->fieldByName(QLatin1String(column)).asBoolean(); }
    QString text(const char *column) { return module().qryCases->fieldByName(QLatin1String(column)).asString(); }
};

// The officer's amount against the charges' bond total, exactly to the cent:
// agreeing or no bond on the charges paints aqua and sets the module's flag.
TEST_F(CaseBonds, TheAmountIsCheckedAgainstTheChargesBondTotal)
{
    struct Case {
        QList<qint64> chargeCents;
        qint64 leoCents;
        bool agrees;
    };
    const QList<Case> cases{
        {{30000, 20000}, 50000, true}, // 500 and 500
        {{30000, 20000}, 40000, false},
        {{30000, 20000}, 49999, false}, // a cent short
        {{0, 0}, 40000, true},           // the charges carry no bond
        {{}, 12345, true},               // no charges
    };
    TCaseBonds bonds(module());
    int row = 0;
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM HMCHARGE"));
        for (int i = 0; i < c.chargeCents.size(); ++i) charge(i + 1, QStringLiteral("812.014"), c.chargeCents.at(i));
        setCase("BONDLEOAMOUNT", QVariant::fromValue(Money::fromCents(c.leoCents)));
        module().xbCaseBond = !c.agrees;
        EXPECT_EQ(bonds.CheckAndSetCaseBond(TCaseBonds::kLeo), c.agrees) << "row " << row;
        EXPECT_EQ(module().xbCaseBond, c.agrees) << "row " << row;
        EXPECT_EQ(bonds.LeoPaint, c.agrees ? TBondPaint::Aqua : TBondPaint::Red) << "row " << row;
        ++row;
    }
    // The case number is a bound value: a quote in it is no SQL.
    module().xsHMCASENO = QStringLiteral("CA'SE");
    EXPECT_EQ(bonds.ChargesBondTotal(), Money());
}

// Switching kinds clears the other kinds; the judge takes the officer's
// amount with its cents; no bond clears everything and opens both groups;
// unchecking the officer's bond keeps options 7 and 8.
TEST_F(CaseBonds, TheThreeKindsExcludeEachOther)
{
    TCaseBonds bonds(module());
    setCase("BONDLEO", true);
    setCase("BONDLEOAMOUNT", QVariant::fromValue(Money::fromCents(25000)));
    setCase("BONDLEOAUTH", QStringLiteral("SGT PEPPER"));
    setCase("LEO_OPTION3", true);
    setCase("LEO_OPTION7", true);
    setCase("BONDJUD", true);
    bonds.BondByJudge(true);
    EXPECT_EQ(caseMoney("BONDJUDGEAMOUNT"), Money::fromCents(25000));
    EXPECT_EQ(caseMoney("BONDLEOAMOUNT"), Money());
    EXPECT_TRUE(text("BONDLEOAUTH").isEmpty());
    EXPECT_FALSE(flag("BONDLEO"));
    EXPECT_FALSE(flag("LEO_OPTION3"));
    EXPECT_TRUE(flag("LEO_OPTION7"));
    EXPECT_TRUE(bonds.JudgeOptionsEnabled && bonds.JudgeNameEnabled);
    EXPECT_FALSE(bonds.LeoOptionsEnabled);

    // A cent survives the carry-over.
    setCase("BONDJUD", false);
    setCase("BONDLEO", true);
    setCase("BONDLEOAMOUNT", QVariant::fromValue(Money::fromCents(25050)));
    setCase("BONDJUD", true);
    bonds.BondByJudge(true);
    EXPECT_EQ(caseMoney("BONDJUDGEAMOUNT"), Money::fromCents(25050));

    setCase("BONJUDNAME", QStringLiteral("SMITH"));
    setCase("BONDCASH", true);
    setCase("BONDSURETY", true);
    setCase("LEO_OPTION8", true);
    setCase("BONDNONE", true);
    bonds.NoBond(true);
    EXPECT_EQ(caseMoney("BONDJUDGEAMOUNT"), Money());
    EXPECT_EQ(caseMoney("BONDLEOAMOUNT"), Money());
    EXPECT_TRUE(text("BONJUDNAME").isEmpty());
    EXPECT_TRUE(text("BONDLEOAUTH").isEmpty());
    for (const char *cleared : {"BONDJUD", "BONDLEO", "BONDSURETY", "BONDCASH", "LEO_OPTION7", "LEO_OPTION8"})
        EXPECT_FALSE(flag(cleared)) << cleared;
    EXPECT_TRUE(bonds.LeoOptionsEnabled && bonds.JudgeOptionsEnabled && bonds.JudgeNameEnabled);

    setCase("BONDNONE", false);
    setCase("BONDLEO", true);
    bonds.BondByLeo(true);
    EXPECT_FALSE(flag("BONDNONE"));
    setCase("LEO_OPTION7", true);
    setCase("LEO_OPTION4", true);
    setCase("BONDLEOAUTH", QStringLiteral("SGT PEPPER"));
    setCase("BONDLEO", false);
    bonds.BondByLeo(false);
    EXPECT_TRUE(flag("LEO_OPTION7"));
    EXPECT_FALSE(flag("LEO_OPTION4"));
    EXPECT_TRUE(text("BONDLEOAUTH").isEmpty());
    EXPECT_FALSE(bonds.LeoOptionsEnabled);
}

// A negative amount is told and becomes 0; nothing else is touched.
TEST_F(CaseBonds, ANegativeAmountIsRefused)
{
    TCaseBonds bonds(module());
    setCase("BONDJUDGEAMOUNT", QVariant::fromValue(Money::fromCents(-50)));
    EXPECT_TRUE(bonds.RefuseNegativeAmount(QStringLiteral("BONDJUDGEAMOUNT")));
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Negative values are not allowed"));
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
    EXPECT_EQ(caseMoney("BONDJUDGEAMOUNT"), Money());
    setCase("BONDLEOAMOUNT", QVariant::fromValue(Money::fromCents(0)));
    EXPECT_FALSE(bonds.RefuseNegativeAmount(QStringLiteral("BONDLEOAMOUNT")));
}

// Only the named options are shown, each group from 15 down in steps of 18.
TEST_F(CaseBonds, OnlyTheNamedOptionBoxesAreShown)
{
    EXPECT_TRUE(TCaseBonds::NamedOptionBoxes().isEmpty());
    m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("BondLEOOption5"), QStringLiteral("Cash Only"));
    QList<TBondOptionBox> boxes = TCaseBonds::NamedOptionBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).Column, QStringLiteral("LEO_OPTION5"));
    EXPECT_EQ(boxes.at(0).Caption, QStringLiteral("Cash Only"));
    EXPECT_EQ(boxes.at(0).Top, 15);
    EXPECT_FALSE(boxes.at(0).Judge);
    m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("BondJudgeOption2"), QStringLiteral("Cash"));
    m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("BondJudgeOption10"), QStringLiteral("Property"));
    boxes = TCaseBonds::NamedOptionBoxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes.at(0).Column, QStringLiteral("BONDCASH"));
    EXPECT_EQ(boxes.at(0).Top, 15);
    EXPECT_EQ(boxes.at(1).Column, QStringLiteral("JUDOPTION10"));
    EXPECT_EQ(boxes.at(1).Top, 33);
    EXPECT_EQ(boxes.at(2).Top, 15);
}

// Where totals are not typed, every save takes them from the charges (0 without).
TEST_F(CaseBonds, TotalsComeFromTheChargesWhereTheyAreNotTyped)
{
    TCaseBonds bonds(module());
    setCase("TOTALBONDS", QVariant::fromValue(Money::fromCents(999)));
    bonds.TakeTotalsFromCharges();
    EXPECT_EQ(caseMoney("TOTALBONDS"), Money());
    EXPECT_EQ(caseMoney("TOTALFINES"), Money());
    charge(1, QStringLiteral("812.014"), 12550);
    bonds.TakeTotalsFromCharges();
    EXPECT_EQ(caseMoney("TOTALBONDS"), Money::fromCents(12550));
}

// A bond company is picked among the businesses of the bond-company type (a
// setting, the known key by default) and posted at once; removing it waits
// for the case's save. An empty pick changes nothing.
TEST_F(CaseBonds, TheBondPosterIsPickedAndRemoved)
{
    TCaseBonds bonds(module());
    EXPECT_EQ(TCaseBonds::BondCompanyTypeKey(), QStringLiteral("6VhpchvTb5ejmm6YokLhRJ"));
    pick(QStringLiteral("PL15MBI000003"));
    const QString key = LinkMasterBusinessIndexByType(QString(), QStringLiteral("POFFICER"), QStringLiteral("Case Bond Company"),
                                                      TCaseBonds::BondCompanyTypeKey(), false);
    EXPECT_TRUE(bonds.SetBondPoster(key));
    EXPECT_EQ(caseValue("BondPaidByNo").toString().trimmed(), QStringLiteral("PL15MBI000003"));
    EXPECT_EQ(bonds.BondPaidBy(), QStringLiteral("ACE BAIL BONDING"));
    EXPECT_FALSE(bonds.SetBondPoster(QStringLiteral("  ")));

    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(bonds.RemoveBondPoster());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Are you sure you want to remove the bond company?"));
    EXPECT_TRUE(bonds.BondPaidBy().isEmpty());
    EXPECT_EQ(caseValue("BondPaidByNo").toString().trimmed(), QStringLiteral("PL15MBI000003"));
    module().qryCases->cancel();

    m_shared->WriteStringValue(QStringLiteral("CaseOptions"), QStringLiteral("BondCompanyBusinessTypeKey"), QStringLiteral("OtherTypeKey"));
    EXPECT_EQ(TCaseBonds::BondCompanyTypeKey(), QStringLiteral("OtherTypeKey"));
    pick(QStringLiteral("PL08MNI000007"));
    EXPECT_TRUE(bonds.SetBondPoster(LinkMasterNameIndex(QString(), QStringLiteral("POFFICER"), QStringLiteral("Case Bond Person"), false)));
    EXPECT_EQ(bonds.BondPaidBy(), QStringLiteral("BAKER BETTY"));
}

// Who posted the bond is named by the kind of number: a business by its
// name, a person by last, first and middle name joined by blanks; any other
// number, or one the indexes do not know, names nobody.
TEST_F(CaseBonds, TheBondPosterIsNamedByTheKindOfNumber)
{
    exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, MNAME, UNIQUEKEY) VALUES ('PL09MNI000011', 'CRUZ ', ' DIANA', 'LEE ', 'MN-11')"));
    const struct {
        const char *number;
        const char *name;
    } cases[] = {{"PL15MBI000003", "ACE BAIL BONDING"},
                 {"PL09MNI000011", "CRUZ DIANA LEE"},
                 {"PL08MNI000007", "BAKER BETTY"},
                 {"PL08MNI999999", ""},
                 {"PL15MBI999999", ""},
                 {"E100", ""}};
    TCaseBonds bonds(module());
    for (const auto &c : cases) {
        exec(QStringLiteral("UPDATE HMCASE SET BondPaidByNo = :N WHERE UNIQUEKEY = 'CA-1'"), {{QStringLiteral("N"), QLatin1String(c.number)}});
        module().qryCases->refresh();
        EXPECT_EQ(bonds.BondPaidBy(), QLatin1String(c.name)) << c.number;
    }
}
