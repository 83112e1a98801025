#include "booking/utHMLibraryLinks.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utQVLinkDll.h"
#include "tests/booking/HoldmarkSite.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <dlfcn.h>

using holdmarktest::HoldmarkSite;

namespace {

// Whether the file is mapped in the process, without mapping it.
bool isLoaded(const QString &file)
{
    void *handle = dlopen(file.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

} // namespace

// The library folder holds the sample sentencing, fingerprint interface and
// capture-and-match libraries, a second sentencing library and one of an
// older version that lacks most exports.
class LibraryLinks : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        m_lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(m_lib);
        const QList<QPair<const char *, const char *>> files = {
            {PARLANE_SENTENCING_FILE, "libSentencingVersion2.so"},
            {PARLANE_SENTENCING_FILE, "libSentencingVersion3.so"},
            {PARLANE_FINGERPRINT_FILE, "libFingerPrintInterface.so"},
            {PARLANE_CAPTURE_FILE, "libZuDaZudedUviri.so"},
            {PARLANE_INCOMPLETE_HMLIB_FILE, "libOldVersion.so"}};
        for (const auto &[from, to] : files) ASSERT_TRUE(QFile::copy(QString::fromUtf8(from), m_lib + u'/' + QLatin1String(to)));
        m_access.writeSettings(QStringLiteral("\n[Paths]\nLibPath=%1/\n").arg(m_lib));
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
    }
    void TearDown() override
    {
        FreeSentencingDll();
        FreeFingerPrintDll();
        dtmSharedINI = nullptr;
        m_shared.reset();
        HoldmarkSite::TearDown();
    }
    QString file(const char *name) const { return m_lib + u'/' + QLatin1String(name); }
    // The last call the sample library kept, read through a handle of its own.
    QString lastCall(const char *name, int *calls = nullptr)
    {
        // Straight through the dynamic linker: a handle of its own, counted apart from the program's.
        void *handle = dlopen(file(name).toUtf8().constData(), RTLD_NOW);
        if (!handle) return QStringLiteral("<not loadable>");
        auto read = reinterpret_cast<int (*)(char *, int)>(dlsym(handle, "SampleLastCall"));
        char buffer[512] = {};
        const int n = read ? read(buffer, int(sizeof buffer)) : -1;
        if (calls) *calls = n;
        dlclose(handle);
        return QString::fromUtf8(buffer);
    }
    qint64 loadStamp()
    {
        auto stamp = reinterpret_cast<long long (*)()>(hSentencingDll->resolve("SampleLoadStamp"));
        return stamp ? stamp() : -1;
    }
    void settings(const QString &dllName, const QString &agency)
    {
        m_shared->WriteStringValue(QStringLiteral("FingerPrintInterface"), QStringLiteral("FingerPrintDLLName"), dllName);
        m_shared->WriteStringValue(QStringLiteral("FingerPrintInterface"), QStringLiteral("DestinationAgency"), agency);
    }

    QString m_lib;
    std::unique_ptr<TdtmSharedINI> m_shared;
};

// The same name loads once and its exports are called with the texts; another
// name frees the first; a library lacking an export is refused and freed.
TEST_F(LibraryLinks, SentencingLibraryIsLoadedOncePerName)
{
    ASSERT_TRUE(LoadSentencingDll(QStringLiteral("SentencingVersion2.dll")));
    QLibrary *first = hSentencingDll;
    const qint64 stamp = loadStamp();
    ASSERT_TRUE(LoadSentencingDll(QStringLiteral("SentencingVersion2.dll")));
    EXPECT_EQ(hSentencingDll, first);
    EXPECT_EQ(loadStamp(), stamp);

    const QString bookNo = QStringLiteral("B24-0001"), mni = QStringLiteral("P1"), name = QStringLiteral("ADAMS, JOHN Q"),
                  user = QStringLiteral("POFFICER"), empty;
    ShowSentenceForm(reinterpret_cast<const QvWideChar *>(bookNo.utf16()), reinterpret_cast<const QvWideChar *>(mni.utf16()),
                     reinterpret_cast<const QvWideChar *>(name.utf16()), 45444.5, reinterpret_cast<const QvWideChar *>(user.utf16()), 1, 0);
    EXPECT_EQ(lastCall("libSentencingVersion2.so"), QStringLiteral("ShowSentenceForm|B24-0001|P1|ADAMS, JOHN Q|45444.5000|POFFICER|1|0"));
    AddAdjustment(0, reinterpret_cast<const QvWideChar *>(bookNo.utf16()), reinterpret_cast<const QvWideChar *>(empty.utf16()),
                  reinterpret_cast<const QvWideChar *>(user.utf16()));
    EXPECT_EQ(lastCall("libSentencingVersion2.so"), QStringLiteral("AddAdjustment|0|B24-0001||POFFICER"));

    ASSERT_TRUE(LoadSentencingDll(QStringLiteral("SentencingVersion3.dll")));
    EXPECT_FALSE(isLoaded(file("libSentencingVersion2.so")));
    EXPECT_TRUE(isLoaded(file("libSentencingVersion3.so")));
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    EXPECT_FALSE(LoadSentencingDll(QStringLiteral("OldVersion.dll")));
    EXPECT_EQ(hSentencingDll, nullptr);
    EXPECT_EQ(AddAdjustment, nullptr);
    EXPECT_FALSE(isLoaded(file("libOldVersion.so")));
    ASSERT_EQ(m_prompt.calls().size(), 2);
    EXPECT_TRUE(m_prompt.calls().at(0).text.contains(QStringLiteral("GetProcAddress() failed to find Address of procedure UpdateAllCaseValues in ")));
    EXPECT_TRUE(m_prompt.calls().at(1).text.startsWith(QStringLiteral("Holdmark.Exe and the Sentencing DLL may not be compatible")));
}

// A name with a folder or ".." is refused before anything is loaded; a
// sentencing library that is not there gives False without a message; the
// fingerprint interface and the match raise "Error loading" for the caller
// to show.
TEST_F(LibraryLinks, NamesOutsideTheLibraryFolderAreRefused)
{
    QFile::copy(file("libSentencingVersion2.so"), m_access.tmp.path() + QStringLiteral("/libOutside.so"));
    for (const QString &name : {QStringLiteral("../libOutside.so"), m_access.tmp.path() + QStringLiteral("/libOutside.so"),
                                QStringLiteral("..libOutside.so"), QStringLiteral("Missing.dll")}) {
        EXPECT_FALSE(LoadSentencingDll(name)) << name.toStdString();
        EXPECT_FALSE(isLoaded(m_access.tmp.path() + QStringLiteral("/libOutside.so")));
        settings(name, QStringLiteral("FDLE"));
        EXPECT_THROW(ProcessFingerPrintInDll(QStringLiteral("B1"), QStringLiteral("P1")), ELinkDllError);
        EXPECT_THROW(MatchAllPrintsInDll(m_lib + u'/' + name, QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("E100"), 70),
                     ELinkDllError);
        EXPECT_FALSE(isLoaded(m_access.tmp.path() + QStringLiteral("/libOutside.so")));
    }
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// Both settings are required, the library name's message first; a good
// configuration hands over the trimmed numbers; a library without the
// export is freed with its messages.
TEST_F(LibraryLinks, FingerPrintInterfaceNeedsItsSettings)
{
    const QString noName = QStringLiteral(
        "Invalid configuration, System does not know which Fingerprint Dll to load.\r\nPlease contact your system administrator.");
    const QString noAgency = QStringLiteral(
        "Invalid configuration, System does not know the destination agency. \r\nUsually the destination agency is the State agency we "
        "are submitting to.\r\nPlease contact your system administrator.");
    struct Row {
        QString name, agency, message;
    };
    for (const Row &r : QList<Row>{{QString(), QString(), noName}, {QString(), QStringLiteral("FDLE"), noName},
                                   {QStringLiteral("FingerPrintInterface.dll"), QString(), noAgency}}) {
        m_prompt.clear();
        settings(r.name, r.agency);
        EXPECT_FALSE(ProcessFingerPrintInDll(QStringLiteral("B24-0001"), QStringLiteral("P1")));
        EXPECT_EQ(m_prompt.texts(), QStringList{r.message});
    }

    m_prompt.clear();
    settings(QStringLiteral("FingerPrintInterface.dll"), QStringLiteral("FDLE"));
    EXPECT_TRUE(ProcessFingerPrintInDll(QStringLiteral(" B24-0001 "), QStringLiteral("P1  ")));
    EXPECT_EQ(lastCall("libFingerPrintInterface.so"), QStringLiteral("ProcessFingerPrint|B24-0001|P1"));
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    settings(QStringLiteral("OldVersion.dll"), QStringLiteral("FDLE"));
    EXPECT_FALSE(ProcessFingerPrintInDll(QStringLiteral("B24-0001"), QStringLiteral("P1")));
    EXPECT_EQ(hFingerPrintDll, nullptr);
    EXPECT_FALSE(isLoaded(file("libFingerPrintInterface.so")));
    EXPECT_FALSE(isLoaded(file("libOldVersion.so")));
    ASSERT_EQ(m_prompt.calls().size(), 3);
    EXPECT_TRUE(m_prompt.calls().at(1).text.startsWith(QStringLiteral("Holdmark.Exe and the FingerPrint DLL may not be compatible versions.")));
    EXPECT_EQ(m_prompt.calls().at(2).text, QStringLiteral("Dll ") + m_lib + QStringLiteral("/OldVersion.dllCould not be found"));
}

// The capture-and-match library gets the arguments in their order and its
// answer comes back; it is freed after each call; a missing library gives
// no capture (0), while the match raises "Error loading" for it as for one
// without the export.
TEST_F(LibraryLinks, CaptureAndMatchCallsTheLibraryOnce)
{
    const QString path = m_lib + QStringLiteral("/ZuDaZudedUviri.dll");
    // A handle of the test's own keeps the library's record readable after the call.
    void *keep = dlopen(file("libZuDaZudedUviri.so").toUtf8().constData(), RTLD_NOW);
    ASSERT_NE(keep, nullptr);
    auto setResult = reinterpret_cast<void (*)(int32_t)>(dlsym(keep, "SampleSetResult"));
    ASSERT_NE(setResult, nullptr);

    setResult(7);
    EXPECT_EQ(CaptureAndMatchAllPrintsInDll(path, QStringLiteral("P1"), QStringLiteral("B24-0001"), QStringLiteral("E100"), 10, 70, true), 7);
    EXPECT_EQ(lastCall("libZuDaZudedUviri.so"), QStringLiteral("CaptureAndMatchAllPrints|P1|B24-0001|E100|10|70|1|0"));
    setResult(0);
    EXPECT_EQ(MatchAllPrintsInDll(path, QStringLiteral("P1"), QStringLiteral("B24-0001"), QStringLiteral("E100"), 85), 0);
    EXPECT_EQ(lastCall("libZuDaZudedUviri.so"), QStringLiteral("MatchAllPrints|P1|B24-0001|E100|85|0"));
    dlclose(keep);
    EXPECT_FALSE(isLoaded(file("libZuDaZudedUviri.so")));

    EXPECT_EQ(CaptureAndMatchAllPrintsInDll(m_lib + QStringLiteral("/Missing.dll"), QStringLiteral("P1"), QStringLiteral("B1"),
                                            QStringLiteral("E1"), 10, 70, true),
              0);
    for (const char *name : {"/Missing.dll", "/OldVersion.dll"}) {
        try {
            MatchAllPrintsInDll(m_lib + QLatin1String(name), QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("E1"), 70);
            ADD_FAILURE() << "no error for " << name;
        } catch (const ELinkDllError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Error loading ") + m_lib + QLatin1String(name));
        }
    }
    EXPECT_FALSE(isLoaded(file("libOldVersion.so")));
}
