// The commissary vendors' inmate files, written through our sample vendor
// library (a line per call in "inmates.csv" of the vendor's folder).
#include "tests/booking/HoldmarkSite.h"

#include "foundation/QvUniqueID.h"
#include "foundation/dmSharedINI.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace holdmarktest;

namespace {

// Each test adds vendors with vendor(), makes the module send booking B24-0001, and then reads the
// vendors' folders with linesOf() and the shown messages with errors().
class Commissary : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        m_lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(m_lib);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SAMPLE_VENDOR_FILE), m_lib + QStringLiteral("/libSampleVendor.so")));
        // The scripted person-index library stands in under another name as a library that is
        // present but is no vendor library.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), m_lib + QStringLiteral("/libNoExport.so")));
        // The library folder is a path of this run, so the setting can only be written now; it
        // comes before the module is asked for below.
        m_access.writeSettings(QStringLiteral("\n[Paths]\nLibPath=%1/\n").arg(m_lib));

        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q")};
        store(b);
        // The values differ from each other so that two swapped columns would show in the file,
        // and the quotes in the address test the escaping.
        exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = 7, BED = '12', SEX = 'M', RACE = 'W', EYES = 'BRO', HAIR = 'BLK', "
                            "HEIGHT = '510', WEIGHT = 180, PHYSICALADDRESS = '1 \"Elm\" St', CITY = 'LAKESIDE', STATE = 'FL', "
                            "ZIP = '32000', PHONENO = '555-0100', SSN = '123-45-6789', FLOOR = '2', POD = 'A', FEDERAL = 1, "
                            "TRUSTY = 0 WHERE BOOKNO = 'B24-0001'"));
        module();
    }
    void TearDown() override
    {
        // TheKeyFollowsTheSetting points this global at an object on its own stack, which is gone
        // by now; clearing it keeps a later test from following a dead pointer.
        dtmSharedINI = nullptr;
        HoldmarkSite::TearDown();
    }

    // A vendor whose file goes to its own folder below the test's; INTERFACETYPE "Synch" unless said.
    QString vendor(const QString &number, const QString &library, bool active = true,
                   const QString &interfaceType = QStringLiteral("Synch"))
    {
        // The folder is made before the vendor row names it, and its path is returned so that the
        // test can hand it to linesOf().
        const QString folder = m_access.tmp.path() + QStringLiteral("/vendor-") + number;
        QDir().mkpath(folder);
        exec(QStringLiteral("INSERT INTO CFGVENDOR (VENDORNO, VENDORNAME, INTERFACETYPE, INTERFACE_DLL, ACTIVE, FILEPATH, UNIQUEKEY) "
                            "VALUES (:N, :NAME, :T, :L, :A, :F, :K)"),
             {{QStringLiteral("N"), number},
              {QStringLiteral("NAME"), QStringLiteral("Vendor ") + number},
              {QStringLiteral("T"), interfaceType},
              {QStringLiteral("L"), library},
              {QStringLiteral("A"), active ? 1 : 0},
              {QStringLiteral("F"), folder},
              {QStringLiteral("K"), GetUniqueID()}});
        return folder;
    }
    static QStringList linesOf(const QString &folder)
    {
        QFile f(folder + QStringLiteral("/inmates.csv"));
        // A file that was never written gives an empty list, just as an empty one does, so
        // isEmpty() covers a vendor that was passed over.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList errors() const
    {
        QStringList shown;
        for (const auto &call : m_prompt.calls()) shown << call.text;
        return shown;
    }

    QString m_lib;
};

// The placeholder takes the library name as the vendor row has it, so a refused
// "../Lib/libSampleVendor.so" is shown with its path.
const QString kLoadError = QStringLiteral("Error loading %1 - GenerateVendorTextFile. A vendor text file will not be generated.");

} // namespace

// Both vendors name a library that exists, so they can only be passed over for their own settings:
// V1 is not active and V2 has another interface type. Neither causes a message.
TEST_F(Commissary, NoActiveSynchVendorWritesNothing)
{
    const QString inactive = vendor(QStringLiteral("V1"), QStringLiteral("libSampleVendor.so"), false);
    const QString manual = vendor(QStringLiteral("V2"), QStringLiteral("libSampleVendor.so"), true, QStringLiteral("Manual"));
    module().SynchInmateInfoForCommissaryVendor(QStringLiteral("B24-0001"), QStringLiteral("P1"), false);
    EXPECT_TRUE(linesOf(inactive).isEmpty());
    EXPECT_TRUE(linesOf(manual).isEmpty());
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << errors().join(u'\n').toStdString();
}

TEST_F(Commissary, EveryVendorGetsTheSameBookingValues)
{
    const QString first = vendor(QStringLiteral("V1"), QStringLiteral("libSampleVendor.so"));
    // No file of this name is in the folder; the Windows name has to lead to libSampleVendor.so.
    const QString second = vendor(QStringLiteral("V2"), QStringLiteral("SampleVendor.dll"));
    module().SynchInmateInfoForCommissaryVendor(QStringLiteral("B24-0001"), QStringLiteral("P1"), true);

    // Key, person, names, facility, bed, identity, address, SSN, cell key,
    // birth, booking and release date-times (none for a current booking),
    // federal, trusty and the check-out trigger.
    const QString expected = QStringLiteral(
        "\"P1\",\"P1\",\"ADAMS\",\"JOHN\",\"Q\",\"MAIN\",\"12\",\"M\",\"W\",\"BRO\",\"BLK\",\"510\",\"180\","
        "\"1 \"\"Elm\"\" St\",\"LAKESIDE\",\"FL\",\"32000\",\"555-0100\",\"123-45-6789\",7,\"1990-01-01T00:00:00\","
        "\"2024-06-01T00:00:00\",\"1899-12-30T14:30:00\",\"\",\"\",1,0,1");
    // dtmSharedINI is not set here, and the key in the first field is then the person number. The
    // booking date and time are two values, so the time 14:30 carries the day 1899-12-30. The
    // quotes around Elm are doubled inside the quoted field, and the last 1 is the true passed as
    // the third argument.
    EXPECT_EQ(linesOf(first), QStringList{expected});
    EXPECT_EQ(linesOf(second), QStringList{expected});
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << errors().join(u'\n').toStdString();
}

TEST_F(Commissary, AMissingOrRefusedLibraryIsShownAndTheOthersAreServed)
{
    // Vendors are served in the order of their numbers; the library in the
    // folder reached through ".." or a sub-folder is never loaded.
    const QString missing = vendor(QStringLiteral("V1"), QStringLiteral("libNoSuchVendor.so"));
    const QString parent = vendor(QStringLiteral("V2"), QStringLiteral("../Lib/libSampleVendor.so"));
    // This name holds no folder, only leading dots, and ends in the same message as the two paths
    // around it.
    const QString dots = vendor(QStringLiteral("V3"), QStringLiteral("..libSampleVendor.so"));
    const QString absolute = vendor(QStringLiteral("V4"), m_lib + QStringLiteral("/libSampleVendor.so"));
    // This library is there and its name is accepted, so the vendor gets no file but no message
    // either: five vendors go unserved below and four messages are expected.
    const QString noExport = vendor(QStringLiteral("V5"), QStringLiteral("libNoExport.so"));
    // The good vendor has the highest number, so its one line shows that the failures before it
    // did not end the run.
    const QString served = vendor(QStringLiteral("V6"), QStringLiteral("libSampleVendor.so"));
    module().SynchInmateInfoForCommissaryVendor(QStringLiteral("B24-0001"), QStringLiteral("P1"), false);

    EXPECT_EQ(errors(), (QStringList{kLoadError.arg(QStringLiteral("libNoSuchVendor.so")),
                                     kLoadError.arg(QStringLiteral("../Lib/libSampleVendor.so")),
                                     kLoadError.arg(QStringLiteral("..libSampleVendor.so")),
                                     kLoadError.arg(m_lib + QStringLiteral("/libSampleVendor.so"))}));
    for (const QString &folder : {missing, parent, dots, absolute, noExport}) EXPECT_TRUE(linesOf(folder).isEmpty()) << folder.toStdString();
    EXPECT_EQ(linesOf(served).size(), 1);
}

TEST_F(Commissary, TheKeyFollowsTheSetting)
{
    TdtmSharedINI shared;
    dtmSharedINI = &shared;
    const QString folder = vendor(QStringLiteral("V1"), QStringLiteral("libSampleVendor.so"));
    for (const char *setting : {"MNINO", "BOOKNO"}) {
        // The old row is removed first, so that one value of the setting is in force in each
        // round.
        exec(QStringLiteral("DELETE FROM SharedINI WHERE VariableGroup = 'Commissary'"));
        exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                            "VALUES ('Commissary', 'SendXKeyToVendorFile', :V, :K)"),
             {{QStringLiteral("V"), QLatin1String(setting)}, {QStringLiteral("K"), GetUniqueID()}});
        module().SynchInmateInfoForCommissaryVendor(QStringLiteral("B24-0001"), QStringLiteral("P1"), false);
    }
    const QStringList lines = linesOf(folder);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("\"P1\",\"P1\",\"ADAMS\""))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\"B24-0001\",\"P1\",\"ADAMS\""))) << lines.at(1).toStdString();
}

TEST_F(Commissary, ABookingThatIsNotCurrentSendsNothing)
{
    const QString folder = vendor(QStringLiteral("V1"), QStringLiteral("libSampleVendor.so"));
    // The fixture stores no booking B99-0404, while the vendor is active and its library loads, so
    // the booking is the one reason for the missing line.
    module().SynchInmateInfoForCommissaryVendor(QStringLiteral("B99-0404"), QStringLiteral("P9"), false);
    EXPECT_TRUE(linesOf(folder).isEmpty());
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}
