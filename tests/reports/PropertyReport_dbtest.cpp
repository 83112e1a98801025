/*
 * Prints the property report of one booking against the test database and checks what comes out.
 * Each test first stores a booking, then its property records and their items through the
 * fixture's helpers, since an item names its record and a record its booking. print() runs the
 * report module, and the outcome is read from what the site has gathered: ordinary prints in
 * m_printed, signed ones in m_signed, calls in m_calls and messages in m_prompt. A changed default
 * locale is put back after each test.
 */
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QLocale>
#include <QScopeGuard>

using inmatedetailstest::InmateDetailsSite;

namespace {

const QString kReleasedText = QStringLiteral("RELEASED PROPERTY RECEIPT TEXT");
const QString kKeptText = QStringLiteral("PROPERTY INVENTORY TEXT");

} // namespace

// Booking B24-0001 of ADAMS, JOHN at the main jail, with the site's two property texts.
class PropertyReport : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        // Amounts are expected in US form, such as $12.50, whatever the machine's own locale. The
        // default locale belongs to the whole process, which is why TearDown must put it back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        customText(TdtmHMInmateDetailsPropertyReport::kReleasedPropertyTextKey, QStringLiteral("<p>%1</p>").arg(kReleasedText));
        customText(TdtmHMInmateDetailsPropertyReport::kPropertyTextKey, kKeptText);
        exec(QStringLiteral("INSERT INTO CfgChoices (GroupID, CHOICEID, LongDescr, UniqueKey) VALUES "
                            "('20', '20001', 'CASH', 'CH1'), ('20', '20002', 'CLOTHING', 'CH2')"));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        InmateDetailsSite::TearDown();
    }
    void booking(bool released = false)
    {
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        if (released) b.released = QDateTime(QDate(2024, 6, 10), QTime(8, 0));
        store(b);
        module().xsHMNO = b.bookNo;
    }
    void record(const QString &no, bool released, const QString &bookNo = QStringLiteral("B24-0001"))
    {
        // PROPERTYInt is taken from the last four characters of the number, so PROP0003 gives 3;
        // an ending that is no number gives 0. Only a released record has a receiver's name, the
        // others store a null.
        exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, RECOFFNAME, PROPRELEASE, RELEASETONAME, "
                            "LOCATION, UNIQUEKEY) VALUES (:B, 'P1', :N, :I, 'SGT. RIVERA', :R, :RN, 'Property Room', :K)"),
             {{QStringLiteral("B"), bookNo},
              {QStringLiteral("N"), no},
              {QStringLiteral("I"), no.right(4).toInt()},
              {QStringLiteral("R"), released ? 1 : 0},
              {QStringLiteral("RN"), released ? QVariant(QStringLiteral("MARY ADAMS")) : QVariant(QMetaType::fromType<QString>())},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // Tests fill this by position in braces, so the order of the fields matters: a field added or
    // moved in the middle shifts the values after it. Fields left out keep the defaults, which
    // give a piece of clothing in container 14 without an amount.
    struct Item {
        QString record;
        QVariant description;
        QString groupId = QStringLiteral("20002");
        QString container = QStringLiteral("14");
        bool kept = false;
        QVariant inAccount = QVariant(QMetaType::fromType<int>());
        QVariant amount = QVariant(QMetaType::fromType<plat::Money>());
    };
    void item(const Item &i)
    {
        // The counter gives both forms of the item number: the first item is PROPITEM0001 and 1,
        // the second PROPITEM0002 and 2. GoogleTest makes a new fixture for each test, so the
        // count starts again at 1.
        const int n = ++m_items;
        // CASH is derived from the amount: 1 when there is one, else 0. BOOKNO is fixed, so an
        // item fits only records of booking B24-0001.
        exec(QStringLiteral("INSERT INTO HMPITEMS (PROPITEMNO, PROPITEMInt, PROPERTYNO, BOOKNO, GROUPID, QTY, DESCRIPTION, LOCATION, "
                            "CASH, CASHAMOUNT, KeptByInmate, InInmateAccount, UNIQUEKEY) "
                            "VALUES (:NO, :N, :P, 'B24-0001', :G, 1, :D, :L, :C, :A, :KB, :IA, :K)"),
             {{QStringLiteral("NO"), QStringLiteral("PROPITEM%1").arg(n, 4, 10, QLatin1Char('0'))},
              {QStringLiteral("N"), n},
              {QStringLiteral("P"), i.record},
              {QStringLiteral("G"), i.groupId},
              {QStringLiteral("D"), i.description},
              {QStringLiteral("L"), i.container},
              {QStringLiteral("C"), i.amount.isNull() ? 0 : 1},
              {QStringLiteral("A"), i.amount},
              {QStringLiteral("KB"), i.kept ? 1 : 0},
              {QStringLiteral("IA"), i.inAccount},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // Prints as the record window does (every record), or one record as the property frame does.
    void print(bool released = false, const QString &one = {}, const QString &facility = QStringLiteral("MAIN"))
    {
        WithReportModule(dtmHMInmateDetailsPropertyReport, [&](TdtmHMInmateDetailsPropertyReport &r) {
            // An empty number stands for all records, so the second argument is true just when no
            // single record is named: print() passes true and an empty string, while a call for
            // PROP0003 passes false and that number.
            r.GenerateHMInmateDetailsPropertyReport(released, one.isEmpty(), one, QStringLiteral("B24-0001"), facility);
        });
    }
    QString printedText()
    {
        // A non-fatal check, because GoogleTest's ASSERT macros can't be used in a function that
        // returns a value. With nothing printed the failure is noted and an empty text is
        // returned, instead of reading last() of an empty list.
        EXPECT_EQ(m_printed.size(), 1);
        return m_printed.isEmpty() ? QString() : textOf(m_printed.last());
    }

    int m_items = 0;
    // A default-constructed QLocale takes the default of that moment; the member is built before
    // SetUp runs, so it holds the locale to go back to.
    QLocale m_locale;
};

// The signed road is taken only for a current booking, with signatures
// captured on the site and the property key's row used; the questions stop
// at the first No, so a released booking never asks for the key's row.
TEST_F(PropertyReport, SignedOnlyWhenCurrentCapturedAndUsed)
{
    struct Case {
        const char *what;
        bool released;
        int capture; // -1: no setting
        int keyRow;  // -1: none, 0: not used, 1: used
        bool asked, signedPrint;
    };
    // Each of the first five rows takes one condition away from the last one, where all hold, so
    // that a wrong answer points at a single condition.
    const QList<Case> cases{
        {"a released booking", true, 1, 1, false, false},
        {"the setting missing", false, -1, 1, false, false},
        {"the setting off", false, 0, 1, false, false},
        {"the key's row missing", false, 1, -1, true, false},
        {"the key's row not used", false, 1, 0, true, false},
        {"all three", false, 1, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All rounds share one database, so the rows of the round before go first. Otherwise a
        // setting or key row stored by the first round would still be there when a later one needs
        // it missing.
        exec(QStringLiteral("DELETE FROM HOLDMARK"));
        exec(QStringLiteral("DELETE FROM HMHISTO"));
        exec(QStringLiteral("DELETE FROM HMIPROP"));
        exec(QStringLiteral("DELETE FROM SHAREDINI"));
        exec(QStringLiteral("DELETE FROM CfgSignatureReports"));
        m_printed.clear();
        m_signed.clear();
        m_calls.clear();
        TdtmHoldmark &m = module();
        m.xsJailDataSourceInUse = m.tblHoldmark;
        m.xbIsRelease = false;
        booking(c.released);
        if (c.released) showReleased();
        record(QStringLiteral("PROP0001"), false);
        // With -1 nothing is stored, which makes a missing setting a different case from one
        // stored as off.
        if (c.capture >= 0) captureSignatures(c.capture == 1);
        if (c.keyRow >= 0) signatureReport(QStringLiteral("6"), c.keyRow == 1);

        print(c.released);
        EXPECT_EQ(m_calls.contains(QStringLiteral("ReportsUsed 6")), c.asked);
        if (c.signedPrint) {
            // Registered when the module is made, and again right before the window.
            EXPECT_EQ(m_calls, (QStringList{QStringLiteral("AddSignatureDataSets 3"), QStringLiteral("ReportsUsed 6"),
                                            QStringLiteral("AddSignatureDataSets 3"),
                                            QStringLiteral("RunBuiltInReport|Jail Signature Reports|6|B24-0001")}));
            EXPECT_TRUE(m_printed.isEmpty());
            ASSERT_EQ(m_signed.size(), 1);
            EXPECT_TRUE(textOf(m_signed[0]).contains(QStringLiteral("Property Report")));
        } else {
            EXPECT_FALSE(m_calls.join(u' ').contains(QStringLiteral("RunBuiltInReport")));
            EXPECT_EQ(m_printed.size(), 1);
        }
    }
    // The log isn't cleared between rounds, so it counts all six: a signed print is logged once,
    // just as an ordinary one is.
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Property")), cases.size());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

// The released-property text prints once any printed record is released,
// also when only the last of several is; otherwise the inventory text.
TEST_F(PropertyReport, CustomTextFollowsTheReleasedRecords)
{
    // The booking itself is not released and print() is passed false throughout, so the choice of
    // text can only come from the records. PROP0003 is last so that a look at the first record
    // alone would give the wrong text.
    booking();
    record(QStringLiteral("PROP0001"), false);
    record(QStringLiteral("PROP0002"), false);
    record(QStringLiteral("PROP0003"), true);
    struct Case {
        const char *what;
        QString one;
        bool releasedText;
    };
    for (const Case &c : QList<Case>{{"all records, the last released", {}, true},
                                     {"one released record", QStringLiteral("PROP0003"), true},
                                     {"one record not released", QStringLiteral("PROP0002"), false}}) {
        m_printed.clear();
        print(false, c.one);
        const QString text = printedText();
        EXPECT_EQ(text.contains(kReleasedText), c.releasedText) << c.what;
        EXPECT_EQ(text.contains(kKeptText), !c.releasedText) << c.what;
        EXPECT_TRUE(text.contains(QStringLiteral("MARY ADAMS")) == (c.one != QStringLiteral("PROP0002"))) << c.what;
    }
}

// What an item prints in its container and amount columns, and the texts of
// empty values.
TEST_F(PropertyReport, ItemTexts)
{
    booking();
    record(QStringLiteral("PROP0001"), false);
    record(QStringLiteral("PROP0002"), false);
    const QVariant none(QMetaType::fromType<QString>());
    // Kept by the inmate, in the account and in container 14 at once: the line must say Kept By
    // Inmate, which shows that it goes before the account. 1250 cents print as $12.50.
    item({QStringLiteral("PROP0001"), QStringLiteral("WALLET"), QStringLiteral("20001"), QStringLiteral("14"), true, 1,
          QVariant::fromValue(plat::Money::fromCents(1250))});
    item({QStringLiteral("PROP0001"), QStringLiteral("PURSE"), QStringLiteral("20001"), QString(), false, 1,
          QVariant::fromValue(plat::Money::fromCents(730))});
    item({QStringLiteral("PROP0001"), QStringLiteral("SHIRT"), QStringLiteral("20002"), QStringLiteral("14")});
    item({QStringLiteral("PROP0001"), none, QStringLiteral("20002"), QStringLiteral("14")});
    print();
    const QString text = printedText();
    const QString wallet = lineWith(text, QStringLiteral("WALLET"));
    EXPECT_TRUE(wallet.contains(QStringLiteral("Kept By Inmate"))) << wallet.toStdString();
    EXPECT_FALSE(wallet.contains(QStringLiteral("Inmate Account"))) << wallet.toStdString();
    EXPECT_TRUE(wallet.contains(QStringLiteral("$12.50"))) << wallet.toStdString();
    EXPECT_TRUE(wallet.contains(QStringLiteral("CASH"))) << wallet.toStdString();
    const QString purse = lineWith(text, QStringLiteral("PURSE"));
    EXPECT_TRUE(purse.contains(QStringLiteral("Inmate Account"))) << purse.toStdString();
    EXPECT_TRUE(purse.contains(QStringLiteral("$7.30"))) << purse.toStdString();
    const QString shirt = lineWith(text, QStringLiteral("SHIRT"));
    EXPECT_TRUE(shirt.contains(QStringLiteral("CLOTHING")) && shirt.contains(QStringLiteral(" 14"))) << shirt.toStdString();
    EXPECT_FALSE(shirt.contains(u'$')) << "an item without an amount prints none";
    EXPECT_TRUE(text.contains(QStringLiteral("No description available."))) << text.toStdString();
    // record() fills no comment column, so the report falls back to its own words.
    EXPECT_TRUE(text.contains(QStringLiteral("No comments available.")));
    // The record without items prints its header with an empty list.
    EXPECT_TRUE(text.contains(QStringLiteral("PROP0002")));
    for (const char *common : {"Harbor County Sheriff", "Property Report", "ADAMS, JOHN", "Booking No:", "B24-0001", "Page 1 of 1",
                               "Printed On:", "User Name:", "POFFICER", "Inmate Signature", "Officer Signature"})
        EXPECT_TRUE(text.contains(QLatin1String(common))) << common;
}

// Without property, or without the booking at the facility, nothing is
// printed or logged and the officer is told why; the scratch queries are
// closed however the print ends, and stay open while the report is shown.
TEST_F(PropertyReport, NothingToPrint)
{
    booking();
    print();
    // There is still no property here, yet the message is about the booking, so the booking is
    // looked up before its property.
    print(false, {}, QStringLiteral("NORTH"));
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("No property was found for this inmate."),
                                             QStringLiteral("The booking record could not be found.")}));
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Property")), 0);
    TdtmHoldmark &m = module();
    for (TQvMSQuery *q : {m.qryGeneric, m.qryGeneric2, m.qryGeneric3}) EXPECT_FALSE(q->isActive()) << q->objectName().toStdString();

    record(QStringLiteral("PROP0001"), false);
    print();
    EXPECT_EQ(m_printed.size(), 1);
    // The report is shown while its queries are still open, so closing them has to wait until the
    // showing is over.
    EXPECT_TRUE(m_scratchOpenWhileShown);
    for (TQvMSQuery *q : {m.qryGeneric, m.qryGeneric2, m.qryGeneric3}) EXPECT_FALSE(q->isActive()) << q->objectName().toStdString();
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Property")), 1);
    EXPECT_EQ(dtmHMInmateDetailsPropertyReport, nullptr) << "the module is freed after the print";
}

// The witness signature, its line and its caption print only when the
// booking module asks for them.
TEST_F(PropertyReport, WitnessSignatureOnlyWhenAskedFor)
{
    booking();
    record(QStringLiteral("PROP0001"), false);
    print();
    // The flag is set between two prints of the same record, so the first text shows the report
    // without the witness and the second with it.
    module().ShowWitnessSignatures = true;
    print();
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_FALSE(textOf(m_printed[0]).contains(QStringLiteral("Witness Signature")));
    EXPECT_TRUE(textOf(m_printed[1]).contains(QStringLiteral("Witness Signature")));
    EXPECT_TRUE(textOf(m_printed[0]).contains(QStringLiteral("Officer Signature")));
}

// A failure inside the print is shown with the print's name, the queries are
// closed and nothing is shown as printed.
TEST_F(PropertyReport, AFailedPrintIsShownAndLeavesNothingOpen)
{
    booking();
    record(QStringLiteral("PROP0001"), false);
    // The renamed column makes the print fail in the database. The record is there so that the
    // print isn't ended earlier by the message about missing property.
    exec(QStringLiteral("ALTER TABLE HMPITEMS RENAME COLUMN InInmateAccount TO InAccountOld"));
    print();
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.calls()[0].messageKind, plat::MessageKind::Warning);
    // Only the end is compared, which leaves the wording of the failure itself free.
    EXPECT_TRUE(m_prompt.calls()[0].text.endsWith(
        QStringLiteral(" / procedure: TdtmHMInmateDetailsPropertyReport.GenerateHMInmateDetailsPropertyReport")))
        << m_prompt.calls()[0].text.toStdString();
    EXPECT_TRUE(m_printed.isEmpty());
    TdtmHoldmark &m = module();
    for (TQvMSQuery *q : {m.qryGeneric, m.qryGeneric2, m.qryGeneric3}) EXPECT_FALSE(q->isActive()) << q->objectName().toStdString();
}
