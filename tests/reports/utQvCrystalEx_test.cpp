/*
 * Checks the wrapper that loads a Crystal report engine and passes report calls on to it, using a
 * fake engine that notes what it receives. Each CrystalEx test gets a workstation with that engine
 * installed, drives a TQvCrystalEx, and then compares the noted calls, the error texts or the
 * notices shown. Taking the noted calls empties them, so each look covers what came since the one
 * before. The QvCrystalParamText tests need no engine: they check the text built from parameter
 * names and values, and the inputs it refuses.
 */
#include "platform/seam/ScriptedPrompt.h"
#include "reports/utQvCrystalEx.h"
#include "tests/reports/LibraryWorkstation.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Turns the outcome of a call into text that can be compared. Only ELinkDllError is caught, so an
// exception of another type leaves here and fails the test instead of passing for the expected
// error.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ELinkDllError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A workstation holding the noting engine as libCrystal.so in its library
// folder. Its settings need a connection, which is never opened here.
class CrystalEx : public ::testing::Test {
protected:
    void SetUp() override { m_ws.install(PARLANE_FAKE_CRYSTAL_FILE, QStringLiteral("libCrystal.so")); }

    // The calls the engine noted since the last look.
    static QStringList calls(TQvCrystalEx &engine)
    {
        // Resolved through the engine's own handle, so the log read is that of the copy the engine
        // calls. The engine must be loaded, as the resolved pointer is called without a check.
        auto take = reinterpret_cast<const char *(*)()>(engine.DLLHandle()->resolve("Fake_TakeCalls"));
        // The log ends each call with a newline, so a plain split would add an empty last entry.
        return QString::fromUtf8(take()).split(u'\n', Qt::SkipEmptyParts);
    }

    LibraryWorkstation m_ws{QStringLiteral("Provider=SQLite;Data Source=none")};
    // Members are initialised in the order they are declared: m_lib reads m_ws and m_scope takes
    // m_prompt, so neither pair can be swapped.
    const QString m_lib = m_ws.libraryFolder();
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_scope{m_prompt};
};

TEST_F(CrystalEx, LoadsTheDefaultByNameOrByFolderFromTheLibraryFolder)
{
    // An empty name, one with blanks around it and one in capitals must all end at the same file,
    // although file names on Linux are case-sensitive.
    for (const QString &name : {QString(), QStringLiteral(" Crystal.dll "), QStringLiteral("CRYSTAL.DLL")}) {
        TQvCrystalEx engine(name);
        EXPECT_TRUE(engine.DLLLoaded()) << name.toStdString();
        EXPECT_EQ(engine.DLLFileName(), m_lib + QStringLiteral("/libCrystal.so"));
    }
    // A name with a folder part is that file, wherever it is.
    const QString other = m_ws.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(other);
    // The copy is named without the "lib" prefix, so the path check below also shows that a full
    // path is used as written and not turned into a library name.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_FAKE_CRYSTAL_FILE), other + QStringLiteral("/engine.so")));
    TQvCrystalEx elsewhere(other + QStringLiteral("/engine.so"));
    EXPECT_TRUE(elsewhere.DLLLoaded());
    EXPECT_EQ(elsewhere.DLLFileName(), other + QStringLiteral("/engine.so"));
    // A successful load shows the user nothing.
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// A library that is not there: the message, and then every call refuses
// with the not-loaded error instead of calling nothing.
TEST_F(CrystalEx, AMissingLibraryIsReportedAndEveryCallRefused)
{
    m_prompt.setAcknowledgeNotices(true);
    // The constructor does not throw for a missing file: it shows one notice and leaves an object
    // that is not loaded. "Missing.dll" is looked for as libMissing.so in the library folder.
    TQvCrystalEx engine(QStringLiteral("Missing.dll"));
    EXPECT_FALSE(engine.DLLLoaded());
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().text, m_lib + QStringLiteral("/libMissing.so Could not be loaded."));

    const QString notLoaded = QStringLiteral("Report engine %1/libMissing.so is not loaded.").arg(m_lib);
    // One entry for each kind of call on the wrapper. The arguments hardly matter, since the
    // not-loaded check must come before any use of them; a null window and empty lists are enough.
    const QList<std::function<void()>> calls = {
        [&] { engine.PassParamsAndOpen(nullptr, {}, QStringLiteral("r.rpt"), QStringLiteral("A"), QStringLiteral("1")); },
        [&] { engine.PassParamsAndExport(nullptr, {}, QStringLiteral("r.rpt"), QStringLiteral("r.pdf"), AdobeAcrobatPDF, {}, {}); },
        [&] { engine.PassParamsAndPrint(nullptr, {}, QStringLiteral("r.rpt"), {}, {}); },
        [&] { engine.GetParametersAndShow(nullptr, {}, QStringLiteral("r.rpt")); },
        [&] { engine.ShowReport(QStringLiteral("r.rpt"), {}); },
        [&] { engine.DeleteReport(QStringLiteral("r.rpt")); },
        [&] { engine.EditParameters(QStringLiteral("r.rpt")); },
        [&] { engine.SetShowSummary(false); },
        [&] { engine.SetSelectPrinter(false); },
        [&] { engine.SetSubRptParams(true); },
        [&] { engine.SetConnectionString(QStringLiteral("x")); },
        [&] { engine.SetConnectionStringAllowDBOverride(QStringLiteral("x")); },
        [&] { engine.CancelReport(); },
        [&] { engine.CancelViewer(); },
        [&] { engine.ResizeViewer(); },
        [&] { engine.RegisterReportCallback({}); },
        [&] { engine.GetReportDescription(QStringLiteral("r.rpt")); },
    };
    // The index in the message tells which entry failed, as the lambdas have no names.
    for (qsizetype i = 0; i < calls.size(); ++i) EXPECT_EQ(errorOf(calls[i]), notLoaded) << "call " << i;
}

TEST_F(CrystalEx, AMissingRequiredExportIsNamedAndNothingStaysLoaded)
{
    m_ws.install(PARLANE_FAKE_CRYSTAL_NO_RESIZE_FILE, QStringLiteral("libNoResize.so"));
    const QString file = m_lib + QStringLiteral("/libNoResize.so");
    // Unlike a missing file, a missing required export makes the constructor throw, so no engine
    // object is left to ask. The probe below has to find out whether the library was let go.
    EXPECT_EQ(errorOf([] { TQvCrystalEx engine(QStringLiteral("NoResize.dll")); }),
              QStringLiteral("Procedure ResizeViewer not found in %1.").arg(file));
    QLibrary probe(file);
    // Loaded now only by the probe: unloading it is the last reference.
    ASSERT_TRUE(probe.load());
    // QLibrary unloads a file when its last user lets go and returns false while another still
    // holds it. True here means that the failed constructor kept no reference.
    EXPECT_TRUE(probe.unload());
}

// Calls reach the engine with their texts; the optional exports the engine
// lacks are named, or (the two display setters) skipped.
TEST_F(CrystalEx, ForwardsCallsAndNamesMissingOptionalExports)
{
    TQvCrystalEx engine;
    ASSERT_TRUE(engine.DLLLoaded());
    int called = 0;
    // The lambda captures nothing, so it can serve as a plain C function pointer; the counter
    // reaches it through the data pointer. A count of 1 therefore shows that function and data
    // both arrived.
    TQvReportCallback callback{[](void *data, const char *, const char *, int32_t) { ++*static_cast<int *>(data); }, &called};
    engine.SetShowSummary(false);
    engine.SetSelectPrinter(false);
    engine.SetSubRptParams(true);
    engine.RegisterReportCallback(callback);
    engine.PassParamsAndOpen(nullptr, {}, QStringLiteral("Visits.rpt"), QStringLiteral("BookNo"), QStringLiteral("123"));
    engine.PassParamsAndExport(nullptr, {}, QStringLiteral("Visits.rpt"), QStringLiteral("out.pdf"), RichText,
                               QStringLiteral("A;B"), QStringList{QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_TRUE(engine.EditParameters(QStringLiteral("Visits.rpt")));
    engine.CancelReport();
    engine.CancelViewer();
    engine.ResizeViewer();
    EXPECT_EQ(called, 1);
    // SetShowSummary and SetSelectPrinter leave no entry, being the two setters that are skipped.
    // The engine writes line ends as visible \r\n, which keeps each call on one line of the log;
    // the 9 is the number it received for RichText.
    EXPECT_EQ(calls(engine), QStringList({"SetSubRptParams 1", "RegisterReportCallback",
                                          "PassParametersAndShow none Visits.rpt [BookNo=123\\r\\n]",
                                          "PassParametersAndExport Visits.rpt out.pdf 9 [A=1\\r\\nB=2\\r\\n]",
                                          "EditParameters Visits.rpt", "CancelReport", "CancelViewer", "ResizeViewer"}));

    // Each call needs an export this engine lacks. The whole message is compared, which also shows
    // that the connection text passed in does not turn up in it.
    for (const auto &[name, call] : std::initializer_list<std::pair<const char *, std::function<void()>>>{
             {"PassParametersAndPrint", [&] { engine.PassParamsAndPrint(nullptr, {}, QStringLiteral("r.rpt"), {}, {}); }},
             {"SetConnectionString", [&] { engine.SetConnectionString(QStringLiteral("secret")); }},
             {"SetConnectionStringAllowDBOverride", [&] { engine.SetConnectionStringAllowDBOverride(QStringLiteral("secret")); }},
             {"GetReportDescription", [&] { engine.GetReportDescription(QStringLiteral("r.rpt")); }}})
        EXPECT_EQ(errorOf(call), QStringLiteral("Procedure %1 not found in %2/libCrystal.so.").arg(QLatin1String(name), m_lib));
    // The refused calls reached no other export on their way.
    EXPECT_TRUE(calls(engine).isEmpty());
}

TEST(QvCrystalParamText, LinesOfNameAndValue)
{
    const QStringList one{QStringLiteral("1")}, two{QStringLiteral("1"), QStringLiteral("2")};
    // The values are a QVariant because callers may pass a single value or a list; a list of one
    // must give the same text as the bare value.
    const struct {
        const char *names;
        QVariant values;
        const char *text;
    } cases[] = {
        {"BookNo", QStringLiteral("123"), "BookNo=123\r\n"},
        {"BookNo", one, "BookNo=1\r\n"},
        {"A;B", two, "A=1\r\nB=2\r\n"},
        {"", QStringLiteral("x"), ""},
        // Blanks part names too; quotes keep them.
        {"A B", two, "A=1\r\nB=2\r\n"},
        {"\"Facility Code\";B", two, "Facility Code=1\r\nB=2\r\n"},
        // A single name is taken whole.
        {" Facility ", QStringLiteral("MAIN"), " Facility =MAIN\r\n"},
        // A value is text as it is: quotes and all.
        {"Name", QStringLiteral("O'Brien \"Jr\""), "Name=O'Brien \"Jr\"\r\n"},
        // Dates and times in ISO 8601, whatever the workstation's format.
        {"StartDate;At;From",
         QVariantList{QDate(2027, 3, 1), QDateTime(QDate(2027, 1, 15), QTime(14, 30, 5)), QTime(9, 5)},
         "StartDate=2027-03-01\r\nAt=2027-01-15 14:30:05\r\nFrom=09:05:00\r\n"},
    };
    // The names text is printed on a mismatch to tell the cases apart.
    for (const auto &c : cases)
        EXPECT_EQ(QvCrystalParamText(QString::fromUtf8(c.names), c.values), QString::fromUtf8(c.text)) << c.names;
}

// Missing values and texts that would add or change a parameter are refused.
TEST(QvCrystalParamText, RefusesWhatWouldChangeTheParameters)
{
    const QStringList two{QStringLiteral("1"), QStringLiteral("2")};
    // The counts must match: A;B;C with two values stops at C, and one plain value is not spread
    // over A;B. A line break in a value would start a new line, so "1\r\nFacility=OTHER" would
    // read as a second parameter; an equals sign in a name would move the point where the value
    // begins.
    const struct {
        const char *names;
        QVariant values;
        const char *error;
    } cases[] = {
        {"A;B;C", two, "There is no value for the report parameter C."},
        {"A;B", QStringLiteral("1"), "The report parameters A;B need one value each."},
        {"BookNo", two, "The report parameter BookNo takes one value."},
        {"BookNo", QStringLiteral("1\r\nFacility=OTHER"), "The value of the report parameter BookNo holds a line break."},
        {"A;B", QStringList{QStringLiteral("1"), QStringLiteral("2\nC=3")}, "The value of the report parameter B holds a line break."},
        {"A=B", QStringLiteral("1"), "The report parameter name \"A=B\" is not valid."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf([&] { QvCrystalParamText(QString::fromUtf8(c.names), c.values); }), QString::fromUtf8(c.error)) << c.names;
}

} // namespace
