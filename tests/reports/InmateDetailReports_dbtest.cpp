/*
 * Prints the inmate detail reports (events, movements, visitors, classification, case adjustments,
 * release sheet and face sheet) for one booking against a test database and reads the results
 * back. A test places the booking on the module with show(), adds rows by SQL through its
 * fixture's helpers, and runs a report through print() or the installed record window entries. It
 * then checks the print's text, the laid-out page items, the prompts and the rows in JAILTRANSLOG.
 * The lists of prints and prompts grow over a whole test, so a test that prints again clears them
 * first where it counts or reads the new print alone.
 */
#include "reports/inmatedetails/dmHMInmateDetailsCaseAdjustmentReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsClassificationReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsFaceSheet.h"
#include "reports/inmatedetails/dmHMInmateDetailsMoveReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsVisitorsReport.h"
#include "reports/inmatedetails/dmInmateDetailsEventReport.h"
#include "booking/BookingNeighbours.h"
#include "foundation/dmAccess.h"
#include "platform/report/Code128.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QBuffer>
#include <QLocale>
#include <functional>
#include <tuple>

using inmatedetailstest::InmateDetailsSite;

namespace {

// A null value that still has the type QString. Bound to a parameter it stores NULL in a text
// column, which is how the tests get the "No comments available." wording.
const QVariant kNoText(QMetaType::fromType<QString>());

} // namespace

// Booking B24-0001 of ADAMS, JOHN (person P1) shown in the record window, as
// the record window's report items print it.
class DetailReports : public InmateDetailsSite {
protected:
    // The base class sets up first, then the locale changes. The checks below compare money in the
    // US form, such as "$1,500.00", so they must not depend on the locale of the machine.
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Undoes SetUp in reverse order: the default locale is process-wide and would otherwise carry
    // over into the tests that run next.
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        InmateDetailsSite::TearDown();
    }
    // The booking, current or released, as the record window shows it.
    void show(bool released = false, const QString &facility = QStringLiteral("MAIN"))
    {
        // The number, person and name are the same in each call. A test that calls show() twice
        // therefore deletes the earlier row first, as StopMessages and Roads do.
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        if (released) b.released = QDateTime(QDate(2024, 6, 10), QTime(8, 0));
        // Sets the facility of the stored booking but leaves the module's own facility alone. With
        // "NORTH" the two differ, and StopMessages uses that to get a booking the report does not
        // find.
        b.facility = facility;
        const QString key = store(b);
        TdtmHoldmark &m = module();
        // The same choice decides the query, the release flag and both in-use pointers below. They
        // have to agree, or the module would call a booking current while pointing at the released
        // row, or the reverse.
        TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
        // Closed before the parameters change and opened again after, so that a repeated show()
        // fetches the row with the new key instead of keeping the one from the call before.
        row->close();
        row->params().set(QStringLiteral("BOOKNO"), b.bookNo);
        row->params().set(QStringLiteral("UNIQUEKEY"), key);
        row->open();
        m.xsJailTableInUse = row;
        m.xsJailDataSourceInUse = row;
        m.xbIsRelease = released;
        m.xsHMNO = b.bookNo;
        m.xsHMMNINO = b.vornid;
    }
    // Hands one of the global module pointers and the callable to WithReportModule, which runs the
    // callable on the module. The template lets each report keep its own module type, so the
    // lambdas can call that type's print method directly.
    template <class TModule, class TPrint>
    void print(QPointer<TModule> &module, TPrint &&run)
    {
        WithReportModule(module, std::forward<TPrint>(run));
    }
    // The text of the one report printed.
    QString printedText()
    {
        // A print lands in one of three lists: shown on screen, sent to the printer, or signed.
        // Joining them lets the same helper serve each road. Exactly one print is expected in
        // total, so leftovers from an earlier print fail here. The empty check keeps last() from
        // being called on an empty list, since EXPECT_EQ does not stop the test.
        const QStringList all = m_printed + m_toPrinter + m_signed;
        EXPECT_EQ(all.size(), 1);
        return all.isEmpty() ? QString() : textOf(all.last());
    }
    // Whether the check box printed before the n-th caption `label` of the
    // last report is ticked (its cross is drawn).
    bool ticked(const QString &label, int n = 0) const
    {
        // Without any document the answer is simply false. A caption that is missing from an
        // existing document is treated more strictly and also records a failure, at the end of the
        // method.
        if (m_documents.empty()) return false;
        for (const plat::report::Page &page : m_documents.back().pages) {
            for (const plat::report::PageItem &caption : page.items) {
                // The order of the conditions matters: n is counted down only for a text item that
                // matches. With n = 2 the first match sees 2 and is skipped, the second sees 1 and
                // is skipped, the third sees 0 and is taken. The count runs on across pages.
                if (caption.kind != plat::report::PageItem::Kind::Text || caption.text != label || n-- > 0) continue;
                // The cross belongs to the caption if a line's centre lies less than 6 to the left
                // of the caption's left edge and less than 2 above or below its centre. For a
                // caption starting at x = 50 the centre must lie between 44 and 50. The vertical
                // limit keeps out the boxes of neighbouring rows.
                for (const plat::report::PageItem &stroke : page.items)
                    if (stroke.kind == plat::report::PageItem::Kind::Line && stroke.rect.center().x() < caption.rect.left() &&
                        stroke.rect.center().x() > caption.rect.left() - 6 && qAbs(stroke.rect.center().y() - caption.rect.center().y()) < 2)
                        return true;
                // The wanted caption was found and has no stroke beside it, so the search ends
                // here instead of going on to a later caption with the same text.
                return false;
            }
        }
        // A misspelt or vanished caption must not pass as "not ticked", which an EXPECT_FALSE
        // would accept without a word.
        ADD_FAILURE() << "no caption " << label.toStdString();
        return false;
    }
    // The number of times `what` is printed in `text`.
    static qsizetype count(const QString &text, const QString &what) { return text.count(what); }
    // The signed-in officer gets full VIEW_SEALED (rights are read once per sign-in).
    void grantViewSealed()
    {
        // The order is grant, new module, sign-in. The right has to be stored before SetUserName
        // runs, because a right added after the sign-in would not be seen.
        m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("VIEW_SEALED"),
                       QStringLiteral("FA"));
        // Assigning the new module destroys the one held before, so the global pointer is moved to
        // the new module at once, before anything uses it.
        m_accessModule = std::make_unique<TdtmAccess>();
        dtmAccess = m_accessModule.get();
        m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
    }

    // Default-constructed together with the fixture, before SetUp changes the default, so it holds
    // the locale that TearDown puts back.
    QLocale m_locale;
};

// ---------------------------------------------------------------- events

class EventReport : public DetailReports {
protected:
    // Adds one event. The number fills both the text and the integer column: 3 gives "EVN0003" and
    // 3. Texts left at kNoText, and the detail columns the statement does not name, are empty in
    // the report.
    void event(int no, bool useOfForce, const QVariant &staffInjuries = kNoText, const QVariant &comments = kNoText)
    {
        exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, USEOFFORCE, STAFFINJURIES, COMMENTS, REPOFFNAME, "
                            "UNIQUEKEY) VALUES ('B24-0001', 'P1', :N, :I, :F, :S, :C, 'SGT. RIVERA', :K)"),
             {{QStringLiteral("N"), QStringLiteral("EVN%1").arg(no, 4, 10, QLatin1Char('0'))},
              {QStringLiteral("I"), no},
              {QStringLiteral("F"), useOfForce ? 1 : 0},
              {QStringLiteral("S"), staffInjuries},
              {QStringLiteral("C"), comments},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // The caller tells the report where its rows come from: the record window is the default, and
    // the events frame passes its own value to print the rows of its grid.
    void printEvents(TdtmHMInmateDetailsEventReport::TCaller caller = TdtmHMInmateDetailsEventReport::TCaller::RecordWindow)
    {
        print(dtmHMInmateDetailsEventReport, [caller](TdtmHMInmateDetailsEventReport &r) { r.PrintEventReport(caller); });
    }
};

// Events print in event-number order, one section each; only an event with
// use of force has the details section, and its empty texts read "No
// comments available." under every heading.
TEST_F(EventReport, ASectionPerEventAndUseOfForceDetails)
{
    show();
    // The events are added as 3, 1, 2, so printing them in the order of insertion would fail the
    // test. The staff text carries paragraph markup, while the check below looks for its plain
    // words.
    event(3, true, QStringLiteral("<p>STAFF BRUISED</p>"), QStringLiteral("FIGHT IN DAYROOM"));
    event(1, false);
    event(2, true);
    printEvents();
    const QString text = printedText();
    // The three event numbers serve as cut marks: the text from one number up to the next is taken
    // as the section of the first.
    const qsizetype one = text.indexOf(QStringLiteral("EVN0001")), two = text.indexOf(QStringLiteral("EVN0002")),
                    three = text.indexOf(QStringLiteral("EVN0003"));
    // Stops the test if a number is missing or out of order, because the slices below would then
    // cover the wrong sections and their counts would mean nothing.
    ASSERT_TRUE(one >= 0 && one < two && two < three) << text.toStdString();
    EXPECT_FALSE(text.mid(one, two - one).contains(QStringLiteral("Use Of Force Details")));
    // The third slice runs to the end of the print, so it also holds whatever follows the last
    // event.
    const QString second = text.mid(two, three - two), third = text.mid(three);
    EXPECT_EQ(count(second, QStringLiteral("Use Of Force Details")), 1);
    // The event's comment and the seven texts of the details.
    EXPECT_EQ(count(second, QStringLiteral("No comments available.")), 8) << second.toStdString();
    for (const char *heading : {"Injuries Suffered by Staff", "Injuries Sustained by Inmate", "Injuries Noted on Inmate Prior to Use of Force",
                                "Medical Treatment Offered to Inmate", "Type of Medical Treatment Offered to Inmate",
                                "List of Medical Personnel Administering Treatment", "Justification for Use of Force",
                                "Interview with Inmate Involved"})
        EXPECT_TRUE(second.contains(QLatin1String(heading))) << heading;
    // Each section shows its own event's texts.
    EXPECT_TRUE(third.contains(QStringLiteral("STAFF BRUISED")) && third.contains(QStringLiteral("FIGHT IN DAYROOM")));
    // Event 2 has no texts of its own. Finding event 3's text here would mean that one section was
    // filled from another event's row.
    EXPECT_FALSE(second.contains(QStringLiteral("STAFF BRUISED")));
    // Event 3 has two of the eight texts filled, its comment and the staff injuries, which leaves
    // 8 - 2 = 6 empty ones.
    EXPECT_EQ(count(third, QStringLiteral("No comments available.")), 6);
    for (const char *common : {"Incident Report", "ADAMS, JOHN", "Incident Number:", "SGT. RIVERA", "Inmate Signature"})
        EXPECT_TRUE(text.contains(QLatin1String(common))) << common;
    // One print makes one log row, however many events it contains; here there are three.
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Incidents")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EVENT_TABLE FROM JAILTRANSLOG WHERE NOTE2 = 'Inmate Reports, Incidents'")).toString(),
              QStringLiteral("HMINCIDE"));
}

// The events frame prints the rows its grid shows and leaves the grid's row
// where it was; without events nothing is printed or logged.
TEST_F(EventReport, TheEventsFramePrintsItsRowsInPlace)
{
    show();
    // No event has been stored yet, so this print ends with the message and leaves no log row.
    printEvents(TdtmHMInmateDetailsEventReport::TCaller::EventsFrame);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("No events were found for this inmate.")});
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Incidents")), 0);

    event(1, false);
    event(2, true);
    TdtmHoldmark &m = module();
    // The frame prints from this query, so it is opened again here to take in the two events just
    // inserted.
    m.qryEvent->close();
    m.qryEvent->params().set(QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    m.qryEvent->open();
    // Puts the grid's cursor on the second of two rows. A report that walks the rows and does not
    // return to where it began would leave another record number, which the check for 2 below
    // catches.
    m.qryEvent->last();
    printEvents(TdtmHMInmateDetailsEventReport::TCaller::EventsFrame);
    EXPECT_EQ(m.qryEvent->recNo(), 2);
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("EVN0001")) && text.contains(QStringLiteral("EVN0002")));
    EXPECT_EQ(count(text, QStringLiteral("Use Of Force Details")), 1);
    // The module's generic queries are shared between its users, so a report has to leave them
    // closed once it is done.
    for (TQvMSQuery *q : {m.qryGeneric, m.qryGeneric2, m.qryGeneric3}) EXPECT_FALSE(q->isActive()) << q->objectName().toStdString();
}

// ---------------------------------------------------------------- movements, visitors, classification

class ListReports : public DetailReports {
protected:
    // Adds one movement. The scheduled date, destination and court are the same for each, so a
    // print in number order cannot have come from sorting by one of those.
    void move(int no, const QVariant &comments)
    {
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, SCHMOVDATE, DEST, COURT, COMMENTS, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :N, :I, :D, 'COUNTY COURTHOUSE', 'CIRCUIT 4', :C, :K)"),
             {{QStringLiteral("N"), QStringLiteral("MOV%1").arg(no, 4, 10, QLatin1Char('0'))},
              {QStringLiteral("I"), no},
              {QStringLiteral("D"), QDateTime(QDate(2024, 6, 20), QTime(0, 0))},
              {QStringLiteral("C"), comments},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // Stores the visitor twice: as a person, where the warrant flag goes, and as a visiting list
    // row, which has no warrant value in this statement. A ticked "Warrant" box must therefore
    // come from the person. Each visitor is allowed.
    void visitor(const QString &vornid, const QString &last, const QString &first, bool warrant)
    {
        person(vornid, last, first, warrant);
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, ALLOWED, COMMENT, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :V, :L, :F, 1, :C, :K)"),
             {{QStringLiteral("V"), vornid},
              {QStringLiteral("L"), last},
              {QStringLiteral("F"), first},
              {QStringLiteral("C"), QStringLiteral("VISITS OF ") + last},
              {QStringLiteral("K"), GetUniqueID()}});
    }
};

// Movements print one group each; one without comments says so; without
// movements the officer is told and nothing is printed.
TEST_F(ListReports, Movements)
{
    show();
    print(dtmHMInmateDetailsMoveReports, [](TdtmHMInmateDetailsMoveReports &r) { r.PrintMoveReport(); });
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This inmate does not have any movement records.")});
    EXPECT_TRUE(m_printed.isEmpty());

    // Movement 2 is stored before movement 1, so the order in the print has to come from sorting.
    // Movement 2 has no comments and brings out the replacement text.
    move(2, kNoText);
    move(1, QStringLiteral("SHACKLES REQUIRED"));
    print(dtmHMInmateDetailsMoveReports, [](TdtmHMInmateDetailsMoveReports &r) { r.PrintMoveReport(); });
    const QString text = printedText();
    EXPECT_LT(text.indexOf(QStringLiteral("MOV0001")), text.indexOf(QStringLiteral("MOV0002")));
    EXPECT_TRUE(text.contains(QStringLiteral("SHACKLES REQUIRED")) && text.contains(QStringLiteral("No comments available.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Movements Report")) && text.contains(QStringLiteral("COUNTY COURTHOUSE")));
    // Two print calls were made, but the first found no movements and left no log row.
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Movements")), 1);
}

// The visitor list: by last name, the warrant flag from the person index,
// the cell text of an inmate without a cell.
TEST_F(ListReports, VisitorList)
{
    show();
    print(dtmHMInmateDetailsVisitorsReport, [](TdtmHMInmateDetailsVisitorsReport &r) { r.PrintVisitorsReport(); });
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This inmate does not have a visitors list.")});

    // The visitor with the warrant is added first but has the last name in the alphabet, so the
    // row moves to the end of the print and its tick has to move with it.
    visitor(QStringLiteral("V3"), QStringLiteral("ZULU"), QStringLiteral("ANN"), true);
    visitor(QStringLiteral("V1"), QStringLiteral("BAKER"), QStringLiteral("BOB"), false);
    visitor(QStringLiteral("V2"), QStringLiteral("MILLER"), QStringLiteral("CARL"), false);
    print(dtmHMInmateDetailsVisitorsReport, [](TdtmHMInmateDetailsVisitorsReport &r) { r.PrintVisitorsReport(); });
    const QString text = printedText();
    const qsizetype baker = text.indexOf(QStringLiteral("BAKER, BOB")), miller = text.indexOf(QStringLiteral("MILLER, CARL")),
                    zulu = text.indexOf(QStringLiteral("ZULU, ANN"));
    EXPECT_TRUE(baker >= 0 && baker < miller && miller < zulu) << text.toStdString();
    // The boxes are counted in print order: 0 is BAKER, 1 is MILLER and 2 is ZULU, the one person
    // stored with a warrant.
    EXPECT_FALSE(ticked(QStringLiteral("Warrant"), 0));
    EXPECT_FALSE(ticked(QStringLiteral("Warrant"), 1));
    EXPECT_TRUE(ticked(QStringLiteral("Warrant"), 2));
    EXPECT_TRUE(ticked(QStringLiteral("Visitor Allowed"), 0));
    EXPECT_TRUE(text.contains(QStringLiteral("No Cell Number is available.")));
    EXPECT_TRUE(text.contains(QStringLiteral("VISITS OF MILLER")));
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Visitor List")), 1);
}

// The classification prints its flags and an empty keep-from list as such;
// a booking that is not found prints no blank form.
TEST_F(ListReports, Classification)
{
    show();
    // KPFROM is set although HMKPFROM has no row for the booking, which gives a ticked "Keep From"
    // box above an empty list.
    exec(QStringLiteral("UPDATE HOLDMARK SET ESCAPERISK = 1, KPFROM = 1"));
    print(dtmHMInmateDetailsClassificationReport, [](TdtmHMInmateDetailsClassificationReport &r) { r.PrintClassificationReport(); });
    QString text = printedText();
    const qsizetype list = text.indexOf(QStringLiteral("Keep From List:"));
    ASSERT_GE(list, 0) << text.toStdString();
    // The search starts at the list heading, so the same caption higher up on the form does not
    // count. None after the heading means that no keep-from entry was printed.
    EXPECT_FALSE(text.mid(list).contains(QStringLiteral("MNI No:")));
    EXPECT_TRUE(text.contains(QStringLiteral("No comments available.")));
    EXPECT_TRUE(ticked(QStringLiteral("Escape Risk")));
    EXPECT_FALSE(ticked(QStringLiteral("Violent")));
    EXPECT_TRUE(ticked(QStringLiteral("Keep From")));

    exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, CELLNO, FACILITY, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'B24-0009', 'P9', 'ENEMY', 'ED', 'C-12', 'Main Jail', 'KF1')"));
    // If the query was left open it would still hold the list read before the insert. Closing it
    // makes the next print fetch the new row.
    module().qryKpFrom->close();
    m_printed.clear();
    print(dtmHMInmateDetailsClassificationReport, [](TdtmHMInmateDetailsClassificationReport &r) { r.PrintClassificationReport(); });
    text = printedText();
    EXPECT_GT(text.indexOf(QStringLiteral("ENEMY, ED")), text.indexOf(QStringLiteral("Keep From List:")));
    EXPECT_TRUE(text.contains(QStringLiteral("C-12")));

    // The booking stays in "MAIN" while the module now stands at "NORTH", so the report looks for
    // it in the wrong facility and does not find it.
    module().xsFacilityID = QStringLiteral("NORTH");
    m_printed.clear();
    m_prompt.clear();
    print(dtmHMInmateDetailsClassificationReport, [](TdtmHMInmateDetailsClassificationReport &r) { r.PrintClassificationReport(); });
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The booking record could not be found.")});
    EXPECT_TRUE(m_printed.isEmpty());
    // Three prints were started. The two that found the booking were logged, the one that failed
    // was not.
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Classification")), 2);
}

// ---------------------------------------------------------------- case adjustments

// Durations as days, hours and minutes, rounded to the minute; time worked
// as hours; the adjustment kinds.
TEST(CaseAdjustmentTexts, DurationsAndKinds)
{
    using R = TdtmHMInmateDetailsCaseAdjustmentReport;
    // Amounts are in days, so 0.25 is 6 hours. The second value is 2 days, 23 hours and 59.6
    // minutes, or 4319.6 minutes, which rounds to 4320 and gives "3d 0h 0m". Rounding has to come
    // before the split, or the result would read 60 minutes. A negative amount has one sign in
    // front, and -0.1 minute rounds to zero and loses it.
    const QList<QPair<double, const char *>> days{{0.25, "0d 6h 0m"},
                                                  {2 + 23.0 / 24 + 59.6 / 1440, "3d 0h 0m"},
                                                  {1.5, "1d 12h 0m"},
                                                  {0, "0d 0h 0m"},
                                                  {-1.5, "-1d 12h 0m"},
                                                  {-0.1 / 1440, "0d 0h 0m"}};
    for (const auto &[value, text] : days) EXPECT_EQ(R::DaysHoursMinutesText(value), QLatin1String(text)) << value;
    // The amount is in days here too, but the days are not split off: 2.5 days are 2.5 x 24 = 60
    // hours.
    EXPECT_EQ(R::HoursMinutesText(2.5), QStringLiteral("60h 0m"));
    EXPECT_EQ(R::HoursMinutesText(1.5), QStringLiteral("36h 0m"));
    EXPECT_EQ(R::AdjustmentKindText(4), QStringLiteral("General time LOST because of any incident."));
    EXPECT_EQ(R::AdjustmentKindText(1), QStringLiteral("Extra time EARNED from case time worked."));
    // A kind without a text of its own prints as its number instead of an empty field.
    EXPECT_EQ(R::AdjustmentKindText(7), QStringLiteral("7"));
}

// Builds cases and adjustments as separate rows and joins them through SENTENCEADJCASELIST, so one
// adjustment can belong to several cases.
class CaseAdjustmentReport : public DetailReports {
protected:
    // Each case gets 2.5 days of time worked and 0.5 days per week, weekender or not. The weekly
    // time is stored even where it must not print, so the flag alone decides whether it shows.
    void caseRow(int no, double length, bool weekender, bool active = true, bool cancel = false)
    {
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, CANCEL, CaseLength, CaseTimeWorked, "
                            "CaseTimePerWeek, CasePartTimeFlag, COURTCASENUM, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :N, :I, :A, :C, :L, 2.5, 0.5, :W, :CC, :K)"),
             {{QStringLiteral("N"), QStringLiteral("CASE%1").arg(no, 4, 10, QLatin1Char('0'))},
              {QStringLiteral("I"), no},
              {QStringLiteral("A"), active ? 1 : 0},
              {QStringLiteral("C"), cancel ? 1 : 0},
              {QStringLiteral("L"), length},
              {QStringLiteral("W"), weekender ? 1 : 0},
              {QStringLiteral("CC"), QStringLiteral("CC-%1").arg(no)},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // Writes one adjustment of 0.25 days and then one link row for each case number in the list.
    void adjustment(const QString &id, int kind, const QString &comment, const QList<int> &cases)
    {
        exec(QStringLiteral("INSERT INTO SENTENCEADJUSTMENTS (BookNo, AdjustmentID, AdjustmentKind, AdjustmentAmount, AdjustmentTime, "
                            "AdjustmentComments, AdjusterID, AdjusterName, UNIQUEKEY) "
                            "VALUES ('B24-0001', :ID, :KIND, 0.25, :T, :C, 'E100', 'PAT OFFICER', :K)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("KIND"), kind},
              {QStringLiteral("T"), QDateTime(QDate(2024, 6, 12), QTime(9, 0))},
              {QStringLiteral("C"), comment},
              {QStringLiteral("K"), GetUniqueID()}});
        // The case number is built as in caseRow, so 1 becomes "CASE0001" in both tables. A
        // different width or prefix would leave the adjustment without a matching case.
        for (int c : cases)
            exec(QStringLiteral("INSERT INTO SENTENCEADJCASELIST (AdjustmentID, BookNo, CaseNo, UNIQUEKEY) VALUES (:ID, 'B24-0001', :C, :K)"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("C"), QStringLiteral("CASE%1").arg(c, 4, 10, QLatin1Char('0'))}, {QStringLiteral("K"), GetUniqueID()}});
    }
    void printAdjustments()
    {
        print(dtmHMInmateDetailsCaseAdjustmentReport, [](TdtmHMInmateDetailsCaseAdjustmentReport &r) { r.PrintCaseAdjustmentReport(); });
    }
};

// Each case with its figures and the adjustments linked to it: one linked
// to two cases prints once under each; the time per week only for a weekender.
TEST_F(CaseAdjustmentReport, CasesWithTheirAdjustments)
{
    show();
    caseRow(1, 0.25, true);
    caseRow(2, 2 + 23.0 / 24 + 59.6 / 1440, false);
    adjustment(QStringLiteral("ADJ1"), 4, QStringLiteral("FOUGHT IN DAYROOM"), {1, 2});
    adjustment(QStringLiteral("ADJ2"), 7, QStringLiteral("ODD KIND"), {2});
    printAdjustments();
    const QString text = printedText();
    const qsizetype first = text.indexOf(QStringLiteral("CASE0001")), second = text.indexOf(QStringLiteral("CASE0002"));
    ASSERT_TRUE(first >= 0 && first < second) << text.toStdString();
    // The print is cut at the second case number, so each part can be checked for its own case's
    // adjustments. The ASSERT above makes sure both cuts exist and are in order.
    const QString one = text.mid(first, second - first), two = text.mid(second);
    EXPECT_EQ(count(one, QStringLiteral("FOUGHT IN DAYROOM")), 1);
    EXPECT_EQ(count(two, QStringLiteral("FOUGHT IN DAYROOM")), 1);
    // ADJ2 is linked to case 2 alone. One hit in the whole text, together with the next check,
    // shows that it did not spill over to case 1.
    EXPECT_EQ(count(text, QStringLiteral("ODD KIND")), 1);
    EXPECT_TRUE(two.contains(QStringLiteral("ODD KIND")));
    EXPECT_TRUE(one.contains(QStringLiteral("0d 6h 0m")) && two.contains(QStringLiteral("3d 0h 0m")));
    // The 2.5 days of time worked from caseRow, shown as hours.
    EXPECT_TRUE(one.contains(QStringLiteral("60h 0m")));
    EXPECT_TRUE(one.contains(QStringLiteral("General time LOST because of any incident.")));
    // Kind 7 has no text, so its number stands on the adjustment's line. The blanks on both sides
    // keep a 7 inside a longer number from matching.
    EXPECT_TRUE(lineWith(two, QStringLiteral("ODD KIND")).contains(QStringLiteral(" 7 ")));
    EXPECT_TRUE(one.contains(QStringLiteral("Time Served Per Week:")));
    EXPECT_FALSE(two.contains(QStringLiteral("Time Served Per Week:")));
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Case Adjustments")), 1);
}

// The three stops: no booking, no cases, no adjustments; nothing printed or logged.
TEST_F(CaseAdjustmentReport, StopMessages)
{
    struct Case {
        const char *message;
        std::function<void()> arrange;
    };
    // Each arrangement gets one step further than the one before: a booking in another facility,
    // then one in the right facility without cases, then one with a case but no adjustment. The
    // report should stop at a different check each time.
    const QList<Case> cases{
        {"No active inmates were found.", [this] { show(false, QStringLiteral("NORTH")); }},
        {"No cases were found for any active inmates.", [this] { show(); }},
        {"No adjustments were found for any active inmates.",
         [this] {
             show();
             caseRow(1, 1, false);
         }},
    };
    for (const Case &c : cases) {
        // show() stores the same booking number in each round, and the last round adds a case.
        // Both tables are emptied first, so that a round contains nothing but what its own
        // arrangement made.
        exec(QStringLiteral("DELETE FROM HOLDMARK"));
        exec(QStringLiteral("DELETE FROM HMCASE"));
        m_prompt.clear();
        c.arrange();
        printAdjustments();
        EXPECT_EQ(m_prompt.texts(), QStringList{QLatin1String(c.message)});
    }
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Case Adjustments")), 0);
}

// A sealed case and the adjustments only it names print only for an officer
// with full VIEW_SEALED.
TEST_F(CaseAdjustmentReport, SealedCaseOnlyWithViewSealed)
{
    show();
    caseRow(1, 1, false);
    caseRow(2, 1, false);
    exec(QStringLiteral("UPDATE HMCASE SET SEAL = 1 WHERE CASENO = 'CASE0002'"));
    // Each adjustment is linked to one case, A1 to the open one and A2 to the sealed one. Hiding
    // the sealed case must therefore hide A2's comment as well.
    adjustment(QStringLiteral("A1"), 4, QStringLiteral("OPEN NOTE"), {1});
    adjustment(QStringLiteral("A2"), 4, QStringLiteral("SEALED NOTE"), {2});
    printAdjustments();
    const QString hidden = printedText();
    EXPECT_TRUE(hidden.contains(QStringLiteral("CASE0001")) && hidden.contains(QStringLiteral("OPEN NOTE"))) << hidden.toStdString();
    EXPECT_FALSE(hidden.contains(QStringLiteral("CASE0002")) || hidden.contains(QStringLiteral("SEALED NOTE")));

    // Only the sealed case has an adjustment: nothing to print for this officer.
    exec(QStringLiteral("DELETE FROM SENTENCEADJCASELIST WHERE CaseNo = 'CASE0001'"));
    // The earlier print is removed so that the list can show that this second attempt printed
    // nothing.
    m_printed.clear();
    printAdjustments();
    // The last prompt is read because the list of prompts has not been cleared during this test.
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("No adjustments were found for any active inmates."));
    EXPECT_TRUE(m_printed.isEmpty());

    // The data stay as they were: just the sealed case still has an adjustment. The report that
    // stopped a moment ago now prints, and the officer's right is the one thing that changed.
    grantViewSealed();
    printAdjustments();
    const QString shown = printedText();
    EXPECT_TRUE(shown.contains(QStringLiteral("CASE0002")) && shown.contains(QStringLiteral("SEALED NOTE")));
}

// ---------------------------------------------------------------- release sheet

class ReleaseSheet : public DetailReports {
protected:
    // Case 1 is inactive and has a charge without a bond and a disposition. Case 2 is active and
    // has a bond of 150000 cents, which is $1,500.00. Both charges are numbered CHRG0001, so a
    // charge can be told apart only together with its case number.
    void cases()
    {
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, CANCEL, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'CASE0001', 1, 0, 0, 'C1'), ('B24-0001', 'P1', 'CASE0002', 2, 1, 0, 'C2')"));
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, FSDESC, BondChargeAmount, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'CASE0001', 'CHRG0001', 1, '812.014', 'PETIT THEFT', NULL, 'H1'), "
                            "('B24-0001', 'P1', 'CASE0002', 'CHRG0001', 1, '316.193', 'DUI', :BOND, 'H2')"),
             {{QStringLiteral("BOND"), QVariant::fromValue(plat::Money::fromCents(150000))}});
        exec(QStringLiteral("INSERT INTO HMDISPO (BOOKNO, CASENO, MNINO, DISPODESC, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'CASE0001', 'P1', 'TIME SERVED', 'D1')"));
    }
    // With onRelease true the sheet prints as part of a release, with false as from the menu. The
    // flag affects the road, the preview question and the logging.
    void printSheet(bool onRelease)
    {
        print(dtmHMInmateDetailsReleaseReport, [onRelease](TdtmHMInmateDetailsReleaseReport &r) { r.PrintReleaseReport(onRelease); });
    }
};

// Where the sheet goes: the printer from the menu, the preview question
// during a release, the signed road without a question. A release prints
// its sheet once it is stored: the booking is a released one then, signed as
// a current one's sheet would be, and not logged again (the release logged it).
TEST_F(ReleaseSheet, Roads)
{
    struct Case {
        const char *what;
        bool onRelease, released, signatures;
        int answer; // -1: no question, 0: No, 1: Yes
        const char *road;
    };
    // The last two rows both have a released booking and signatures on; they differ only in
    // onRelease. The sheet is signed during the release but goes to the plain printer when it is
    // printed again from the menu.
    const QList<Case> roads{
        {"menu, current, signatures off", false, false, false, -1, "printer"},
        {"release, No", true, true, false, 0, "printer"},
        {"release, Yes", true, true, false, 1, "screen"},
        {"release, signatures on", true, true, true, -1, "signed"},
        {"menu, released booking", false, true, true, -1, "printer"},
    };
    for (const Case &c : roads) {
        SCOPED_TRACE(c.what);
        // A round may store the booking as current or as released, so both booking tables are
        // emptied, along with the settings and the signature reports of the round before.
        for (const char *table : {"HOLDMARK", "HMHISTO", "SHAREDINI", "CfgSignatureReports"}) exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        m_printed.clear();
        m_toPrinter.clear();
        m_signed.clear();
        m_prompt.clear();
        show(c.released);
        captureSignatures(c.signatures);
        signatureReport(QStringLiteral("10"), true);
        // An answer is queued only where the question is expected, so a wrongly asked question has
        // no scripted answer waiting for it.
        if (c.answer >= 0) m_prompt.answerButton(c.answer ? plat::Button::Yes : plat::Button::No);
        printSheet(c.onRelease);
        EXPECT_EQ(m_prompt.texts().contains(QStringLiteral("Show release information report preview?")), c.answer >= 0);
        const QString road = QLatin1String(c.road);
        // The three sizes are checked together: the sheet must arrive on the expected road and
        // must not turn up on either of the others as well.
        EXPECT_EQ(m_toPrinter.size(), road == u"printer" ? 1 : 0);
        EXPECT_EQ(m_printed.size(), road == u"screen" ? 1 : 0);
        EXPECT_EQ(m_signed.size(), road == u"signed" ? 1 : 0);
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
        // A sheet printed from the menu logs itself. One printed during a release adds no row
        // here.
        EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Release Sheet")), c.onRelease ? 0 : 1);
        // The log check above expects 0 or 1 for a single round, so the row of this round must not
        // remain for the next.
        exec(QStringLiteral("DELETE FROM JAILTRANSLOG"));
    }
    // Printing() must be false again once the last sheet is finished.
    EXPECT_FALSE(TdtmHMInmateDetailsReleaseReport::Printing());
}

// A sealed case, with its charges, prints on the sheet only for an officer
// with full VIEW_SEALED.
TEST_F(ReleaseSheet, SealedCaseOnlyWithViewSealed)
{
    show();
    cases();
    exec(QStringLiteral("UPDATE HMCASE SET SEAL = 1 WHERE CASENO = 'CASE0002'"));
    printSheet(false);
    const QString hidden = printedText();
    EXPECT_TRUE(hidden.contains(QStringLiteral("PETIT THEFT")));
    EXPECT_FALSE(hidden.contains(QStringLiteral("DUI")) || hidden.contains(QStringLiteral("CASE0002")));

    grantViewSealed();
    // A sheet from the menu goes to the printer, so this is the list to empty before printedText()
    // expects a single print again.
    m_toPrinter.clear();
    printSheet(false);
    EXPECT_TRUE(printedText().contains(QStringLiteral("DUI")));
}

// Cases with their courts and state, charges with their bond, dispositions.
TEST_F(ReleaseSheet, CasesChargesAndDispositions)
{
    show();
    cases();
    customText(TdtmHMInmateDetailsReleaseReport::kReleaseTextKey, QStringLiteral("I RECEIVED MY PROPERTY"));
    printSheet(false);
    const QString text = printedText();
    const qsizetype first = text.indexOf(QStringLiteral("CASE0001")), second = text.indexOf(QStringLiteral("CASE0002"));
    ASSERT_TRUE(first >= 0 && first < second) << text.toStdString();
    // The bond of this charge was stored as NULL and prints as a zero amount, not as an empty
    // field.
    EXPECT_TRUE(lineWith(text, QStringLiteral("PETIT THEFT")).contains(QStringLiteral("$0.00")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("DUI")).contains(QStringLiteral("$1,500.00")));
    // The disposition belongs to case 1, so it is looked for between the two case numbers and not
    // in the whole sheet.
    EXPECT_TRUE(text.mid(first, second - first).contains(QStringLiteral("TIME SERVED")));
    // Box 0 belongs to CASE0001, which is stored inactive, and box 1 to CASE0002, which is active.
    EXPECT_TRUE(ticked(QStringLiteral("Closed"), 0));
    EXPECT_FALSE(ticked(QStringLiteral("Closed"), 1));
    EXPECT_TRUE(ticked(QStringLiteral("Active"), 1));
    EXPECT_TRUE(text.contains(QStringLiteral("I RECEIVED MY PROPERTY")));
    EXPECT_TRUE(text.contains(QStringLiteral("Officer Signature")) && !text.contains(QStringLiteral("Witness Signature")));
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Release Sheet")), 1);
}

// ---------------------------------------------------------------- face sheet

class FaceSheet : public DetailReports {
protected:
    // show() has to come before the updates, which change the booking row it stores. The cell
    // number is cleared on purpose to bring out the text for an inmate without a cell.
    void SetUp() override
    {
        DetailReports::SetUp();
        show();
        exec(QStringLiteral("UPDATE HOLDMARK SET SSN = '123-45-6789', OBTS = 'OB-77', CELLNO = NULL"));
        person(QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"));
        // The city is stored with trailing blanks. The sheet is expected to print "Tampa, FL", so
        // the blanks must be trimmed before the comma.
        exec(QStringLiteral("UPDATE MNI SET B_CITY = 'Tampa  ', B_STATE = 'FL', B_COUNTY = 'Hillsborough' WHERE VORNID = 'P1'"));
    }
    // Adds an address that differs from the others in street, date and current flag. The house
    // suffix "4   " is padded on purpose and should print as "APT. 4" without the blanks.
    void address(const QString &street, const QDateTime &on, bool current = true)
    {
        exec(QStringLiteral("INSERT INTO MNI_Add (VORNID, HouseNu, Quad, Street, HouseSu, City, State, Zip, Date, CurrentAdd, UNIQUEKEY) "
                            "VALUES ('P1', '12', 'N', :S, '4   ', 'Lakeland', 'FL', '33801', :D, :C, :K)"),
             {{QStringLiteral("S"), street}, {QStringLiteral("D"), on}, {QStringLiteral("C"), current ? 1 : 0}, {QStringLiteral("K"), GetUniqueID()}});
    }
    void printFaceSheet()
    {
        print(dtmHMInmateDetailsFaceSheet, [](TdtmHMInmateDetailsFaceSheet &r) { r.PrintFaceSheet(); });
    }
    // The left edge of the first text item that is exactly `text`.
    double leftOf(const QString &text) const
    {
        // Looks at the first page alone and needs the whole text to match, so "DOB:" does not
        // match a longer text that contains it. The result is -1 if there is no such item.
        for (const plat::report::PageItem &i : m_documents.back().pages.front().items)
            if (i.kind == plat::report::PageItem::Kind::Text && i.text == text) return i.rect.left();
        return -1;
    }
};

// The SSN by the site's setting (missing: shown), the DOB in its place when
// hidden; the other identifier's caption; the newest current address; the
// place of birth; "Cell not assigned.".
TEST_F(FaceSheet, SettingsAndAddress)
{
    // "Gone Ave" has the latest date but is not current, and "Old Rd" is current but older.
    // Choosing by date alone or by the flag alone could print the wrong one; both rules together
    // give "Main St".
    address(QStringLiteral("Main St"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    address(QStringLiteral("Old Rd"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    address(QStringLiteral("Gone Ave"), QDateTime(QDate(2024, 5, 1), QTime(0, 0)), false);
    printFaceSheet();
    QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("123-45-6789")));
    EXPECT_TRUE(text.contains(QStringLiteral("12 N Main St APT. 4"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Old Rd")) || text.contains(QStringLiteral("Gone Ave")));
    EXPECT_TRUE(text.contains(QStringLiteral("Lakeland, FL 33801")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tampa, FL")) && text.contains(QStringLiteral("Hillsborough")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("OB-77")).contains(QStringLiteral("OBTS:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cell not assigned.")));
    EXPECT_TRUE(text.contains(QStringLiteral("BOOKING INFORMATION")));
    // Kept for the second half of the test: with the SSN hidden, the DOB caption must start at
    // exactly this position. While both are shown, it lies further to the right.
    const double ssnAt = leftOf(QStringLiteral("SSN    :"));
    EXPECT_GT(leftOf(QStringLiteral("DOB:")), ssnAt);

    // Up to here the setting did not exist, which counts as showing the SSN. Writing false is what
    // hides both its caption and its value.
    m_shared->WriteBooleanValue(QStringLiteral("JailReports"), QStringLiteral("ShowSSNOnFaceSheet"), false);
    // Replaces the caption of the other identifier. The first print, made without this entry, had
    // "OBTS:" in front of the same value.
    m_mastCfg->SharedIniWriteString(QStringLiteral("JailUserStrings"), QStringLiteral("IDOther1"), QStringLiteral("Other ID"));
    m_printed.clear();
    printFaceSheet();
    text = printedText();
    EXPECT_FALSE(text.contains(QStringLiteral("123-45-6789")));
    EXPECT_FALSE(text.contains(QStringLiteral("SSN")));
    EXPECT_DOUBLE_EQ(leftOf(QStringLiteral("DOB:")), ssnAt);
    EXPECT_TRUE(lineWith(text, QStringLiteral("DOB:")).contains(QStringLiteral("1990")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("OB-77")).contains(QStringLiteral("Other ID:")));
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Face Sheet")), 2);
}

// Each bar code stands under its own heading and over its own caption: the
// one nearest "Booking No:" holds the booking number, the one nearest "MNI
// No:" the person number (the bars read back by making them again from each
// number).
TEST_F(FaceSheet, BarCodesUnderTheirOwnHeadings)
{
    printFaceSheet();
    // A reference into the last captured document, and the pointers below point into it as well.
    // They hold as long as no further print is added to m_documents in this test.
    const std::vector<plat::report::PageItem> &items = m_documents.back().pages.front().items;
    // Finds an item by its exact text, so the heading "Booking No:" and the caption "Booking No"
    // without the colon are two different items.
    const auto textItem = [&items](const QString &text) -> const plat::report::PageItem * {
        for (const plat::report::PageItem &i : items)
            if (i.kind == plat::report::PageItem::Kind::Text && i.text == text) return &i;
        return nullptr;
    };
    std::vector<const plat::report::PageItem *> barCodes;
    for (const plat::report::PageItem &i : items)
        if (i.kind == plat::report::PageItem::Kind::Bars) barCodes.push_back(&i);
    // Exactly two bar codes are expected. With just one, both headings could be matched to the
    // same bars.
    ASSERT_EQ(barCodes.size(), 2u);
    // The bar code below a heading, nearest to where the heading starts.
    const auto barsUnder = [&barCodes](const plat::report::PageItem &heading) {
        const plat::report::PageItem *nearest = nullptr;
        // A bar code counts as below if its top is at most 0.5 above the heading's bottom edge.
        // Among those, the one whose left edge is nearest to the heading's wins; in a tie the
        // first one found stays. The result is null if none lies below.
        for (const plat::report::PageItem *b : barCodes)
            if (b->rect.top() >= heading.rect.bottom() - 0.5 &&
                (!nearest || qAbs(b->rect.left() - heading.rect.left()) < qAbs(nearest->rect.left() - heading.rect.left())))
                nearest = b;
        return nearest;
    };
    // The bars are not decoded. Each of the two numbers is encoded again into the same rectangle
    // and compared, which works because the same text and rectangle give the same bars. If neither
    // fits, the returned text makes the failure message readable.
    const auto holds = [](const plat::report::PageItem &bars) {
        for (const QString &number : {QStringLiteral("B24-0001"), QStringLiteral("P1")})
            if (plat::report::code128Bars(number, bars.rect) == bars.bars) return number;
        return QStringLiteral("(neither number)");
    };
    for (const auto &[heading, caption, number] : {std::tuple{"Booking No:", "Booking No", "B24-0001"}, std::tuple{"MNI No:", "MNI No", "P1"}}) {
        SCOPED_TRACE(heading);
        const plat::report::PageItem *head = textItem(QLatin1String(heading));
        const plat::report::PageItem *under = textItem(QLatin1String(caption));
        ASSERT_TRUE(head && under);
        const plat::report::PageItem *bars = barsUnder(*head);
        ASSERT_NE(bars, nullptr);
        EXPECT_EQ(holds(*bars), QLatin1String(number));
        EXPECT_NEAR(under->rect.left(), bars->rect.left(), 1) << "the caption under its bar code";
    }
}

// A person without a current address prints an empty address line; the
// cover over the inmate's signature area shows until he has signed.
TEST_F(FaceSheet, SignatureCoverAndNoAddress)
{
    // Any filled rectangle on the first page is taken as the cover, so the check after signing
    // also requires that no other filled rectangle is on that page.
    auto cover = [this] {
        for (const plat::report::PageItem &i : m_documents.back().pages.front().items)
            if (i.kind == plat::report::PageItem::Kind::Rect && i.fill.isValid()) return true;
        return false;
    };
    printFaceSheet();
    EXPECT_TRUE(cover());
    // No address was added in this test. The line still prints, with the comma between the empty
    // city and state.
    EXPECT_TRUE(lineWith(printedText(), QStringLiteral("City, State Zip:")).contains(QStringLiteral(",")));

    captureSignatures(true);
    signatureReport(QStringLiteral("40"), true);
    // A plain white picture is enough, because the test looks for its width of 120 and not for its
    // content.
    QImage ink(120, 40, QImage::Format_RGB32);
    ink.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    ink.save(&buffer, "PNG");
    // The window captures the inmate's signature, then lays the sheet out.
    TSignedReportRunner &runner = SignedReportRunner();
    // The present entry is copied before it is replaced. The new one can then call the copy;
    // calling through the runner would lead back to itself without end.
    auto run = runner.RunBuiltInReport;
    // Adds the signature record first and then runs the report as before. The order matters,
    // because the layout decides between cover and signature from the records present at that
    // time. The picture's bytes are captured by value.
    runner.RunBuiltInReport = [run, png](const QString &caption, const QString &key, plat::report::Report *report, const QString &owner,
                                         const std::vector<int> &excluded) {
        dtmHMInmateDetailsFaceSheet->dsBookInmateSig.appendRecord({QStringLiteral("S1"), QStringLiteral("A1"), 1, 1, png});
        run(caption, key, report, owner, excluded);
    };
    m_printed.clear();
    printFaceSheet();
    ASSERT_EQ(m_signed.size(), 1);
    EXPECT_FALSE(cover());
    bool signature = false;
    // The captured signature is recognised by its 120 pixel width, which tells it apart from
    // images of other widths on the page.
    for (const plat::report::PageItem &i : m_documents.back().pages.front().items)
        signature |= i.kind == plat::report::PageItem::Kind::Image && !i.image.isNull() && i.image.width() == 120;
    EXPECT_TRUE(signature);
}

// ---------------------------------------------------------------- the record window's items

// The entries the record window's "Reports" items run, as the program installs them.
class RecordWindowItems : public DetailReports {
protected:
    void SetUp() override
    {
        DetailReports::SetUp();
        // Saved before InstallBookingReports() writes its entries, so that TearDown can put back
        // what was there. The table is shared by the whole process.
        m_savedNeighbours = BookingNeighbours();
        InstallBookingReports();
    }
    void TearDown() override
    {
        // Put back before the base class tears down, so the entries installed for this test do not
        // outlast its site.
        BookingNeighbours() = m_savedNeighbours;
        DetailReports::TearDown();
    }
    // Calls the entry installed for the report instead of its module, so the tests also cover how
    // the record window's items are connected to the reports.
    static void run(TBookingReport report) { BookingNeighbours().PrintBookingReport.at(report)(); }
    // Adds a movement for any booking number, with the number in the destination as well
    // ("DESTINATION 3"), so the print shows which movements it contains.
    void move(const QString &bookNo, int no)
    {
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, SCHMOVDATE, DEST, UNIQUEKEY) "
                            "VALUES (:B, 'P1', :N, :I, :D, :DEST, :K)"),
             {{QStringLiteral("B"), bookNo},
              {QStringLiteral("N"), QStringLiteral("MOV%1").arg(no, 4, 10, QLatin1Char('0'))},
              {QStringLiteral("I"), no},
              {QStringLiteral("D"), QDateTime(QDate(2024, 6, 20), QTime(0, 0))},
              {QStringLiteral("DEST"), QStringLiteral("DESTINATION %1").arg(no)},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // A record of every list the detail reports print.
    void records()
    {
        // Each list gets one row, because a report with an empty list stops with a message instead
        // of printing. The adjustment also needs its case and the link row between them.
        move(QStringLiteral("B24-0001"), 1);
        exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, USEOFFORCE, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'EVN0001', 1, 0, 'E1')"));
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, ALLOWED, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'V1', 'BAKER', 'BOB', 1, 'V1')"));
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, CANCEL, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'CASE0001', 1, 1, 0, 'C1')"));
        exec(QStringLiteral("INSERT INTO SENTENCEADJUSTMENTS (BookNo, AdjustmentID, AdjustmentKind, AdjustmentAmount, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'A1', 4, 0.25, 'A1')"));
        exec(QStringLiteral("INSERT INTO SENTENCEADJCASELIST (AdjustmentID, BookNo, CaseNo, UNIQUEKEY) VALUES ('A1', 'B24-0001', 'CASE0001', 'L1')"));
    }

    TBookingNeighbours m_savedNeighbours;
};

// A released booking is read from the released bookings only and never
// signed; a current one prints plainly while the site captures no
// signatures, and signed once it does, each report under its own key.
TEST_F(RecordWindowItems, ReleasedNeverSignedCurrentSignedOnlyWhereTheSiteCaptures)
{
    // The key beside each report is the one its signed print is expected to use. The order matters
    // too, since the keys collected at the end are compared as a list.
    const QList<QPair<TBookingReport, QString>> reports{{TBookingReport::FaceSheet, QStringLiteral("40")},
                                                        {TBookingReport::CaseAdjustments, QStringLiteral("3")},
                                                        {TBookingReport::Movements, QStringLiteral("4")},
                                                        {TBookingReport::Events, QStringLiteral("5")},
                                                        {TBookingReport::VisitorList, QStringLiteral("7")},
                                                        {TBookingReport::Classification, QStringLiteral("8")}};
    // These rows refer to the booking by number alone, so they serve first the released booking
    // and later the current one without being stored again.
    records();
    captureSignatures(true);
    for (const auto &r : reports) signatureReport(r.second, true);

    // Signature capture is already on at this point. If nothing is signed in this round, the
    // reason is that the booking is released and not the site's setting.
    show(true);
    for (const auto &r : reports) {
        m_printed.clear();
        run(r.first);
        ASSERT_EQ(m_printed.size(), 1) << r.second.toStdString() << " " << m_prompt.texts().join(u'|').toStdString();
        EXPECT_TRUE(textOf(m_printed.last()).contains(QStringLiteral("ADAMS"))) << r.second.toStdString();
    }
    EXPECT_TRUE(m_signed.isEmpty());

    // The released row is removed before the current booking with the same number is stored, so
    // the prints that follow cannot be filled from the released bookings.
    exec(QStringLiteral("DELETE FROM HMHISTO"));
    show();
    captureSignatures(false);
    m_printed.clear();
    for (const auto &r : reports) run(r.first);
    EXPECT_EQ(m_printed.size(), reports.size());
    EXPECT_TRUE(m_signed.isEmpty());

    captureSignatures(true);
    // Cleared so that the calls read below come from this last round alone.
    m_calls.clear();
    m_printed.clear();
    for (const auto &r : reports) run(r.first);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(m_signed.size(), reports.size());
    QStringList keys;
    // A recorded call is a line of fields separated by bars. Its first field is the name of the
    // call and section 2, the third field, is the report key.
    for (const QString &call : std::as_const(m_calls))
        if (call.startsWith(QStringLiteral("RunBuiltInReport|"))) keys << call.section(u'|', 2, 2);
    QStringList expected;
    for (const auto &r : reports) expected << r.second;
    // Comparing the lists shows at once that each report ran signed one time, in order, and under
    // its own key and not that of a neighbour.
    EXPECT_EQ(keys, expected);
}

// Movements, events and a visitor list without rows: the message alone, no
// log row, no report. The movement report lists the booking's moves only.
TEST_F(RecordWindowItems, EmptyListsOnlyTellAndTheMovementsListTheBookingsMoves)
{
    show();
    const QList<QPair<TBookingReport, QString>> empty{
        {TBookingReport::Movements, QStringLiteral("This inmate does not have any movement records.")},
        {TBookingReport::Events, QStringLiteral("No events were found for this inmate.")},
        {TBookingReport::VisitorList, QStringLiteral("This inmate does not have a visitors list.")}};
    // show() stored the booking but no list rows, so each entry should end with its message. The
    // prompts are cleared each time because the check expects exactly one.
    for (const auto &e : empty) {
        m_prompt.clear();
        run(e.first);
        EXPECT_EQ(m_prompt.texts(), QStringList{e.second});
    }
    EXPECT_TRUE(m_printed.isEmpty() && m_signed.isEmpty());
    // Counts the whole log and not one report's rows, so an entry under any other name would be
    // noticed as well.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")).toInt(), 0);

    // Movement 2 is stored before movement 1 to test the sorting. Movement 3 has the same person
    // but another booking number, so a search by person would wrongly include it.
    move(QStringLiteral("B24-0001"), 2);
    move(QStringLiteral("B24-0001"), 1);
    move(QStringLiteral("B24-0009"), 3);
    run(TBookingReport::Movements);
    const QString text = printedText();
    EXPECT_LT(text.indexOf(QStringLiteral("DESTINATION 1")), text.indexOf(QStringLiteral("DESTINATION 2")));
    // Needed beside the order check: a missing "DESTINATION 1" gives -1, which is also less than
    // the position of "DESTINATION 2" and would pass there.
    EXPECT_GE(text.indexOf(QStringLiteral("DESTINATION 1")), 0);
    EXPECT_FALSE(text.contains(QStringLiteral("DESTINATION 3")));
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Movements")), 1);
}
