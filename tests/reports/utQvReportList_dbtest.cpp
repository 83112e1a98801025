/*
 * Checks the report list that is read from the catalogue tables, shown as menu items and printed
 * or exported through the report engine. The fixture fills a fresh test site with catalogue rows
 * and installs an engine that notes its calls; a test then builds a list for a group, some types
 * and a kind, and acts on its reports. Handlers set on the list run around a print, and the tests
 * compare what these saw, what the engine noted and what the prompt showed. The noted calls are
 * emptied by each look.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/seam/ScriptedPrompt.h"
#include "reports/utQvReportList.h"
#include "tests/reports/LibraryWorkstation.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSite.h"

#include <QAction>
#include <QLibrary>
#include <QMenu>
#include <gtest/gtest.h>

using testsupport::TestSite;

namespace {

// Keeps the list's own order, so that comparing the result checks the sorting as well as the
// contents.
QStringList titles(const TQvReportList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list.Report(i)->Title();
    return out;
}

// A fresh site whose catalogue holds reports of two groups and several
// types, and a workstation whose report engine notes its calls.
class ReportCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ws.install(PARLANE_FAKE_CRYSTAL_FILE, QStringLiteral("libCrystal.so"));
        auto s = m_site.newWorkstation();
        // One counter serves both tables. The report is inserted before its applicability row, as
        // an argument is evaluated before the call, so the keys run R1, A2, R3, A4 and so on.
        int key = 0;
        // Inserts a catalogue report and returns its key. The file name comes from the first four
        // letters of the title: "Visit Log" is stored as Reports\Visi.rpt, with the backslash that
        // the list must turn into a folder step.
        auto report = [&](const char *title, bool single, const char *params) {
            const QString k = QStringLiteral("R%1").arg(++key);
            s->exec(QStringLiteral("INSERT INTO CfgReports (UniqueKey, Title, FileName, SingleRecordRpt, ReportNumParamName) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {k, QLatin1String(title), QStringLiteral("Reports\\%1.rpt").arg(QLatin1String(title).left(4)), single ? 1 : 0,
                     QLatin1String(params)});
            return k;
        };
        // Links a report to a program group and type. The key is not checked here, which allows
        // the row below that points to no report.
        auto applies = [&](const char *group, const char *type, const QString &reportKey, bool isDefault) {
            s->exec(QStringLiteral("INSERT INTO CfgReportApplicability (UniqueKey, ProgramGroup, ReportType, FK_Report, DefaultReport) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {QStringLiteral("A%1").arg(++key), QLatin1String(group), QLatin1String(type), reportKey, isDefault ? 1 : 0});
        };
        // Two defaults share this group and type on purpose. Visit Log is inserted first, so a
        // default chosen by insertion order instead of by title would show up.
        applies("JAIL", "PARLANE", report("Visit Log", true, "FaciCode;StartDate;EndDate"), true);
        applies("JAIL", "PARLANE", report("Scheduled Visitors", true, "FaciCode;StartDate;EndDate"), true);
        applies("JAIL", "PARLANE", report("Banned List", false, "UniqueKey"), false);
        applies("JAIL", "STATEBONDFORM", report("Bond Form", true, "UniqueKey"), false);
        applies("JAIL", "O'TYPE", report("Quoted Type", true, ""), false);
        applies("OTHER", "PARLANE", report("Other Group", true, "BOOKNO"), true);
        // No report has this key, so the row must not become an entry with an empty title.
        applies("JAIL", "PARLANE", QStringLiteral("NOSUCHREPORT"), false);
        m_cfg.setConnectionString(m_site.connectionString(QStringLiteral("CFG")));
    }
    QStringList engineCalls()
    {
        // Opening the same path gives the copy already in memory, if the report engine loaded it,
        // and so the same log. If nothing has loaded it yet, resolve loads it here with an empty
        // log, which reads as no calls.
        QLibrary lib(m_ws.libraryFolder() + QStringLiteral("/libCrystal.so"));
        auto take = reinterpret_cast<const char *(*)()>(lib.resolve("Fake_TakeCalls"));
        return take ? QString::fromUtf8(take()).split(u'\n', Qt::SkipEmptyParts) : QStringList{"<not loaded>"};
    }
    QString reportFile(const char *stem) const
    {
        // The first four letters of the title are the stem: "Visi" stands for Visit Log and "Sche"
        // for Scheduled Visitors.
        return m_ws.path() + QStringLiteral("/Quorvane.App/Visit/Reports/%1.rpt").arg(QLatin1String(stem));
    }
    static bool allEnabled(const TQvReportList &list)
    {
        // Needs a list built with a menu, as each item is used without a null check. An empty list
        // counts as enabled.
        for (int i = 0; i < list.Count(); ++i)
            if (!list.Report(i)->MenuItem()->isEnabled()) return false;
        return true;
    }

    TestSite m_site;
    // Declared after m_site, whose connection string it is built from.
    LibraryWorkstation m_ws{m_site.connectionString(QStringLiteral("QVADMIN"))};
    plat::Connection m_cfg;
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_scope{m_prompt};
};

// Rows come in title order, filtered by group, types (bound, a quote
// included) and kind; a row without its catalogue report is left out; the
// first default by title is the default.
TEST_F(ReportCatalogue, BuildsTheMenuInTitleOrder)
{
    // An empty type list means no filter on type, yet "Other Group" still stays out because its
    // program group differs. The last case would match all rows if the type were pasted into the
    // SQL; as a bound value it matches none.
    const struct {
        QStringList types;
        TQvReportKind kind;
        QStringList expected;
        QString defaultTitle;
    } cases[] = {
        {{"PARLANE"}, TQvReportKind::rkSingleRecord, {"Scheduled Visitors", "Visit Log"}, "Scheduled Visitors"},
        {{"PARLANE"}, TQvReportKind::rkMultiRecord, {"Banned List"}, ""},
        {{}, TQvReportKind::rkAll, {"Banned List", "Bond Form", "Quoted Type", "Scheduled Visitors", "Visit Log"}, "Scheduled Visitors"},
        {{"STATEBONDFORM", "O'TYPE"}, TQvReportKind::rkAll, {"Bond Form", "Quoted Type"}, ""},
        {{"NONE' OR '1'='1"}, TQvReportKind::rkAll, {}, ""},
    };
    // Menu and list are shared by all cases, so each build has to remove what the one before it
    // left.
    QMenu menu;
    TQvReportList list;
    for (const auto &c : cases) {
        list.BuildReportsMenu(m_cfg, QStringLiteral("JAIL"), c.types, &menu, c.kind);
        EXPECT_EQ(titles(list), c.expected) << c.types.join(u',').toStdString();
        QStringList items;
        // These must equal the list's titles in number and order, so no stale or extra item may
        // remain.
        for (QAction *a : menu.actions()) items << a->text();
        EXPECT_EQ(items, c.expected) << "earlier items are removed";
        EXPECT_EQ(list.DefaultReport() ? list.DefaultReport()->Title() : QString(), c.defaultTitle);
    }
    // Without a menu the list is still filled, but its reports have no menu item.
    list.BuildReportsMenu(m_cfg, QStringLiteral("JAIL"), {}, nullptr, TQvReportKind::rkAll);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Report(0)->MenuItem(), nullptr);
}

// "UniqueKey" (exactly) takes the list's unique key, any other name (empty
// included) the report number, and a later set updates every report.
TEST_F(ReportCatalogue, ValuesFollowTheReportNumberAndUniqueKey)
{
    TQvReportList list;
    // Set before the list is built, so the build itself must hand these values to the reports.
    list.SetReportNum(QStringLiteral("MAIN"));
    list.SetUniqueKey(QStringLiteral("KEY1"));
    list.BuildReportsMenu(m_cfg, QStringLiteral("JAIL"), {}, nullptr, TQvReportKind::rkAll);
    // Joins names and value as "names>value". A QVariant that holds several strings converts to
    // empty text, so a list left in place would show as nothing after the ">".
    auto values = [&] {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) out << list.Report(i)->ParamNames() + u'>' + list.Report(i)->ParamValues().toString();
        return out;
    };
    // Title order again: Banned List and Bond Form take the unique key, Quoted Type has no
    // parameter name, then come Scheduled Visitors and Visit Log.
    EXPECT_EQ(values(), (QStringList{"UniqueKey>KEY1", "UniqueKey>KEY1", ">MAIN", "FaciCode;StartDate;EndDate>MAIN",
                                     "FaciCode;StartDate;EndDate>MAIN"}));
    // Values set on one report do not survive a later SetReportNum: report 3 shows ANNEX below,
    // not its own three values. Handlers that set values must therefore do so after the number is
    // set.
    list.Report(3)->SetParamValues(QStringList{"A", "B", "C"});
    list.SetReportNum(QStringLiteral("ANNEX"));
    EXPECT_EQ(values(), (QStringList{"UniqueKey>KEY1", "UniqueKey>KEY1", ">ANNEX", "FaciCode;StartDate;EndDate>ANNEX",
                                     "FaciCode;StartDate;EndDate>ANNEX"}));
    list.SetUniqueKey(QStringLiteral("KEY2"));
    EXPECT_EQ(values().first(), QStringLiteral("UniqueKey>KEY2"));
}

// Printing from the menu: the BeforePrint handler sees the menu disabled and
// may set the values; the engine gets the report's own file and values; the
// menu comes back on every path: printed, cancelled, aborted, refused.
TEST_F(ReportCatalogue, PrintsFromTheMenuAndAlwaysGivesTheMenuBack)
{
    QMenu menu;
    TQvReportList list;
    list.SetReportNum(QStringLiteral("MAIN"));
    list.BuildReportsMenu(m_cfg, QStringLiteral("JAIL"), {QStringLiteral("PARLANE")}, &menu, TQvReportKind::rkAll);
    ASSERT_EQ(titles(list), (QStringList{"Banned List", "Scheduled Visitors", "Visit Log"}));
    // Stays valid through the loop because the list is not built again.
    TQvReportInfo *visitLog = list.Report(2);
    enum class Then { Print, Cancel, Abort, Fail };
    Then then = Then::Print;
    QStringList seen;
    // Notes the menu state first, then sets the values, then ends in the way the loop has chosen.
    // It reads then by reference, so one handler serves all four runs.
    list.BeforePrint = [&](TQvReportInfo *sender) {
        seen << sender->Title() + (allEnabled(list) ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
        sender->SetParamValues(QStringList{"MAIN", "3/1/2026", "3/2/2026"});
        if (then == Then::Cancel) list.SetCancelPrint(true);
        if (then == Then::Abort) throw plat::AbortError();
        if (then == Then::Fail) throw std::runtime_error("The dates could not be read.");
    };
    list.AfterPrint = [&](TQvReportInfo *, const QString &title, const QString &number) { seen << title + u'/' + number; };

    m_prompt.setAcknowledgeNotices(true);
    for (Then t : {Then::Print, Then::Cancel, Then::Abort, Then::Fail}) {
        then = t;
        seen.clear();
        // Triggering the item takes the same path as a user's click. No exception comes out of it,
        // even when the handler throws.
        visitLog->MenuItem()->trigger();
        EXPECT_TRUE(allEnabled(list));
        // The cancel flag must be cleared after each run, or one cancelled print would also stop
        // the next.
        EXPECT_FALSE(list.CancelPrint());
        const QStringList calls = engineCalls();
        if (t == Then::Print) {
            EXPECT_EQ(seen, (QStringList{"Visit Log disabled", "Visit Log/MAIN"}));
            // The dates arrive as the handler wrote them: they are strings here, so they are not
            // put into ISO form.
            EXPECT_EQ(calls, QStringList{QStringLiteral("PassParametersAndShow none %1 [FaciCode=MAIN\\r\\nStartDate=3/1/2026\\r\\n"
                                                        "EndDate=3/2/2026\\r\\n]").arg(reportFile("Visi"))});
        } else {
            EXPECT_TRUE(calls.isEmpty()) << calls.join(u'\n').toStdString();
            // AfterPrint also runs after a cancel, which gives two entries; an abort or a failure
            // skips it and leaves the one from BeforePrint.
            EXPECT_EQ(seen.size(), t == Then::Cancel ? 2 : 1);
        }
    }
    // One notice for four runs: the failure shows its message, while the abort and the cancel stay
    // silent.
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The dates could not be read.")});
}

// A single-record report without a record number stops before anything: no
// BeforePrint, no engine loaded (not even one that would not load).
TEST_F(ReportCatalogue, ABlankRecordNumberStopsBeforeTheEngine)
{
    // With the file gone, an attempt to load the engine would show a notice, and the empty prompt
    // log at the end rules that out.
    QFile::remove(m_ws.libraryFolder() + QStringLiteral("/libCrystal.so"));
    TQvReportList list;
    list.BuildReportsMenu(m_cfg, QStringLiteral("JAIL"), {QStringLiteral("PARLANE")}, nullptr, TQvReportKind::rkSingleRecord);
    bool before = false;
    list.BeforePrint = [&](TQvReportInfo *) { before = true; };
    // The first value is the record number, so a list with an empty first entry is blank even
    // though "x" follows.
    for (const QVariant &blank : {QVariant(QString()), QVariant(QStringList{QString(), "x"})}) {
        list.DefaultReport()->SetParamValues(blank);
        QString error;
        try {
            // Called directly, the print lets its error out to the caller; from a menu item the
            // error becomes a notice instead.
            list.PrintDefaultReport();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, QStringLiteral("Report number parameter cannot be blank for a single-record report"));
    }
    EXPECT_FALSE(before);
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// A catalogue file name is a path below the program's folder; anything that
// leaves it is refused before the engine sees it.
TEST_F(ReportCatalogue, FileNamesStayBelowTheProgramFolder)
{
    // The program's folder that catalogue names are joined to, with backslashes turned into
    // slashes.
    const QString folder = m_ws.path() + QStringLiteral("/Quorvane.App/Visit");
    EXPECT_EQ(TQvReportInfo(QStringLiteral("Reports\\Visit.rpt"), {}, {}, false, nullptr).FullFileName(),
              folder + QStringLiteral("/Reports/Visit.rpt"));
    // Ways out of the folder: parent steps at the start, parent steps after a valid folder, an
    // absolute path and a drive letter. "Reports/../../x.rpt" goes down one level and up two,
    // ending one above the folder. An empty name is refused as well, since it names no file.
    for (const char *bad : {"..\\..\\etc\\passwd", "Reports/../../x.rpt", "/etc/passwd", "C:\\Reports\\x.rpt", ""}) {
        QString error;
        try {
            (void)TQvReportInfo(QLatin1String(bad), {}, {}, false, nullptr).FullFileName();
        } catch (const EQvReportFileError &e) {
            error = e.message();
        }
        // The message quotes the name as it is stored, before any change of slashes.
        EXPECT_EQ(error, QStringLiteral("The report file \"%1\" is not below the program's folder.").arg(QLatin1String(bad))) << bad;
    }
}

// An export asks the BeforePrint handler too, and a cancelled one writes
// nothing; a copy made by Assign shares the menu item without owning it.
TEST_F(ReportCatalogue, ExportsHonourCancelAndCopiesShareTheirMenuItem)
{
    QMenu menu;
    TQvReportList list;
    list.SetReportNum(QStringLiteral("MAIN"));
    list.BuildReportsMenu(m_cfg, QStringLiteral("JAIL"), {QStringLiteral("PARLANE")}, &menu, TQvReportKind::rkSingleRecord);
    bool cancel = true;
    // Sets the flag on each export from the current value of cancel, so the second one goes
    // through.
    list.BeforePrint = [&](TQvReportInfo *) { list.SetCancelPrint(cancel); };
    TQvReportInfo *report = list.DefaultReport();
    // Cancelled in the handler, so the missing date values do not matter yet.
    report->SaveToFile(QStringLiteral("out.pdf"), AdobeAcrobatPDF);
    EXPECT_TRUE(engineCalls().isEmpty());
    EXPECT_FALSE(list.CancelPrint());
    cancel = false;
    // Three parameter names need three values; the report number alone would not do for this
    // export.
    report->SetParamValues(QStringList{"MAIN", "3/1/2026", "3/2/2026"});
    report->SaveToFile(QStringLiteral("out.pdf"), AdobeAcrobatPDF);
    // The 0 is the number the engine received for AdobeAcrobatPDF. The file name out.pdf is passed
    // on without a folder added.
    EXPECT_EQ(engineCalls(), QStringList{QStringLiteral("PassParametersAndExport %1 out.pdf 0 [FaciCode=MAIN\\r\\n"
                                                        "StartDate=3/1/2026\\r\\nEndDate=3/2/2026\\r\\n]")
                                             .arg(reportFile("Sche"))});

    {
        // The inner block ends the copy's life while the report and its menu are still in use.
        TQvReportInfo copy(QString(), QString(), QString(), false, nullptr);
        copy.Assign(*report);
        EXPECT_EQ(copy.MenuItem(), report->MenuItem());
        EXPECT_EQ(copy.Title(), QStringLiteral("Scheduled Visitors"));
    }
    ASSERT_NE(report->MenuItem(), nullptr) << "the copy's end left the item alone";
    // A deleted QAction takes itself out of its menus, so two remaining items show that the copy
    // deleted none.
    EXPECT_EQ(menu.actions().size(), 2);
}

} // namespace
