/*
 * Catches reports on their way to the screen, writes them as PDF files and checks the text, the
 * page count or the pixels read back from them. Each test first seeds its rows by SQL, queues MAIN
 * as the facility answer, and then hands start() a lambda that drives the desk's commands and
 * dialogs. The fixture's replaced ParlaneReportScreen() adds every file to m_printed, so
 * lastPages() and lastText() speak of the newest print only. Messages are answered from the
 * scripted m_prompt, so an answer has to be queued before the call that raises the message. Log
 * rows are counted by their note and add up within a test, which makes the order of the commands
 * matter.
 */
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DateTimeEdit.h"
#include "tests/app/DeskSite.h"
#include "tests/support/PdfText.h"
#include "visitation/reports/PXReportCommands.h"
#include "visitation/reports/PXReportsMenu.h"
#include "visitation/dmVisit.h"
#include "visitation/reports/fmDormPrntRange.h"
#include "visitation/reports/fmParlaneReports.h"
#include "visitation/reports/fmVisitWaitingListRpt.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>

// The desk's own reports on the demo site: the visit logs over a range, the
// visitor lists of a dorm range, the selected visitor's and inmate's logs and
// the visitation form, printed to PDF and read back.
namespace {

using desktest::DeskSite;

// Fixture that stands in for the report viewer and the range question. What it gathers in
// m_printed and m_modes grows through the whole test and is not reset between steps, so the checks
// compare with an earlier size or count.
class DeskLayouts : public DeskSite {
protected:
    void SetUp() override
    {
        DeskSite::SetUp();
        // An ASSERT that fails in the base SetUp() leaves only that function, so the failure has
        // to be asked for here before m_site is used.
        if (HasFatalFailure()) return;
        m_savedScreen = ParlaneReportScreen();
        // The number in the file name is the count of prints so far: the first goes to
        // report0.pdf, the next to report1.pdf. The path is appended after the file is written, so
        // no two prints share a name and m_printed.last() names a finished file.
        ParlaneReportScreen() = [this](const plat::report::Document &doc) {
            const QString file = m_site->root() + QStringLiteral("/report%1.pdf").arg(m_printed.size());
            plat::report::writePdf(doc, file);
            m_printed << file;
        };
    }
    void TearDown() override
    {
        // The replaced screen captures this fixture and uses its m_site, so the global is put back
        // before the base class takes the site down.
        ParlaneReportScreen() = m_savedScreen;
        DeskSite::TearDown();
    }
    static void settle()
    {
        // A handler may queue further events while it runs; the repeated passes give such
        // follow-up work a turn before the test looks at captions or enabled states.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The pages of the last report printed, and how many there were.
    // Ligatures of the PDF's fonts are read back as the letters.
    QStringList lastPages()
    {
        // With nothing printed the result is an empty list, because last() must not be called on
        // an empty one. The PDF is read anew at each call, so a test that checks many texts keeps
        // the result in a variable.
        QStringList pages = m_printed.isEmpty() ? QStringList{} : testsupport::pdfPages(m_printed.last());
        // The compatibility form splits a single ligature character such as "ﬁ" into "f" and "i"
        // and turns a no-break space into a plain one, so the literals in the tests can match.
        for (QString &p : pages) p = p.normalized(QString::NormalizationForm_KC);
        return pages;
    }
    // The form feed between pages keeps the end of one page from joining the start of the next
    // into a text that was never printed.
    QString lastText() { return lastPages().join(u'\f'); }
    // The commands answer with this range.
    void answerRange(TPXReportCommands &c, std::optional<TPXReportRange> range)
    {
        // The range is captured by value because the command keeps this function after
        // answerRange() has returned. An empty optional plays the officer who cancels. The mode is
        // noted before the answer, so a cancelled question is counted too.
        c.AskRange = [this, range](TPXRangeMode mode) {
            m_modes << mode;
            return range;
        };
    }

    TPXReportScreen m_savedScreen;
    // Paths of the PDFs in the order they were printed; the size doubles as the number of prints
    // and as the next file's number.
    QStringList m_printed;
    // One entry for each range question, in order, whatever the answer was.
    QList<TPXRangeMode> m_modes;
};

// The week of the demo site, whole.
TPXReportRange demoWeek(const QString &dormFrom = {}, const QString &dormTo = {})
{
    // The dates run from 9 to 16 May 2024 and the times from 00:00 to 23:59, so the visit seeded
    // for 13 May, 9:00 to 9:40, lies well inside. Without arguments both dorms stay empty.
    return {QDate(2024, 5, 9), QDate(2024, 5, 16), QTime(0, 0), QTime(23, 59), dormFrom, dormTo};
}

// Every visit-log command of the menu prints its layout with one print row,
// or says that it found nothing and writes none; the dorm ranges print their
// visitor lists. The range dialog keeps a dorm range that is not filled in.
TEST_F(DeskLayouts, TheRangeCommandsPrintOrSayThereIsNothing)
{
    // A released booking of the facility with one visit in the week, so that
    // the released logs have something to print.
    const QString released = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HMHISTO WHERE FACICODE = 'MAIN'"));
    // MIN over no rows gives one row holding NULL rather than no row, so a missing booking shows
    // up as an empty text and not as a failed query.
    ASSERT_FALSE(released.isEmpty());
    // The released booking borrows the POD of a current booking of the same facility, so that the
    // logs limited to a dorm range can reach it as well.
    m_jail.exec(QStringLiteral("UPDATE HMHISTO SET POD = (SELECT MIN(POD) FROM HOLDMARK WHERE FACICODE = 'MAIN') WHERE BOOKNO = :B"),
                {{QStringLiteral("B"), released}});
    // The visitor is a person who is not himself a current inmate.
    const QString visitor = text(QStringLiteral("SELECT MIN(VORNID) FROM MNI WHERE VORNID NOT IN (SELECT VORNID FROM HOLDMARK)"));
    // This row makes the person a visitor of the booking, while the next insert is the visit
    // itself. House number and quadrant are left out on purpose: the inactive list further down
    // must print "Address: OAK ST" with no gaps around it.
    m_jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, VVORNID, LNAME, FNAME, STATUS, ALLOWED, FACICODE, STREET, UNIQUEKEY) "
                               "VALUES (:B, :V, 'RELEASEDVISITOR', 'ANNA', 1, 1, 'MAIN', 'OAK ST', :K)"),
                {{QStringLiteral("B"), released}, {QStringLiteral("V"), visitor}, {QStringLiteral("K"), GetUniqueID()}});
    // DATE carries the day at midnight, and the two times carry only a clock time on 30 December
    // 1899, the zero day of OLE dates. The time out, 9:40, is looked for later as "09:40 AM".
    m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, VLNAME, VFNAME, DATE, TIMEIN, TIMEOUT, COMPLETED, FACICODE, UNIQUEKEY) "
                               "VALUES (:B, :V, 'RELEASEDVISITOR', 'ANNA', :D, :I, :O, 1, 'MAIN', :K)"),
                {{QStringLiteral("B"), released},
                 {QStringLiteral("V"), visitor},
                 {QStringLiteral("D"), QDateTime(QDate(2024, 5, 13), QTime(0, 0))},
                 {QStringLiteral("I"), QDateTime(QDate(1899, 12, 30), QTime(9, 0))},
                 {QStringLiteral("O"), QDateTime(QDate(1899, 12, 30), QTime(9, 40))},
                 {QStringLiteral("K"), GetUniqueID()}});

    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TPXReportCommands &c = *w.Reports()->Commands;
        const QStringList dorms = FacilityDorms(*dtmVisit->qryGeneric, QStringLiteral("MAIN"));
        // first() and last() below need at least one dorm. ASSERT_ macros return nothing and so do
        // not compile in a lambda that returns int, hence ADD_FAILURE with a return of its own.
        if (dorms.isEmpty()) {
            ADD_FAILURE() << "the demo site has no dorms";
            return 0;
        }
        // Every command is in the menu where its path says.
        for (const TPXVisitLogCommand &command : VisitLogCommands()) {
            QMenu *menu = w.mnuReports;
            QAction *found = nullptr;
            // Each step looks for its caption in the current menu and then goes down into that
            // item's submenu. The last step is a plain item, so menu ends null while found stays
            // set. If a step is missing, menu becomes null, the later steps search an empty list,
            // and found is null at the end.
            for (const QString &step : command.menuPath) {
                found = nullptr;
                for (QAction *a : menu ? menu->actions() : QList<QAction *>{})
                    if (a->text() == step) found = a;
                menu = found ? found->menu() : nullptr;
            }
            EXPECT_TRUE(found) << command.menuPath.join(u'/').toStdString();
        }

        answerRange(c, demoWeek(dorms.first(), dorms.last()));
        for (const TPXVisitLogCommand &command : VisitLogCommands()) {
            SCOPED_TRACE(command.note.toStdString());
            const int before = m_printed.size();
            c.VisitLog(command);
            EXPECT_EQ(m_printed.size(), before + 1) << "printed";
            // Without a new file lastPages() would return the previous command's print, and the
            // checks below would judge the wrong report.
            if (m_printed.size() != before + 1) continue;
            // Exactly one row for each note also means that no two commands of the list may share
            // a note, or the second would find two.
            EXPECT_EQ(logRows(command.note), 1);
            const QStringList pages = lastPages();
            const QString all = pages.join(u'\f');
            // A command with an empty title prints under its layout's own title, so the expected
            // text comes from the layout in that case.
            const QString title = command.title.isEmpty()
                                      ? TfrmParlaneReports().Layout(command.layout).title
                                      : command.title;
            EXPECT_TRUE(all.contains(title)) << title.toStdString();
            EXPECT_TRUE(all.contains(QStringLiteral("From:"))) << "the range heads the log";
            EXPECT_TRUE(all.contains(QStringLiteral("05/09/2024")));
            // The comparison works both ways: a dorm range command must show the dorms, and the
            // others must not.
            EXPECT_EQ(all.contains(QStringLiteral("From Dorm:")), command.dormRange) << "only the dorm range items show the dorms";
            // The total in the page label is checked against the pages really in the file.
            // value(0) gives an empty text when there is no page, so the check fails instead of
            // reading past the end.
            EXPECT_TRUE(pages.value(0).contains(QStringLiteral("Page 1 of %1").arg(pages.size())));
            EXPECT_TRUE(all.contains(QStringLiteral("User Name:")) && all.contains(QStringLiteral("JPRICE")));
            EXPECT_TRUE(all.contains(QStringLiteral("Scheduled Date/Time: ")));
            if (command.order == u"Date") {
                EXPECT_TRUE(all.contains(QStringLiteral("Date:")));
            }
        }
        // Two dorm questions and eight plain ones make ten, one for each command run above. These
        // counts have to be taken here, since the later calls add to m_modes, and they change when
        // a command is added to the list.
        EXPECT_EQ(m_modes.count(TPXRangeMode::DormDateTime), 2);
        EXPECT_EQ(m_modes.count(TPXRangeMode::DateTime), 8);
        EXPECT_TRUE(m_prompt.calls().isEmpty());

        // A range with no visits: the command's message, no print and no row.
        answerRange(c, TPXReportRange{QDate(2001, 1, 1), QDate(2001, 1, 2), QTime(0, 0), QTime(23, 59), dorms.first(), dorms.last()});
        // The two days in January 2001 lie long before the seeded visit. The log count stays at 1
        // because the loop above already wrote the row of the successful print.
        for (const TPXVisitLogCommand &command : {VisitLogCommands()[1], VisitLogCommands()[8]}) {
            const int before = m_printed.size();
            m_prompt.acknowledge();
            c.VisitLog(command);
            EXPECT_EQ(m_printed.size(), before);
            EXPECT_EQ(m_prompt.last().text, command.noRows);
            EXPECT_EQ(logRows(command.note), 1) << "still only the row of the print";
        }
        // Cancelled: nothing at all.
        answerRange(c, std::nullopt);
        // The number of prompt calls is taken before the cancelled command, so that even a message
        // without any print would be noticed.
        const int calls = int(m_prompt.calls().size());
        c.VisitLog(VisitLogCommands()[0]);
        EXPECT_EQ(m_prompt.calls().size(), calls);

        // The visitor lists of a dorm range.
        answerRange(c, TPXReportRange{{}, {}, {}, {}, dorms.first(), dorms.last()});
        // Dates and times of this range are left null, since a dorm question fills in the dorms
        // alone.
        c.SpecifyDorm(true);
        EXPECT_EQ(m_modes.last(), TPXRangeMode::Dorm);
        EXPECT_EQ(logRows(QStringLiteral("Reports, Visitors, Active, Specify Dorm")), 1);
        QString all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Active Inmate Visitor List By Specified Dorm")));
        EXPECT_TRUE(all.contains(QStringLiteral("From Dorm:")) && all.contains(dorms.first()));
        EXPECT_TRUE(all.contains(QStringLiteral("Visitors's Name:")) && all.contains(QStringLiteral("Allowed Visits")));
        c.SpecifyDorm(false);
        EXPECT_EQ(logRows(QStringLiteral("Reports, Visitors, InActive, Specify Dorm")), 1);
        all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Inactive Inmate Visitor List By Specified Dorm")));
        EXPECT_TRUE(all.contains(QStringLiteral("RELEASEDVISITOR, ANNA"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Address: OAK ST"))) << "an empty house number and quadrant print the street alone";
        // The seeded visitor does have ALLOWED = 1, so the label is absent because this list does
        // not print it, not for want of data.
        EXPECT_FALSE(all.contains(QStringLiteral("Allowed Visits")));

        // The released inmate's own log, from the released list.
        w.SetActiveInmatesSelected(false);
        // The order matters: first the released list is shown, then its row is located, and
        // settle() lets the desk react to the new row before the action reads the selection.
        EXPECT_TRUE(dtmVisit->qryJailHistory->locate(QStringLiteral("BOOKNO"), released));
        settle();
        w.actInmateVisitorLog->trigger();
        EXPECT_EQ(logRows(QStringLiteral("Logs, Inmate [XX] Visitor Log")), 1) << "released inmates' logs write their row too";
        all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("RELEASEDVISITOR, ANNA")) && all.contains(QStringLiteral("09:40 AM")));
        // Back to the active inmates, so that the released selection does not carry over into the
        // rest of the test.
        w.SetActiveInmatesSelected(true);
        settle();
        const int printed = m_printed.size();
        // A range from ZZZ to ZZZ relies on the demo site having no dorm of that code.
        answerRange(c, TPXReportRange{{}, {}, {}, {}, QStringLiteral("ZZZ"), QStringLiteral("ZZZ")});
        m_prompt.acknowledge();
        c.SpecifyDorm(true);
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("No visitors were found for active inmates."));
        EXPECT_EQ(m_printed.size(), printed);

        // The range dialog: each row of its mode is needed, on both sides.
        {
            TfrmDormPrntRange dialog;
            // The entry for no choice stands first, so index 1 in the combo boxes is
            // dorms.first(), which the range check below depends on.
            EXPECT_EQ(dialog.edDormFrom->count(), dorms.size() + 1) << "the facility's dorms and no choice";
            dialog.SetMode(TPXRangeMode::Dorm);
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select a Dorm Range"));
            // isVisibleTo() asks whether the field itself is hidden within the dialog, whether or
            // not the dialog is on the screen.
            EXPECT_FALSE(dialog.edtFromDate->isVisibleTo(&dialog));
            m_prompt.acknowledge();
            // A refused range makes the click return false and leaves a warning; an accepted one
            // returns true, and Range() then holds the choice.
            EXPECT_FALSE(dialog.BitBtn1Click());
            EXPECT_EQ(m_prompt.last().text, QStringLiteral("A range of dorms must be entered."));
            EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
            // The same dorm on both sides is a valid range of one dorm.
            dialog.edDormFrom->setCurrentIndex(1);
            dialog.edDormTo->setCurrentIndex(1);
            EXPECT_TRUE(dialog.BitBtn1Click());
            EXPECT_EQ(dialog.Range().dormStart, dorms.first());
            dialog.SetMode(TPXRangeMode::DateTime);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select a Date/Time Range"));
            // Only the from-date is set, so the days are refused first. Once both days are there
            // the same click gets as far as the times, which are still empty, and names those
            // instead.
            dialog.edtFromDate->setValue(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
            m_prompt.acknowledge();
            EXPECT_FALSE(dialog.BitBtn1Click());
            EXPECT_EQ(m_prompt.last().text, QStringLiteral("A range of days must be entered.")) << "one side is not a range";
            dialog.edtToDate->setValue(QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
            m_prompt.acknowledge();
            EXPECT_FALSE(dialog.BitBtn1Click());
            EXPECT_EQ(m_prompt.last().text, QStringLiteral("Range of times must be entered."));
        }
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

// The reports of the selected visitor and inmate: their captions and
// enabling, a visitor's log over every facility, an inmate's log with an open
// visit, the visitation form, and the layouts no command prints.
TEST_F(DeskLayouts, TheSelectedPersonsReports)
{
    // An inmate of the facility with an open visit right now, whose visitor
    // has no house number or quadrant, and who visited an inmate of the
    // other facility last week.
    QSqlQuery open = m_jail.exec(QStringLiteral("SELECT L.BOOKNO, L.VVORNID FROM HMVSTLOG L JOIN HOLDMARK H ON H.BOOKNO = L.BOOKNO "
                                                "WHERE L.COMPLETED = 0 AND H.FACICODE = 'MAIN' ORDER BY L.BOOKNO, L.VVORNID"));
    // The rest of the test is built around the first open visit, so without one there is nothing
    // to go on with.
    ASSERT_TRUE(open.next());
    const QString bookNo = open.value(0).toString(), visitor = open.value(1).toString();
    open.finish();
    // NULL and an empty text are the two ways an address part can be missing; both must vanish and
    // leave "Address: ELM ST".
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET HOUSENU = NULL, QUAD = '', STREET = 'ELM ST' WHERE VVORNID = :V"),
                {{QStringLiteral("V"), visitor}});
    // This has to come before the insert below: the update covers all of the visitor's log rows
    // and would otherwise turn the new row's empty comment into NULL, leaving only one of the two
    // kinds of missing comment.
    m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMMENT = NULL WHERE VVORNID = :V"), {{QStringLiteral("V"), visitor}});
    const QString annex = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'ANNEX'"));
    ASSERT_FALSE(annex.isEmpty());
    // A completed visit to an inmate of the other facility, on 10 May from 14:00 to 14:30. It
    // gives the visitor's log a second booking to head.
    m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, VLNAME, DATE, TIMEIN, TIMEOUT, COMPLETED, FACICODE, COMMENT, UNIQUEKEY) "
                               "VALUES (:B, :V, 'X', :D, :I, :O, 1, 'ANNEX', '', :K)"),
                {{QStringLiteral("B"), annex},
                 {QStringLiteral("V"), visitor},
                 {QStringLiteral("D"), QDateTime(QDate(2024, 5, 10), QTime(0, 0))},
                 {QStringLiteral("I"), QDateTime(QDate(1899, 12, 30), QTime(14, 0))},
                 {QStringLiteral("O"), QDateTime(QDate(1899, 12, 30), QTime(14, 30))},
                 {QStringLiteral("K"), GetUniqueID()}});
    // Read after the insert, so the list holds the ANNEX booking beside the one with the open
    // visit. The numbers are trimmed because they go into search patterns later.
    const QStringList bookings = [&] {
        QStringList out;
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT DISTINCT BOOKNO FROM HMVSTLOG WHERE VVORNID = :V"), {{QStringLiteral("V"), visitor}});
        while (q.next()) out << q.value(0).toString().trimmed();
        return out;
    }();
    ASSERT_GE(bookings.size(), 2);
    // An inmate without any name, and one without visitors.
    const QString nameless = text(QStringLiteral("SELECT MAX(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND BOOKNO <> :B"),
                                  {{QStringLiteral("B"), bookNo}});
    // The three name parts are missing in three ways, as empty text, as NULL and as blanks, and
    // together they must still count as no name.
    m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET LNAME = '', FNAME = NULL, MNAME = '  ' WHERE BOOKNO = :B"), {{QStringLiteral("B"), nameless}});
    // The inner IS NOT NULL is needed: NOT IN against a list that holds a NULL is never true, so
    // one visitor row without a booking would leave no inmate to find.
    const QString lonely = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND "
                                               "BOOKNO NOT IN (SELECT INM_BOOKNO FROM HMVISIT WHERE INM_BOOKNO IS NOT NULL)"));
    ASSERT_FALSE(lonely.isEmpty());

    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        // Both cursors are placed before settle(), and the captions are read only after it, so
        // they speak of this inmate and this visitor.
        EXPECT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), bookNo));
        EXPECT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("VVORNID"), visitor));
        settle();
        const QString inmate = TPXReportCommands::InmateCaptionName(v.tblHoldmark);
        const QString person = TPXReportCommands::VisitorCaptionName(v.qryFilteredVisit);
        EXPECT_EQ(w.actVisitorLog->text(), QStringLiteral("Visitor [%1] Log").arg(person));
        // "LAST, FIRST MIDDLE": a blank after the comma and between the names.
        const auto caption = [](plat::Dataset *d) {
            // Builds the expected name apart from the command code. Empty parts are dropped before
            // joining, so DOE, JOHN and no middle name give "DOE, JOHN" without a trailing blank.
            QStringList rest;
            for (const char *f : {"FNAME", "MNAME"}) rest << d->fieldByName(QLatin1String(f)).asString().trimmed();
            rest.removeAll(QString());
            return d->fieldByName(QStringLiteral("LNAME")).asString().trimmed() + QStringLiteral(", ") + rest.join(u' ');
        };
        EXPECT_EQ(person, caption(v.qryFilteredVisit));
        EXPECT_EQ(inmate, caption(v.tblHoldmark));
        EXPECT_EQ(w.actInmateVisitorLog->text(), QStringLiteral("Inmate [%1] Visitor Log").arg(inmate));
        EXPECT_EQ(w.actInmateVisitationForm->text(), QStringLiteral("Inmate [%1] Visitation Form").arg(inmate));
        EXPECT_TRUE(w.actVisitorLog->isEnabled() && w.actInmateVisitorLog->isEnabled() && w.actInmateVisitationForm->isEnabled());

        // The inmate's visitor log: the open visit has no time out.
        w.actInmateVisitorLog->trigger();
        EXPECT_EQ(logRows(QStringLiteral("Logs, Inmate [XX] Visitor Log")), 1);
        QString all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Visitation Log ")));
        // Between the dash and the next label, "Completed", the pattern allows only white space; a
        // printed time out would break the match.
        EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Time In/Out:\\s+\\d\\d:\\d\\d [AP]M\\s+-\\s+Completed"))))
            << "an open visit prints an empty time out\n" << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Scheduled Date/Time: None")));
        EXPECT_TRUE(all.contains(QStringLiteral("No comments available.")));
        EXPECT_TRUE(all.contains(QStringLiteral("Address: ELM ST"))) << "the street alone";

        // The visitor's log: the visits of both facilities, each booking heading its visits once.
        w.actVisitorLog->trigger();
        EXPECT_EQ(logRows(QStringLiteral("Logs, Visitor [XX] Log")), 1);
        all = lastText();
        // Once per booking means that the visits are grouped under their booking, however many
        // there are, and that neither facility is left out.
        for (const QString &b : bookings)
            EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Booking No:\\s*") + b)), 1) << b.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Address: ELM ST")));

        // The visitation form: one page, with the site's text.
        w.actInmateVisitationForm->trigger();
        EXPECT_EQ(logRows(QStringLiteral("Inmate [XX] Visition Form")), 1);
        QStringList pages = lastPages();
        EXPECT_EQ(pages.size(), 1);
        all = pages.join(u'\f');
        EXPECT_TRUE(all.contains(QStringLiteral("INMATE VISITATION FORM")));
        EXPECT_TRUE(all.contains(QStringLiteral("VISITATION RULES"))) << "the custom text row";
        EXPECT_TRUE(all.contains(QStringLiteral("MONTH: __________")));
        EXPECT_TRUE(all.contains(QStringLiteral("CELL NUMBER:")) && all.contains(bookNo.isEmpty() ? QString() : QStringLiteral("MNINO:")));
        // The logs carry the user's name, but the form is a sheet to hand out and must not.
        EXPECT_FALSE(all.contains(QStringLiteral("User Name:")));
        // Also for an inmate without visitors.
        EXPECT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), lonely));
        settle();
        w.actInmateVisitationForm->trigger();
        EXPECT_EQ(lastPages().size(), 1);
        EXPECT_EQ(logRows(QStringLiteral("Inmate [XX] Visition Form")), 2);
        // The form above printed for this inmate and made the second row, while his visitor log
        // has nothing to list and answers with a message instead.
        m_prompt.acknowledge();
        w.actInmateVisitorLog->trigger();
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("There are no visitors for this inmate to print."));

        // No name at all.
        EXPECT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), nameless));
        settle();
        // An inmate is selected here but has no name. That differs from the XXXX captions below,
        // which stand on pages where the inmate commands are off.
        EXPECT_EQ(w.actInmateVisitorLog->text(), QStringLiteral("Inmate [NO NAME] Visitor Log"));
        EXPECT_EQ(w.actInmateVisitationForm->text(), QStringLiteral("Inmate [NO NAME] Visitation Form"));

        // Pages: the inmate commands only on the inmates page, the visitor log on every page but the waiting list.
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        settle();
        EXPECT_TRUE(w.actVisitorLog->isEnabled());
        EXPECT_FALSE(w.actInmateVisitorLog->isEnabled());
        EXPECT_EQ(w.actInmateVisitorLog->text(), QStringLiteral("Inmate [XXXX] Visitor Log"));
        EXPECT_EQ(w.actInmateVisitationForm->text(), QStringLiteral("Inmate [XXXX] Visitation Form"));
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgWaitingList);
        settle();
        EXPECT_FALSE(w.actVisitorLog->isEnabled());
        EXPECT_EQ(w.actVisitorLog->text(), QStringLiteral("Visitor [XXXXX] Log"));
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        settle();

        // The layouts no command prints, over rows the commands read.
        TfrmParlaneReports reports;
        // A layout run directly reads whatever rows are open in the data module's shared queries,
        // so these are opened by hand before Run().
        OpenDormVisitorList(*v.qryGeneric, true, QStringLiteral("MAIN"), QStringLiteral("A"), QStringLiteral("Z"));
        const QString pdf = m_site->root() + QStringLiteral("/layout.pdf");
        plat::report::writePdf(reports.Run(QStringLiteral("rptAllInmVisitors")), pdf);
        all = testsupport::pdfPages(pdf).join(u'\f').normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(all.contains(QStringLiteral("Active Visitor List By Inmate")));
        EXPECT_TRUE(all.contains(QStringLiteral("Allowed Visits")));
        OpenVisitorRows(*v.QryGeneric2, visitor, QStringLiteral("MAIN"));
        OpenVisitorVisits(*v.QryGeneric3, visitor);
        // The same file is written a second time. That works because the text of the first layout
        // was already read into all.
        plat::report::writePdf(reports.Run(QStringLiteral("rptRelInmVisitorXXVisitLog")), pdf);
        all = testsupport::pdfPages(pdf).join(u'\f').normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(all.contains(QStringLiteral("Visitation Log")));
        EXPECT_FALSE(all.contains(QStringLiteral("Visitor Relationship:")));
        // The queries belong to the shared data module and not to the local reports object, so the
        // test closes what it opened.
        v.qryGeneric->close();
        v.QryGeneric2->close();
        v.QryGeneric3->close();
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

// The visitor lists of the facility by inmate and by dorm, and the banned
// lists: each printed list writes one print row with its note.
TEST_F(DeskLayouts, TheVisitorListsAndTheBannedLists)
{
    // An inmate with visitors and no cell; a banned person banned from two inmates.
    const QString cellless = text(QStringLiteral("SELECT MIN(INM_BOOKNO) FROM HMVISIT WHERE FACICODE = 'MAIN' AND INM_BOOKNO IN "
                                                 "(SELECT BOOKNO FROM HOLDMARK)"));
    // The empty cell number is what the list has to print as "Cell not assigned.".
    m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET CELLNO = '' WHERE BOOKNO = :B"), {{QStringLiteral("B"), cellless}});
    const QString banned = text(QStringLiteral("SELECT MIN(VVORNID) FROM HMVISIT WHERE FACICODE = 'MAIN' AND STATUS = 2"));
    ASSERT_FALSE(banned.isEmpty());
    const QString other = text(QStringLiteral("SELECT MAX(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN'"));
    // Each pass copies one existing ban of the person to another booking, first to other and then
    // to cellless. LIMIT 1 keeps the second pass from copying the row the first one added. The
    // entry time of 16:30 on 14 May and the cleared PERMANENTBAN serve the lists by date further
    // down.
    for (int i = 0; i < 2; ++i)
        m_jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, VVORNID, LNAME, FNAME, STATUS, FACICODE, DATE, PERMANENTBAN, UNIQUEKEY) "
                                   "SELECT :B, VVORNID, LNAME, FNAME, 2, 'MAIN', :D, 0, :K FROM HMVISIT WHERE VVORNID = :V AND STATUS = 2 "
                                   "AND FACICODE = 'MAIN' ORDER BY VISITNO LIMIT 1"),
                    {{QStringLiteral("B"), i == 0 ? other : cellless},
                     {QStringLiteral("D"), QDateTime(QDate(2024, 5, 14), QTime(16, 30))},
                     {QStringLiteral("K"), GetUniqueID()},
                     {QStringLiteral("V"), banned}});

    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TPXReportCommands &c = *w.Reports()->Commands;
        c.ByInmate(true);
        EXPECT_EQ(logRows(QStringLiteral("Reports, Visitors, Active, Order By Inmate")), 1);
        // Exactly one row holds only because this is the first print of the test.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE1 = 'Jail Reports Module'")), 1);
        QString all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Active Visitor List By Inmate")));
        EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Booking No:\\s*") + cellless + QStringLiteral("\\s+Cell Assigned:\\s*Cell not assigned\\."))))
            << "an empty cell says so";
        // Every inmate heads his visitors once.
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Booking No:\\s*") + cellless + QStringLiteral("\\b"))), 1);

        c.ByDorm(true);
        EXPECT_EQ(logRows(QStringLiteral("Reports, Visitors, Active, Order By Dorm")), 1);
        all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Active Inmate Visitor List By Dorm")));
        EXPECT_TRUE(all.contains(QStringLiteral("Dorm:")));
        // The list of the whole facility has dorm headings but no range line, unlike the one for a
        // chosen range.
        EXPECT_FALSE(all.contains(QStringLiteral("From Dorm:")));

        // The argument chooses the list: 1 holds all bans, 2 goes by entry date and 3 by
        // expiration date, as the captions below show.
        c.BannedVisitors(1);
        EXPECT_EQ(logRows(QStringLiteral("Reports, Visitors, Banned, Order By Inmate")), 1);
        all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Banned Visitors List")) && all.contains(QStringLiteral("All Banned Visitors")));
        // The person now has at least three ban rows. The closing word boundary keeps a longer
        // number that begins with the same digits from being counted.
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("MNI No:\\s*") + banned + QStringLiteral("\\b"))), 1)
            << "a person banned from several inmates prints once";
        EXPECT_TRUE(all.contains(QStringLiteral("Permanent Ban")));

        // The entry day counts to its end.
        QString caption;
        c.AskDates = [&](const QString &title, const QString &, QDate &from, QDate &to) {
            caption = title;
            // Both ends are the same day, and the seeded bans were entered at 16:30. A range that
            // stopped at midnight, when 14 May begins, would miss them.
            from = to = QDate(2024, 5, 14);
            return true;
        };
        c.BannedVisitors(2);
        EXPECT_EQ(caption, QStringLiteral("Banned Visitors By Entry Date"));
        all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Entry Date: 5/14/2024"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Entry Dates: 5/14/2024 - 5/14/2024")));

        c.AskDates = [&](const QString &title, const QString &, QDate &from, QDate &to) {
            caption = title;
            from = QDate(2000, 1, 1);
            to = QDate(2099, 12, 31);
            return true;
        };
        const int printed = m_printed.size();
        // Whether the demo site has bans that expire is left open, so either outcome is accepted.
        // Notices are acknowledged in general here because a single queued answer would be left
        // over if the list did print.
        m_prompt.setAcknowledgeNotices(true);
        c.BannedVisitors(3);
        EXPECT_EQ(caption, QStringLiteral("Banned Visitors By Expiration Date"));
        if (m_printed.size() > printed) {
            EXPECT_FALSE(lastText().contains(QStringLiteral("Permanent Ban")));
        } else {
            EXPECT_EQ(m_prompt.last().text, QStringLiteral("No banned visitors were found ."));
        }
        c.AskDates = [](const QString &, const QString &, QDate &, QDate &) { return false; };
        const int rows = logRows(QStringLiteral("Reports, Visitors, Banned, Order By Inmate"));
        c.BannedVisitors(2);
        EXPECT_EQ(logRows(QStringLiteral("Reports, Visitors, Banned, Order By Inmate")), rows) << "cancelled";
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

// The agency's logo stored as PNG prints at both ends of each page's heading.
TEST_F(DeskLayouts, APngLogoPrintsInTheHeading)
{
    // 220 by 140 pixels has the shape of 22 by 14 mm, and 22 mm is the logo width used to find the
    // right-hand place below. One flat red makes it easy to measure.
    QImage logo(220, 140, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    // In place of the site's own logo.
    m_jail.exec(QStringLiteral("DELETE FROM CFGLOGO"));
    // INSERT with SELECT ties the logo to the agency marked as primary, whose key the test does
    // not know. PRIMARY is an SQL keyword and has to stand in quotes as a column name.
    m_jail.exec(QStringLiteral("INSERT INTO CFGLOGO (AGENCY, AgencyLogo, UniqueKey) SELECT UNIQUEKEY, :L, :K FROM CFGAGNCY "
                               "WHERE \"PRIMARY\" = 1"),
                {{QStringLiteral("L"), png}, {QStringLiteral("K"), GetUniqueID()}});
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        w.Reports()->Commands->ByInmate(true);
        return 0;
    });
    ASSERT_FALSE(m_printed.isEmpty());
    // The resolution of 72 must agree with px() below, which turns millimetres into pixels: 25.4
    // mm are 72 pixels, and the page's 215.9 mm are 612.
    const QImage page = testsupport::pdfPageImage(m_printed.last(), 1, 72);
    ASSERT_FALSE(page.isNull());
    const auto px = [](double mm) { return int(mm * 72 / 25.4); };
    // Share of the pixels in the rectangle that are close to the logo's red. The limits leave room
    // for small colour shifts in drawing. A QRect built from two points includes both corners,
    // hence the <= in the loops.
    const auto redShare = [&](const QRect &r) {
        int red = 0, all = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x, ++all) {
                const QColor c = page.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 60 && c.blue() < 60;
            }
        return double(red) / all;
    };
    // Letter, 6.35 mm margins: the logos' places in the heading, and the page's middle.
    const double right = 215.9 - 6.35 - 22;
    // The samples stay inside the logos so that blurred edges do not count. On the left, 8.35 to
    // 26.35 mm become pixels 23 to 74 across, and 10.35 to 20.35 mm become 29 to 57 down.
    EXPECT_GT(redShare(QRect(QPoint(px(6.35 + 2), px(6.35 + 4)), QPoint(px(6.35 + 20), px(6.35 + 14)))), 0.9);
    EXPECT_GT(redShare(QRect(QPoint(px(right + 2), px(6.35 + 4)), QPoint(px(right + 20), px(6.35 + 14)))), 0.9);
    // The middle must be almost free of red, which rules out a page that passes because red covers
    // all of it.
    EXPECT_LT(redShare(QRect(QPoint(px(60), px(120)), QPoint(px(150), px(200)))), 0.01);
}

// The waiting-list report: every waiting visitor, or today's scheduled
// visits inside a time window; an empty result keeps the dialog open.
TEST_F(DeskLayouts, TheWaitingListReport)
{
    QStringList waiting;
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT V.LNAME, V.UNIQUEKEY FROM HMVisitWaiting W JOIN HMVISIT V ON V.UNIQUEKEY = W.HMVisitFKey "
                                             "JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO WHERE H.FACICODE = 'MAIN' ORDER BY V.LNAME"));
    QString scheduledKey;
    // The rows come ordered by last name and the key is overwritten at each one, so afterwards
    // scheduledKey belongs to the same visitor as waiting.last().
    while (q.next()) {
        waiting << q.value(0).toString().trimmed();
        scheduledKey = q.value(1).toString();
    }
    q.finish();
    ASSERT_GE(waiting.size(), 2);
    // The last of them is expected at two this afternoon.
    m_jail.exec(QStringLiteral("DELETE FROM HMVisitScheduled WHERE HMVisitFKey IN (SELECT HMVisitFKey FROM HMVisitWaiting)"));
    // The delete above cleared the schedules of all waiting visitors, so this is the only
    // appointment among them and the time window can find nobody else.
    m_jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, ConfirmedNoShow, UniqueKey) VALUES (:V, :T, 0, :K)"),
                {{QStringLiteral("V"), scheduledKey},
                 {QStringLiteral("T"), QDateTime(madeAt().date(), QTime(14, 0))},
                 {QStringLiteral("K"), GetUniqueID()}});

    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &) {
        TfrmVisitWaitingListRpt dialog;
        dialog.xsFaciCode = QStringLiteral("MAIN");
        dialog.xsUserName = QStringLiteral("JPRICE");
        dialog.PopulateDorms();
        dialog.FormShow();
        dialog.show();
        // More than the blank entry is needed, because a later step picks index 1.
        EXPECT_GT(dialog.edDormFrom->count(), 1);

        // All times, grouped by dorm.
        EXPECT_TRUE(dialog.btnOKClick());
        EXPECT_EQ(logRows(QStringLiteral("Waiting List Report")), 1);
        QString all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Visitor Waiting List Report")));
        EXPECT_TRUE(all.contains(QStringLiteral("All Dorms")));
        // The label counts only at the start of a line, so a "From Dorm:" in the page heading is
        // not taken for a group heading.
        const QRegularExpression dormHeading(QStringLiteral("(^|\\n)\\s*Dorm:"));
        EXPECT_TRUE(all.contains(dormHeading));
        // The comma ties the match to the printed form "LAST, FIRST" and not to the same letters
        // elsewhere.
        for (const QString &last : waiting) EXPECT_TRUE(all.contains(last + u',')) << last.toStdString();

        // A window of today: only the visitor expected in it, not grouped.
        dialog.ckAllDateTimes->setChecked(false);
        EXPECT_TRUE(dialog.dtpFromTime->isEnabled());
        dialog.ckGroupByDorm->setChecked(false);
        // The window runs from 13:00 to 14:00 and the appointment is at 14:00 sharp, so this also
        // checks that the end of the window is included.
        dialog.dtpFromTime->setValue(QDateTime(QDate(1899, 12, 30), QTime(13, 0)));
        dialog.dtpToTime->setValue(QDateTime(QDate(1899, 12, 30), QTime(14, 0)));
        EXPECT_TRUE(dialog.btnOKClick());
        all = lastText();
        EXPECT_TRUE(all.contains(waiting.last() + u','));
        EXPECT_EQ(all.count(QStringLiteral("5/16/2024 2:00 PM")), 1) << all.toStdString();
        EXPECT_FALSE(all.contains(dormHeading));
        EXPECT_TRUE(all.contains(QStringLiteral("13:00")) && all.contains(QStringLiteral("14:00")));

        // Nothing in the window: the dialog stays for another try.
        const int printed = m_printed.size();
        dialog.dtpFromTime->setValue(QDateTime(QDate(1899, 12, 30), QTime(15, 0)));
        dialog.dtpToTime->setValue(QDateTime(QDate(1899, 12, 30), QTime(13, 0)));
        // Called by hand, since setting the values in code moves no focus out of the field. It
        // lifts the to-time from 13:00 to 15:00, and the window from 15:00 to 15:00 leaves out the
        // appointment at 14:00.
        dialog.dtpTimeExit();
        EXPECT_EQ(dialog.dtpToTime->value().time(), QTime(15, 0)) << "the to-time never stays before the from-time";
        m_prompt.acknowledge();
        EXPECT_FALSE(dialog.btnOKClick());
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("There are no records that match your search."));
        EXPECT_EQ(m_printed.size(), printed);

        // One dorm alone is not a range.
        dialog.edDormFrom->setCurrentIndex(1);
        m_prompt.acknowledge();
        EXPECT_FALSE(dialog.btnOKClick());
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("A range of dorms must be entered."));
        // The two rows are those of the two prints above; neither the empty result nor the refused
        // range added one.
        EXPECT_EQ(logRows(QStringLiteral("Waiting List Report")), 2);
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

} // namespace
