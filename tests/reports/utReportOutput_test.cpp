/*
 * Checks the wrapper that finds a report library, loads it and sends print, preview and parameter
 * calls to its exports. Three builds of a fake library that notes its calls are installed: a full
 * one, one with the required exports only and one without Initialize. A test names a library,
 * enables the wrapper, which loads it, and makes calls; it then reads the library's log, which
 * each look empties. Disabling lets the library go, and later calls are refused until it is
 * enabled again.
 */
#include "platform/seam/ScriptedPrompt.h"
#include "reports/utJailRptParams.h"
#include "reports/utReportOutput.h"
#include "tests/reports/LibraryWorkstation.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives the wrapper's message, or a marker text if the call went through. Other exception types
// are not caught and fail the test.
QString outputErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ELinkDllError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A workstation whose library folder holds the noting report libraries.
class ReportOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The installed name decides which build a test gets. Its letters must match exactly on
        // Linux, the odd capitals included.
        m_ws.install(PARLANE_FAKE_REPORT_LIB_FILE, QStringLiteral("libHMVisitorsPRint.so"));
        m_ws.install(PARLANE_FAKE_REPORT_LIB_REQUIRED_FILE, QStringLiteral("libPreviewOnly.so"));
        m_ws.install(PARLANE_FAKE_REPORT_LIB_NO_INIT_FILE, QStringLiteral("libNoInit.so"));
    }
    // The calls the library of that file noted since the last look.
    QStringList calls(const QString &file)
    {
        // Opening the same path shares the copy the wrapper has loaded. A QLibrary that goes out
        // of scope does not unload its file, so the library stays in memory after a look and its
        // log can still be read once the wrapper has let go.
        QLibrary lib(m_lib + u'/' + file);
        auto take = reinterpret_cast<const char *(*)()>(lib.resolve("Fake_TakeCalls"));
        if (!take) return {QStringLiteral("<not loaded>")};
        return QString::fromUtf8(take()).split(u'\n', Qt::SkipEmptyParts);
    }
    // F must be the exact pointer type of the export, as nothing checks the cast. A missing name
    // gives a null pointer, which the callers here do not test for.
    template <class F> F fake(const QString &file, const char *name)
    {
        QLibrary lib(m_lib + u'/' + file);
        return reinterpret_cast<F>(lib.resolve(name));
    }

    LibraryWorkstation m_ws{QStringLiteral("Provider=SQLite;Data Source=none")};
    const QString m_lib = m_ws.libraryFolder();
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_scope{m_prompt};
};

// Names resolve to the library folder unless they are an existing absolute
// file; a library of that name in the working folder is never taken.
TEST_F(ReportOutput, LibrariesComeFromTheLibraryFolderByAbsolutePath)
{
    // A new wrapper already has a library name, but loads nothing until it is enabled.
    TqvReportOutput out;
    EXPECT_EQ(out.LibraryFileName(), QStringLiteral("OffenseReportPrint.dll"));
    EXPECT_TRUE(out.UsePreviewer());
    EXPECT_FALSE(out.IsCopy());
    EXPECT_FALSE(out.Enabled());

    const QString planted = m_ws.path() + QStringLiteral("/cwd");
    QDir().mkpath(planted);
    // The planted files are builds without Initialize, under both the Linux and the Windows name.
    // If either were loaded, enabling below would throw, so the mistake could not go unnoticed.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_FAKE_REPORT_LIB_NO_INIT_FILE), planted + QStringLiteral("/libHMVisitorsPRint.so")));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_FAKE_REPORT_LIB_NO_INIT_FILE), planted + QStringLiteral("/HMVisitorsPRint.dll")));
    // The working folder belongs to the whole process, so it is put back below before later tests
    // run.
    const QString before = QDir::currentPath();
    QDir::setCurrent(planted);
    // A relative path, a drive path and an absolute path to no file all keep just their last part,
    // which is then looked up in the library folder. The planted file by its full path exists, so
    // it is taken as given.
    const struct {
        QString name, file;
    } cases[] = {
        {QStringLiteral("HMVisitorsPRint.dll"), m_lib + QStringLiteral("/libHMVisitorsPRint.so")},
        {QStringLiteral("libHMVisitorsPRint.so"), m_lib + QStringLiteral("/libHMVisitorsPRint.so")},
        {QStringLiteral("./HMVisitorsPRint.dll"), m_lib + QStringLiteral("/libHMVisitorsPRint.so")},
        {QStringLiteral("C:\\Apps\\HMVisitorsPRint.dll"), m_lib + QStringLiteral("/libHMVisitorsPRint.so")},
        {QStringLiteral("/nowhere/HMVisitorsPRint.dll"), m_lib + QStringLiteral("/libHMVisitorsPRint.so")},
        {planted + QStringLiteral("/libHMVisitorsPRint.so"), planted + QStringLiteral("/libHMVisitorsPRint.so")},
    };
    for (const auto &c : cases) {
        out.SetLibraryFileName(c.name);
        // The name reads back as the resolved path, not as it was set.
        EXPECT_EQ(out.LibraryFileName(), c.file) << c.name.toStdString();
    }
    out.SetLibraryFileName(QStringLiteral("HMVisitorsPRint.dll"));
    out.SetEnabled(true);
    QDir::setCurrent(before);
    // The library folder's (the noting one with Initialize) was loaded.
    EXPECT_EQ(calls(QStringLiteral("libHMVisitorsPRint.so")), QStringList{QStringLiteral("Initialize none")});
}

// A library with the required exports only: Preview and PreviewEx go to
// PreviewReport, WasPrinted stays True, and the optional calls answer as
// the protocol says.
TEST_F(ReportOutput, ALibraryWithOnlyTheRequiredExportsPreviewsThroughPreviewReport)
{
    m_prompt.setAcknowledgeNotices(true);
    TqvReportOutput out;
    out.SetLibraryFileName(QStringLiteral("PreviewOnly.dll"));
    out.SetEnabled(true);
    out.SetUserName(QStringLiteral("JPRICE"));
    out.SetReportNumber(QStringLiteral("B100"));
    out.Preview();
    // Starts as false, so the true below must come from PreviewEx.
    bool printed = false;
    out.PreviewEx(printed);
    EXPECT_TRUE(printed);
    // No parameter object was set, so the entries have no braces; the 0 is the copy flag. Both
    // previews end in the same export.
    EXPECT_EQ(calls(QStringLiteral("libPreviewOnly.so")),
              (QStringList{"Initialize none", "PreviewReport B100 JPRICE 0", "PreviewReport B100 JPRICE 0"}));
    EXPECT_FALSE(out.ParamsEditable());
    const QString file = m_lib + QStringLiteral("/libPreviewOnly.so");
    // Each optional call names the export it misses and the full path of the library.
    EXPECT_EQ(outputErrorOf([&] { out.SaveToPDF(QStringLiteral("x.pdf")); }), QStringLiteral("Procedure SaveReportToPDF not found in %1.").arg(file));
    EXPECT_EQ(outputErrorOf([&] { out.SetReportID(QStringLiteral("7")); }), QStringLiteral("Procedure SetReportID not found in %1.").arg(file));
    EXPECT_EQ(outputErrorOf([&] { (void)out.ParamCount(); }), QStringLiteral("Procedure GetParamCount not found in %1.").arg(file));
    // These two show a notice where the calls above throw, so the test goes on without catching
    // anything.
    out.Design();
    out.SetLabels();
    EXPECT_EQ(m_prompt.texts(), (QStringList{"This report does not support designing.", "DLLSetLabels was not assigned."}));
    out.SetEnabled(false);
    EXPECT_EQ(calls(QStringLiteral("libPreviewOnly.so")), QStringList{QStringLiteral("Uninitialize")});
    // After disabling, the call is refused before it reaches the library, and the file name is
    // still known for the message.
    EXPECT_EQ(outputErrorOf([&] { out.Preview(); }), QStringLiteral("Report library %1 is not loaded.").arg(file));
}

// Loading failures: the message, nothing left loaded, and the wrapper stays
// disabled; setting the same value again does nothing.
TEST_F(ReportOutput, LoadFailuresLeaveTheWrapperDisabled)
{
    TqvReportOutput out;
    out.SetLibraryFileName(QStringLiteral("NoInit.dll"));
    EXPECT_EQ(outputErrorOf([&] { out.SetEnabled(true); }),
              QStringLiteral("Procedure Initialize not found in %1/libNoInit.so.").arg(m_lib));
    EXPECT_FALSE(out.Enabled());
    // The failed enable still calls Uninitialize, although no Initialize ran, so a library must
    // accept that.
    EXPECT_EQ(calls(QStringLiteral("libNoInit.so")), QStringList{QStringLiteral("Uninitialize")});
    // The wrapper is already disabled, so this must not send a second Uninitialize.
    out.SetEnabled(false);
    EXPECT_TRUE(calls(QStringLiteral("libNoInit.so")).isEmpty());

    // A failed load does not block the wrapper: another library can be named and tried right after
    // it.
    out.SetLibraryFileName(QStringLiteral("Missing.dll"));
    EXPECT_EQ(outputErrorOf([&] { out.SetEnabled(true); }), QStringLiteral("%1/libMissing.so could not be loaded.").arg(m_lib));
    EXPECT_FALSE(out.Enabled());
}

// The whole protocol: the report arguments with the parameter object, the
// newest preview entry, WasPrinted from the library, parameters by name
// (any number of them, empty names skipped, values cut at their limit) and
// the library's own failures.
TEST_F(ReportOutput, TheFullProtocolReachesTheLibrary)
{
    TqvReportOutput out;
    out.SetLibraryFileName(QStringLiteral("HMVisitorsPRint.dll"));
    out.SetEnabled(true);
    // Enabling twice must load once; the log below holds a single "Initialize none".
    out.SetEnabled(true);
    TJailReportParams params;
    params.SetBeginDate(QDate(2026, 3, 1));
    params.SetCaseNumber(QStringLiteral("C-7"));
    params.SetReportType(TJailReportsType::jrInactiveInmates);
    params.SetHasViewSealedAccess(true);
    EXPECT_FALSE(params.UseSignature());
    out.SetParams(&params);
    out.SetIsCopy(true);
    out.SetReportNumber(QStringLiteral("B7"));
    out.SetUserName(QStringLiteral("AMY"));
    out.Preview();
    // Starts as true, the opposite of what the fake library writes, so the false below came from
    // the library.
    bool printed = true;
    out.PreviewEx(printed);
    EXPECT_FALSE(printed);
    out.Print();
    out.SaveToPDF(QStringLiteral("/out/r.pdf"));
    out.SetReportID(QStringLiteral("15"));
    // The 1 after AMY is the copy flag. In the braces are the date in ISO form, the case number,
    // the report type and the sealed access flag; the 1 after them is the previewer argument,
    // which printing and saving do not take.
    EXPECT_EQ(calls(QStringLiteral("libHMVisitorsPRint.so")),
              (QStringList{"Initialize none", "PreviewReport2 B7 AMY 1 {2026-03-01 C-7 1 1} 1",
                           "PreviewReport3 B7 AMY 1 {2026-03-01 C-7 1 1} 1", "PrintReport B7 AMY 1 {2026-03-01 C-7 1 1}",
                           "SaveReportToPDF /out/r.pdf B7 AMY 1 {2026-03-01 C-7 1 1}", "SetReportID 15"}));

    EXPECT_TRUE(out.ParamsEditable());
    // 60 is there to show that no small fixed number of names is built in.
    for (int count : {0, 4, 60}) {
        fake<void (*)(int)>(QStringLiteral("libHMVisitorsPRint.so"), "Fake_SetParamCount")(count);
        QStringList names;
        out.GetParamNames(names);
        // Every third name is empty and skipped: 4 gives 4 - 1 = 3 names and 60 gives 60 - 20 =
        // 40. The last of 60 is P58, as P59 falls on an empty one.
        EXPECT_EQ(names.size(), count - count / 3) << count;
        if (count == 4) {
            EXPECT_EQ(names, (QStringList{"P0=", "P1=", "P3="}));
        }
        if (count == 60) {
            EXPECT_EQ(names.last(), QStringLiteral("P58="));
        }
    }
    const QString value = out.GetParamValue(QStringLiteral("P0")).toString();
    // The fake library fills all the room it is told of, so the result is one short of the buffer
    // size, the last unit being the terminator.
    EXPECT_EQ(value.size(), QV_REPORT_PARAM_VALUE_SIZE - 1);
    EXPECT_EQ(value.left(2), QStringLiteral("\u00e9x"));
    out.SetParamValue(QStringLiteral("P1"), QStringLiteral("ok"));
    calls(QStringLiteral("libHMVisitorsPRint.so"));

    // Sets a failure for one call. The preview entry returns nothing itself, so the wrapper has to
    // ask the library for its last error afterwards.
    fake<void (*)(const char *)>(QStringLiteral("libHMVisitorsPRint.so"), "Fake_FailNext")("This inmate does not have a visitors list.");
    EXPECT_EQ(outputErrorOf([&] { out.Preview(); }), QStringLiteral("This inmate does not have a visitors list."));
    // The failure was cleared when it was read, so this preview must go through; an exception here
    // would fail the test.
    out.Preview();
}

} // namespace
