/*
 * Runs the issued property report on a test database and checks the text of the PDFs it produces.
 * show() stores a booking and makes it the booking module's current one, issued() adds items to
 * it, and print() generates the report from that state, so show() comes first. The base fixture's
 * hooks collect plain prints in m_printed, signed ones in m_signed and the signing calls in
 * m_calls, which the tests then read.
 */
#include "reports/inmatedetails/dmHMInmateDetailsIssuedPropertyReport.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QRegularExpression>

using inmatedetailstest::InmateDetailsSite;

// Booking B24-0001 of ADAMS, JOHN shown in the record window, and the site's
// issued property text.
class IssuedPropertyReport : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        // The base fixture connects the databases, so it runs before the inserts below.
        InmateDetailsSite::SetUp();
        customText(TdtmHMInmateDetailsIssuedPropertyReport::kIssuedPropertyTextKey, QStringLiteral("ISSUED PROPERTY RECEIPT TEXT"));
        exec(QStringLiteral("INSERT INTO CfgIssueProp (Description, Defaulted, UniqueKey) VALUES "
                            "('Jumpsuit', 1, 'IT1'), ('Blanket', 1, 'IT2'), ('Sandals', 0, 'IT3')"));
        exec(QStringLiteral("INSERT INTO CfgIssuePropSize (CfgIssuePropFKey, Description, UniqueKey) VALUES ('IT1', 'XL', 'IT1X')"));
    }
    // The booking, current or released, as the record window shows it.
    void show(bool released = false)
    {
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        if (released) b.released = QDateTime(QDate(2024, 6, 10), QTime(8, 0));
        const QString key = store(b);
        TdtmHoldmark &m = module();
        // Both queries take the same two parameters, so one path serves either table; the
        // parameters are set before open() because they choose the row.
        TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
        row->params().set(QStringLiteral("BOOKNO"), b.bookNo);
        row->params().set(QStringLiteral("UNIQUEKEY"), key);
        row->open();
        // Table, data source and release flag change together, or the module would mix a current
        // booking with a released one.
        m.xsJailTableInUse = row;
        m.xsJailDataSourceInUse = row;
        m.xbIsRelease = released;
        m.xsHMNO = b.bookNo;
    }
    // Adds one item to the fixed booking B24-0001. Without a valid receivedOn both the date and
    // the receiving officer are null, which lets an item be returned with no date; an empty size
    // gives a null size key. A name other than Jumpsuit or Blanket gets IT3.
    void issued(const QString &item, const QDateTime &on, bool returned = false, const QDateTime &receivedOn = {},
                const QString &size = QString())
    {
        exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Item, CfgIssuePropFKey, CfgIssuePropSizeFKey, Quantity, IssuedOn, "
                            "IssuedByPerNo, Returned, ReceivedOn, ReceivedByPerNo, UniqueKey) "
                            "VALUES ('B24-0001', :I, :K, :S, 1, :T, 'E100', :R, :RO, :RB, :U)"),
             {{QStringLiteral("I"), item},
              {QStringLiteral("K"), item == u"Jumpsuit" ? QStringLiteral("IT1") : item == u"Blanket" ? QStringLiteral("IT2") : QStringLiteral("IT3")},
              {QStringLiteral("S"), size.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(size)},
              {QStringLiteral("T"), on},
              {QStringLiteral("R"), returned ? 1 : 0},
              {QStringLiteral("RO"), receivedOn.isValid() ? QVariant(receivedOn) : QVariant(QMetaType::fromType<QDateTime>())},
              {QStringLiteral("RB"), receivedOn.isValid() ? QVariant(QStringLiteral("E100")) : QVariant(QMetaType::fromType<QString>())},
              {QStringLiteral("U"), GetUniqueID()}});
    }
    void print()
    {
        WithReportModule(dtmHMInmateDetailsIssuedPropertyReport,
                         [](TdtmHMInmateDetailsIssuedPropertyReport &r) { r.GenerateHMInmateDetailsIssuedPropertyReport(); });
    }
    QString printedText()
    {
        // EXPECT is used because ASSERT cannot return from a function with a result; the check for
        // an empty list keeps last() from failing when nothing was printed.
        EXPECT_EQ(m_printed.size(), 1);
        return m_printed.isEmpty() ? QString() : textOf(m_printed.last());
    }
    static QDateTime at(int hour, int minute, int second) { return QDateTime(QDate(2024, 6, 14), QTime(hour, minute, second)); }
};

// Items issued within one minute print under one "Issued On", by name; the
// next minute starts another group. A returned item without its date prints
// "Unknown", one still out prints no date.
TEST_F(IssuedPropertyReport, AGroupPerMinuteOfIssue)
{
    show();
    // The jumpsuit is stored before the blanket but expected after it, so name decides the order.
    // 09:31:10 is only 30 seconds after 09:30:40 yet starts a new group: the clock minute counts,
    // not the gap.
    issued(QStringLiteral("Jumpsuit"), at(9, 30, 5), false, {}, QStringLiteral("IT1X"));
    issued(QStringLiteral("Blanket"), at(9, 30, 40), true, at(9, 45, 0));
    issued(QStringLiteral("Sandals"), at(9, 31, 10), true);
    print();
    const QString text = printedText();
    EXPECT_EQ(text.count(QStringLiteral("Issued On")), 2);
    const qsizetype first = text.indexOf(QStringLiteral("Issued On")), second = text.indexOf(QStringLiteral("Issued On"), first + 1);
    const qsizetype blanket = text.indexOf(QStringLiteral("Blanket")), jumpsuit = text.indexOf(QStringLiteral("Jumpsuit")),
                    sandals = text.indexOf(QStringLiteral("Sandals"));
    // A text that is not found has position -1, which breaks the chain, so this also proves that
    // each one is present.
    EXPECT_TRUE(first < blanket && blanket < jumpsuit && jumpsuit < second && second < sandals) << text.toStdString();
    EXPECT_TRUE(lineWith(text, QStringLiteral("Jumpsuit")).contains(QStringLiteral("XL")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Blanket")).contains(QStringLiteral("06/14/2024")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Sandals")).contains(QStringLiteral("Unknown")));
    // The jumpsuit was issued on the same day, yet its line has no date; the date on the blanket's
    // line is therefore the return date.
    EXPECT_FALSE(lineWith(text, QStringLiteral("Jumpsuit")).contains(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4}|Unknown"))));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Jumpsuit")).contains(QStringLiteral("PAT OFFICER")));
    for (const char *caption : {"Issued Property Report", "ADAMS, JOHN", "Return Received", "(If Applicable)", "Quantity",
                                "ISSUED PROPERTY RECEIPT TEXT", "Inmate Signature"})
        EXPECT_TRUE(text.contains(QLatin1String(caption))) << caption;
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Issued Property")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EVENT_TABLE FROM JAILTRANSLOG WHERE NOTE2 = 'Inmate Reports, Issued Property'")).toString(),
              QStringLiteral("HMISSUEDPROP"));
}

// No issued item: the message, no report, no log row.
TEST_F(IssuedPropertyReport, WithoutItemsNothingIsPrinted)
{
    show();
    print();
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("No issued property was found for this inmate.")});
    // Unlike the medical screening print, this report logs only when there is something to print.
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Issued Property")), 0);
}

// A current booking is signed under key "41" for its booking number when the
// site captures signatures; a released one prints from the released
// bookings and is never signed.
TEST_F(IssuedPropertyReport, SignedForACurrentBookingOnly)
{
    captureSignatures(true);
    signatureReport(QStringLiteral("41"), true);
    show();
    issued(QStringLiteral("Blanket"), at(9, 30, 0));
    print();
    EXPECT_TRUE(m_calls.contains(QStringLiteral("RunBuiltInReport|Jail Signature Reports|41|B24-0001"))) << m_calls.join(u'\n').toStdString();
    ASSERT_EQ(m_signed.size(), 1);
    EXPECT_TRUE(textOf(m_signed.first()).contains(QStringLiteral("Blanket")));

    // The item row stays in HMIssuedProp, so the released booking of the same number still has its
    // blanket. Signing stays switched on, and m_calls is emptied so that the first print's calls
    // do not count.
    exec(QStringLiteral("DELETE FROM HOLDMARK"));
    m_calls.clear();
    show(true);
    print();
    EXPECT_FALSE(m_calls.join(u' ').contains(QStringLiteral("ReportsUsed"))) << "a released booking asks nothing";
    // printedText() expects exactly one plain print, so this also shows that the signed print
    // above did not go to the screen.
    EXPECT_TRUE(printedText().contains(QStringLiteral("Blanket")));
}
