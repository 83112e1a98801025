/*
 * Runs the master configuration module against a test site's database and checks what it reads,
 * writes, numbers and reports. The fixture seeds two agencies, freezes the clock at 5 March 2024,
 * records messages in a scripted prompt and sends the error log to a temporary folder. A test
 * builds its own TdtmMastCfg on the fixture's settings, or on a copy of them, puts rows in through
 * the separate session `other`, and then calls the module. Where the module writes, `other` reads
 * the result back, so the comparison goes through the database and not through the module's own
 * state. Several tests end by dropping a table or clearing the primary flag, so the order of steps
 * within a test matters.
 */
#include "foundation/QvErrorLog.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/SiteConfig.h"
#include "tests/support/TestSite.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The program as installed beside the test's settings file, so that the
// access module finds the same site.
class InstalledProgram : public plat::System {
public:
    // Has to be filled in before the object is made current, since programFolder() hands it out as
    // it stands.
    QString folder;
    QString programFolder() const override { return folder; }
    QString userName() const override { return QStringLiteral("jdoe"); }
    QList<plat::Volume> volumes() const override { return {}; }
};

// Member order carries meaning here. `config` is built from `site`, and the two scopes are built
// from the prompt and the clock, so those must be declared first. Destruction runs in reverse,
// which ends a scope while the object it refers to still exists.
class AgencyConfig : public ::testing::Test {
protected:
    testsupport::TestSite site;
    testsupport::SiteConfig config{site};
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    plat::FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 0))};
    plat::ClockScope clockScope{clock};
    // Seeds rows and inspects tables for the tests without going through the module under test.
    std::shared_ptr<plat::Session> other = site.newWorkstation();
    QTemporaryDir logDir;

    // The tests lean on these two rows: HCS is the primary agency and has a server key, MPD is
    // neither primary nor keyed. Swapping the flags would change the expected names, numbers and
    // server keys further down.
    void SetUp() override
    {
        prompt.setAcknowledgeNotices(true);
        QvErrorLog::setFilePath(logDir.filePath(QStringLiteral("error.log")));
        addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true, QStringLiteral("0HarborServerKey000001"));
        addAgency(QStringLiteral("MPD"), QStringLiteral("Marsh Police Department"), QStringLiteral("GA"), false, QString());
    }
    // GoogleTest calls this before the fixture's members are destroyed, so the logger has let go
    // of the path by the time logDir removes its folder.
    void TearDown() override { QvErrorLog::setFilePath(QString()); }

    // An empty serverKey is stored as a typed NULL, not as an empty string. The primary flag also
    // picks the population, 120000 or 8000, and the first of these is expected back by the agency
    // info test.
    void addAgency(const QString &abbrev, const QString &name, const QString &state, bool primary, const QString &serverKey)
    {
        // PRIMARY is a reserved word in SQL, so the column name has to stay in double quotes.
        other->exec(QStringLiteral("INSERT INTO CFG.CFGAGNCY (ORG, ORG_ABBREV, ORG_STATEA, Pop_Served, \"PRIMARY\", ServerKey, UNIQUEKEY) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {name, abbrev, state, primary ? 120000 : 8000, primary ? 1 : 0,
                     serverKey.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(serverKey),
                     agencyKey(abbrev)});
    }
    // Only inserts and never looks for an existing row, so a test should use a group and id pair
    // once. A null QVariant as the value stores NULL, which the settings test tells apart from an
    // empty text and from a missing row.
    void store(const QString &group, const QString &id, const QVariant &value)
    {
        other->exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                                   "VALUES (?, ?, ?, fnqv_GetUniqueID())"),
                    {group, id, value});
    }
    // Pads with zeros to 22 characters: for HCS, "0Agency" and the abbreviation make 10, and 12
    // zeros follow. leftJustified does not cut, so an abbreviation of more than 15 characters
    // would give a longer key.
    static QString agencyKey(const QString &abbrev) { return (QStringLiteral("0Agency") + abbrev).leftJustified(22, u'0'); }
    QString primaryKey() { return agencyKey(QStringLiteral("HCS")); }
};

} // namespace

TEST_F(AgencyConfig, CreationReadsAgesAreaCodeAndCaptions)
{
    // These rows go in before the module is built, because the test expects construction alone to
    // pick them up. The suspect age of 16 differs from the default of 18, so it shows that the row
    // was read.
    store(QStringLiteral("JuvenileAges"), QStringLiteral("S"), QStringLiteral("16"));
    store(QStringLiteral("JuvenileAges"), QStringLiteral("V"), QStringLiteral(""));
    other->exec(QStringLiteral("INSERT INTO CFG.AREACODE (AREACODE, UNIQUEKEY) VALUES ('850', fnqv_GetUniqueID())"));
    TdtmMastCfg dm(nullptr, &config.config());
    EXPECT_EQ(dm.JuvenileSuspectAge(), 16);
    EXPECT_EQ(dm.JuvenileVictimAge(), 18) << "an empty value gives the default";
    EXPECT_EQ(dm.JuvenileAge(), 18);
    EXPECT_EQ(dm.AreaCode(), QStringLiteral("850"));
    // The captions are not reached through dm: they sit in an object outside the module, which is
    // expected to hold these texts once dm has been built.
    EXPECT_EQ(GeoAreaCaptions.ZoneCaption, QStringLiteral("ZONE"));
    EXPECT_EQ(GeoAreaCaptions.GridCaption, QStringLiteral("GRID"));
    EXPECT_EQ(dm.tblEMPMAST_TableName, QStringLiteral("EMPMAST"));
    EXPECT_TRUE(prompt.calls().isEmpty());
}

TEST_F(AgencyConfig, AgencyInfoOfTheCurrentAgency)
{
    // No access module is attached yet, so the answers come from the agency flagged as primary.
    // The keys "State" and "population" show that case does not matter, and an unknown key yields
    // the marker XXXX instead of an exception.
    TdtmMastCfg dm(nullptr, &config.config());
    EXPECT_EQ(dm.GetAgencyInfo(QStringLiteral("NAME")), QStringLiteral("Harbor County Sheriff"));
    EXPECT_EQ(dm.GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("HCS"));
    EXPECT_EQ(dm.GetAgencyInfo(QStringLiteral("State")), QStringLiteral("FL"));
    EXPECT_EQ(dm.GetAgencyInfo(QStringLiteral("population")), QStringLiteral("120000"));
    EXPECT_EQ(dm.GetAgencyInfo(QStringLiteral("SHOESIZE")), QStringLiteral("XXXX"));
    EXPECT_EQ(dm.GetAgencyName(), QStringLiteral("Harbor County Sheriff"));

    // A logged-in user: that user's primary agency counts.
    InstalledProgram program;
    // path() drops the last component, so a settings folder of /t/site/cfg would give
    // /t/site/Quorvane.App/Visit, a sibling tree of the settings.
    program.folder = QFileInfo(config.folder()).path() + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&program);
    // Resets the current system however the test is left, an exception included. It is declared
    // after `program` and so is destroyed first, which means the global pointer never outlives the
    // local object.
    struct Restore {
        ~Restore() { plat::System::setCurrent(nullptr); }
    } restore;
    const QString employee = QStringLiteral("INSERT INTO EMPMAST.EmpMast (PERNO, NAME, PrimaryAgency, UNIQUEKEY) VALUES (?, ?, ?, ?)");
    const QString user = QStringLiteral("INSERT INTO EMPMAST.Users (UserName, PerNo, UNIQUEKEY) VALUES (?, ?, ?)");
    other->exec(employee, {QStringLiteral("1042"), QStringLiteral("JOHN SMITH"), QVariant(QMetaType::fromType<QString>()),
                           QStringLiteral("0Employee1042000000000")});
    other->exec(user, {QStringLiteral("JSMITH"), QStringLiteral("1042"), QStringLiteral("0UserJSMITH00000000000")});
    // The agency is written in lower case on purpose: it still has to match the row stored as MPD.
    other->exec(employee, {QStringLiteral("2077"), QStringLiteral("ANN LEE"), QStringLiteral("mpd"), QStringLiteral("0Employee2077000000000")});
    other->exec(user, {QStringLiteral("ALEE"), QStringLiteral("2077"), QStringLiteral("0UserALEE0000000000000")});
    // No agency has this abbreviation, and its apostrophe would end a quoted literal too early if
    // a lookup put the value into a filter without doubling it.
    other->exec(employee, {QStringLiteral("3001"), QStringLiteral("OUT SIDER"), QStringLiteral("ZZ'Z"), QStringLiteral("0Employee3001000000000")});
    other->exec(user, {QStringLiteral("OSIDER"), QStringLiteral("3001"), QStringLiteral("0UserOSIDER00000000000")});
    // Created only after the program folder is in place, because it finds the site from there. It
    // is destroyed before dm, so dm is detached with SetAccess(nullptr) further down, before this
    // object goes.
    TdtmAccess access;
    dm.SetAccess(&access);

    access.SetUserName(QStringLiteral("JSMITH"), false);
    EXPECT_EQ(dm.GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("HCS")) << "no primary agency: the primary one";
    access.SetUserName(QStringLiteral("ALEE"), false);
    EXPECT_EQ(dm.GetAgencyInfo(QStringLiteral("NAME")), QStringLiteral("Marsh Police Department"));
    access.SetUserName(QStringLiteral("OSIDER"), false);
    // A user whose agency is unknown gets the marker and does not fall back to the primary agency.
    // That fallback is for users without an agency of their own, such as JSMITH above.
    for (const char *key : {"NAME", "ABBREV", "STATE", "POPULATION"})
        EXPECT_EQ(dm.GetAgencyInfo(QLatin1String(key)), QStringLiteral("XXXX")) << key;
    // A filter left on would hide the other agencies from the next user of this dataset.
    EXPECT_FALSE(dm.tblCFGAGNCY->isFiltered()) << "the filter is off again";

    // No primary agency at all: every key gives the marker.
    dm.SetAccess(nullptr);
    // The flag is cleared behind the module's back, and the same dm has to notice it on the next
    // call, so the agency may not be remembered from earlier answers.
    other->exec(QStringLiteral("UPDATE CFG.CFGAGNCY SET \"PRIMARY\" = 0"));
    for (const char *key : {"NAME", "ABBREV", "STATE"}) EXPECT_EQ(dm.GetAgencyInfo(QLatin1String(key)), QStringLiteral("XXXX")) << key;
    EXPECT_TRUE(prompt.calls().isEmpty());
}

TEST_F(AgencyConfig, SharedSettingsThroughTheMasterConfiguration)
{
    TdtmMastCfg dm(nullptr, &config.config());
    struct Case {
        const char *id;
        QVariant stored; // invalid: no row
        int expected;    // 1 true, 0 false, -1 raises
    };
    // For a boolean, a row that exists must hold a recognised value. "yes", an empty text and NULL
    // all raise, and the default does not step in; only a missing row yields the default, as the
    // two checks after the loop show.
    const QList<Case> cases = {
        {"T1", QStringLiteral("true"), 1}, {"T2", QStringLiteral("True"), 1}, {"T3", QStringLiteral("TRUE"), 1},
        {"T4", QStringLiteral("1"), 1},    {"T5", QStringLiteral("-1"), 1},   {"F1", QStringLiteral("0"), 0},
        {"F2", QStringLiteral("false"), 0}, {"Y", QStringLiteral("yes"), -1}, {"E", QStringLiteral(""), -1},
        {"N", QVariant(QMetaType::fromType<QString>()), -1},
    };
    for (const Case &c : cases) {
        store(QStringLiteral("Holdmark"), QLatin1String(c.id), c.stored);
        if (c.expected < 0) {
            EXPECT_THROW(dm.SharedIniReadBool(QStringLiteral("Holdmark"), QLatin1String(c.id), true), EConvertError) << c.id;
        } else {
            // The default passed in is the opposite of the expected result. For F1, stored as "0",
            // expected is 0, so the default is true and the call must still return false; a read
            // that wrongly fell back to the default would fail here.
            EXPECT_EQ(dm.SharedIniReadBool(QStringLiteral("Holdmark"), QLatin1String(c.id), c.expected == 0), c.expected == 1) << c.id;
        }
    }
    EXPECT_TRUE(dm.SharedIniReadBool(QStringLiteral("Holdmark"), QStringLiteral("Missing"), true));
    EXPECT_FALSE(dm.SharedIniReadBool(QStringLiteral("Holdmark"), QStringLiteral("Missing"), false));
    EXPECT_EQ(dm.SharedIniReadString(QStringLiteral("Holdmark"), QStringLiteral("E"), QStringLiteral("d")), QString())
        << "an empty value is not the default";
    EXPECT_EQ(dm.SharedIniReadString(QStringLiteral("Holdmark"), QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    // The same empty row "E" is treated in three ways: the boolean read raises, the string read
    // returns it as it is, and the integer read takes the default of 10.
    EXPECT_EQ(dm.SharedIniReadInteger(QStringLiteral("Holdmark"), QStringLiteral("E"), 10), 10);
    EXPECT_EQ(dm.SharedIniReadInteger(QStringLiteral("Holdmark"), QStringLiteral("T4"), 10), 1);

    EXPECT_FALSE(dm.SharedIniCheckIfExist(QStringLiteral("UserStrings"), QStringLiteral("DOCNumberLabel")));
    // The first write has to insert a row and the second to update it. The query below therefore
    // expects the later text and no second row.
    dm.SharedIniWriteString(QStringLiteral("UserStrings"), QStringLiteral("DOCNumberLabel"), QStringLiteral("DOC"));
    dm.SharedIniWriteString(QStringLiteral("UserStrings"), QStringLiteral("DOCNumberLabel"), QStringLiteral("State Number"));
    EXPECT_TRUE(dm.SharedIniCheckIfExist(QStringLiteral("UserStrings"), QStringLiteral("DOCNumberLabel")));
    QSqlQuery q = other->exec(QStringLiteral("SELECT VariableValue FROM SharedINI WHERE VariableId = 'DOCNumberLabel'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("State Number"));
    EXPECT_FALSE(q.next()) << "one row";
    EXPECT_TRUE(prompt.calls().isEmpty());

    // Reads let database errors reach the caller.
    other->exec(QStringLiteral("DROP TABLE CFG.SharedINI"));
    // Keep this last: with the table dropped, no shared setting can be read in this test any more.
    // The empty default passed in must not stand in for the error.
    EXPECT_THROW(dm.SharedIniReadString(QStringLiteral("Holdmark"), QStringLiteral("T1"), QString()), plat::DbError);
}

TEST_F(AgencyConfig, TheLogoIsReadOnceAndKept)
{
    TdtmMastCfg dm(nullptr, &config.config());
    // The absence of a logo is not remembered. The same dm returns null here and for the NULL
    // column below, yet has to find the picture once it is inserted.
    EXPECT_EQ(dm.GetLogoAsJpeg(), nullptr);
    const QString insert = QStringLiteral("INSERT INTO CFG.CFGLOGO (AGENCY, AgencyLogo, UniqueKey) VALUES (?, ?, fnqv_GetUniqueID())");
    other->exec(insert, {primaryKey(), QVariant(QMetaType::fromType<QByteArray>())});
    EXPECT_EQ(dm.GetLogoAsJpeg(), nullptr) << "a NULL logo, each time";
    EXPECT_EQ(dm.GetLogoAsJpeg(), nullptr);

    // One flat colour keeps compression losses small, so the decoded centre pixel can be compared
    // within a narrow tolerance. The sides differ, which would reveal width and height being
    // swapped.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    const QByteArray jpeg = plat::JpegImage::encode(picture, 95);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << "a JPEG stream";
    other->exec(QStringLiteral("DELETE FROM CFG.CFGLOGO"));
    other->exec(insert, {primaryKey(), jpeg});
    const plat::JpegImage *logo = dm.GetLogoAsJpeg();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width(), 8);
    EXPECT_EQ(logo->height(), 6);
    // Equal bytes mean that the module hands on the stored stream and does not encode the picture
    // again, which would lose quality and could change the size.
    EXPECT_EQ(logo->data(), jpeg) << "the stored bytes are kept as they were";
    const QColor centre = logo->image().pixelColor(4, 3);
    // JPEG is lossy, so the colour is allowed to drift by 8 steps: red may lie between 192 and
    // 208.
    EXPECT_NEAR(centre.red(), 200, 8);
    EXPECT_NEAR(centre.green(), 30, 8);
    EXPECT_FALSE(dm.tblCFGLOGO->isActive()) << "closed again";

    other->exec(QStringLiteral("DELETE FROM CFG.CFGLOGO"));
    // The pointer itself is compared, not just the content. The module goes on handing out this
    // one object, so a caller must not delete it.
    EXPECT_EQ(dm.GetLogoAsJpeg(), logo) << "kept: not read again";
    IPrimaryAgencyInfoProvider &provider = dm;
    EXPECT_EQ(provider.GetLogoAsJpeg(), logo);
    EXPECT_EQ(provider.GetAgencyName(), QStringLiteral("Harbor County Sheriff"));

    // A second module is needed because dm would return the logo it already keeps. QByteArray("")
    // is empty but not null, so it is stored as a blob of length zero, and the result is an object
    // without a picture, unlike the null pointer for a NULL column.
    TdtmMastCfg second(nullptr, &config.config());
    other->exec(insert, {primaryKey(), QByteArray("")});
    const plat::JpegImage *empty = second.GetLogoAsJpeg();
    ASSERT_NE(empty, nullptr) << "an empty blob gives an empty picture";
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(AgencyConfig, NextNumbers)
{
    TdtmMastCfg dm(nullptr, &config.config());
    // The number is put together from the agency, the two-digit year, the type and a six-digit
    // count: HCS, 24, HMN and 000001. The year follows the fixture's clock, and without a second
    // argument the agency is HCS.
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("HMN")), QStringLiteral("HCS24HMN000001"));
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("HMN")), QStringLiteral("HCS24HMN000002"));
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("JLG")), QStringLiteral("HCS24JLG000001")) << "each type counts on its own";
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("HMN"), QStringLiteral("MPD")), QStringLiteral("MPD24HMN000001"));
    // Moving the clock into 2025 changes the year part to 25 and restarts the count, although HMN
    // had already reached 2 for HCS in 2024.
    clock.set(QDateTime(QDate(2025, 1, 2), QTime(0, 5)));
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("HMN")), QStringLiteral("HCS25HMN000001")) << "a new year counts from 1";
    EXPECT_TRUE(prompt.calls().isEmpty());

    // The server refuses: one message, the marker, and callers that store the number stop.
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("HMN"), QStringLiteral("ZZZ")), QStringLiteral("ERRORERRORERROR"));
    ASSERT_EQ(prompt.calls().size(), 1);
    const QStringList lines = prompt.calls()[0].text.split(QStringLiteral("\r\n"));
    // An ASSERT and not an EXPECT, because lines up to index 7 are read below and a shorter
    // message would be indexed past its end.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Could not obtain next number for ")));
    EXPECT_EQ(lines[2], QStringLiteral("Error returned by qvsp_GetNextNumber.  "));
    EXPECT_EQ(lines[3], QStringLiteral("Code: 2"));
    EXPECT_EQ(lines[5], QStringLiteral("Number Type: HMN"));
    EXPECT_EQ(lines[6], QStringLiteral("Agency: ZZZ"));
    EXPECT_EQ(lines[7], QStringLiteral("Server Key: ") + testsupport::SiteConfig::serverKey());
    // Asks for the same refused number, but here the marker becomes an AbortError, so a caller
    // cannot go on and store ERRORERRORERROR as a number.
    EXPECT_THROW(dm.GetNextNumberOrAbort(QStringLiteral("HMN"), QStringLiteral("ZZZ")), plat::AbortError);

    // A failure of the call itself is shown too (a caller that stops on the
    // marker says nothing more), and written to the local log.
    const auto shown = prompt.calls().size();
    // The message count was taken just before, so anything shown by the calls above is left out.
    // Without its table the procedure cannot finish and there is no return code to report, hence
    // "Code: none" where the refusal above had "Code: 2".
    other->exec(QStringLiteral("DROP TABLE CFG.CfgNextNumber"));
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("HMN")), QStringLiteral("ERRORERRORERROR"));
    ASSERT_EQ(prompt.calls().size(), shown + 1);
    EXPECT_TRUE(prompt.calls().last().text.contains(QStringLiteral("Code: none")));
    EXPECT_TRUE(prompt.calls().last().text.contains(QStringLiteral("Number Type: HMN")));
    QFile log(QvErrorLog::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("TdtmMastCfg.GetNextNumber"));
}

// A workstation whose settings name no server key draws from the counters of
// the empty key, through the module and through the procedure given NULL.
TEST_F(AgencyConfig, AWorkstationWithoutServerKeyDrawsNumbers)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Quorvane.ini"));
    {
        // Copies the settings line by line and leaves out the server key. Both files close at the
        // end of this block, which flushes the copy before it is loaded; without the block, the
        // settings could be read from an incomplete file.
        QFile source(config.iniFile()), target(ini);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        for (const QByteArray &line : source.readAll().split('\n'))
            if (!line.startsWith("ServerKey=")) target.write(line + '\n');
    }
    // Loading is put off so that the override and the file name can be set first. Loaded() comes
    // last, and the ASSERT after it confirms that the key really is missing before any number is
    // drawn.
    TQvConfigInfo keyless(nullptr, TQuorvaneIni::Load::Later);
    keyless.SetOverrideIniFileName(true);
    keyless.SetQuorvaneIni(ini);
    keyless.Loaded();
    ASSERT_TRUE(keyless.ServerKey().isEmpty());

    TdtmMastCfg dm(nullptr, &keyless);
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("HMN")), QStringLiteral("HCS24HMN000001"));
    EXPECT_EQ(dm.GetNextNumber(QStringLiteral("HMN")), QStringLiteral("HCS24HMN000002"));
    EXPECT_TRUE(prompt.calls().isEmpty()) << "an empty key is a valid key";

    // Calls the procedure without GetNextNumber, which makes it possible to pass a real NULL as
    // the key. The module has drawn 1 and 2 so far, so getting 3 proves that NULL and the empty
    // key share a counter.
    dm.scsp_GetNextNum->params().set(QStringLiteral("NumberType"), QStringLiteral("HMN"));
    dm.scsp_GetNextNum->params().set(QStringLiteral("Agency"), QStringLiteral("HCS"));
    dm.scsp_GetNextNum->params().set(QStringLiteral("ServerKey"), QVariant());
    dm.scsp_GetNextNum->execProc();
    EXPECT_EQ(dm.scsp_GetNextNum->returnValue().toInt(), 0);
    EXPECT_EQ(dm.scsp_GetNextNum->params().value(QStringLiteral("NextNumber")).toString(), QStringLiteral("HCS24HMN000003"))
        << "NULL draws from the empty key's counter";

    // A separate counter for NULL would show up here as a second row, or as a last number below 3.
    QSqlQuery q = other->exec(QStringLiteral("SELECT SERVERKEY, LASTNUMBER FROM CFG.CfgNextNumber WHERE TYPE = 'HMN'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString());
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_FALSE(q.next()) << "one counter";
}

TEST_F(AgencyConfig, TwoWorkstationsNeverDrawTheSameNumber)
{
    constexpr int kEach = 25;
    QStringList numbers[2];
    // `which` is captured by value because this lambda's parameter is gone by the time the thread
    // runs. Each thread appends only to its own list, and the main thread reads the lists after
    // both waits, so no lock is needed.
    auto drawer = [&](int which) {
        return QThread::create([this, which, &numbers] {
            // Settings and module are built inside the thread and not shared: a Qt database
            // connection is meant to be used only by the thread that created it. It also makes the
            // two threads act like two separate workstations.
            TQvConfigInfo threadConfig(nullptr, TQuorvaneIni::Load::Later);
            threadConfig.SetOverrideIniFileName(true);
            threadConfig.SetQuorvaneIni(config.iniFile());
            threadConfig.Loaded();
            TdtmMastCfg dm(nullptr, &threadConfig);
            for (int i = 0; i < kEach; ++i) numbers[which] << dm.GetNextNumber(QStringLiteral("HMN"));
        });
    };
    // Both threads are started before either is waited for, so that their draws can overlap. The
    // waits must stay ahead of the ASSERT below, since leaving the test early would destroy a
    // QThread that is still running.
    std::unique_ptr<QThread> a(drawer(0)), b(drawer(1));
    a->start();
    b->start();
    a->wait();
    b->wait();
    QSet<QString> all;
    for (const QStringList &list : numbers) {
        ASSERT_EQ(list.size(), kEach);
        for (const QString &n : list) {
            EXPECT_NE(n, QStringLiteral("ERRORERRORERROR"));
            all.insert(n);
        }
    }
    // A set drops duplicates, so a number drawn twice would leave fewer than 2 × 25 = 50 entries.
    // The first and the fiftieth number are then looked for by name.
    EXPECT_EQ(all.size(), 2 * kEach) << "every number once";
    EXPECT_TRUE(all.contains(QStringLiteral("HCS24HMN000001")));
    EXPECT_TRUE(all.contains(QStringLiteral("HCS24HMN000050")));
}

TEST_F(AgencyConfig, ServerKeysEmployeeDivisionsAndCourtTypes)
{
    TdtmMastCfg dm(nullptr, &config.config());
    other->exec(QStringLiteral("INSERT INTO CFG.CFGDIVISIONS (DIVISION, UNIQUEKEY) VALUES ('Detention', '0DivisionDetention0000')"));
    // DIVISION holds the key of the division's row, not its name, so GetEmployeeDivision has to
    // look up "Detention" through that key. An employee without a division and an unknown employee
    // both give an empty text.
    other->exec(QStringLiteral("INSERT INTO EMPMAST.EmpMast (PERNO, NAME, DIVISION, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("1042"), QStringLiteral("JOHN SMITH"), QStringLiteral("0DivisionDetention0000"),
                 QStringLiteral("0Employee1042000000000")});
    other->exec(QStringLiteral("INSERT INTO EMPMAST.EmpMast (PERNO, NAME, UNIQUEKEY) VALUES ('2077', 'ANN LEE', '0Employee2077000000000')"));
    EXPECT_EQ(dm.GetEmployeeDivision(QStringLiteral("1042")), QStringLiteral("Detention"));
    EXPECT_EQ(dm.GetEmployeeDivision(QStringLiteral("2077")), QString());
    EXPECT_EQ(dm.GetEmployeeDivision(QStringLiteral("9999")), QString());

    EXPECT_EQ(dm.GetServerKey(QStringLiteral("HCS")), QStringLiteral("0HarborServerKey000001"));
    // An empty abbreviation stands for the agency's own default, here HCS, while an unknown one
    // raises. The try block is used there because the message text is checked as well as the type.
    EXPECT_EQ(dm.GetServerKey(QString()), QStringLiteral("0HarborServerKey000001"));
    try {
        dm.GetServerKey(QStringLiteral("ZZ"));
        ADD_FAILURE() << "an unknown agency was accepted";
    } catch (const plat::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Agency 'ZZ' does not exist in table CfgAgncy."));
    }

    dm.qryCfgCourt->open();
    dm.qryCfgCourt->append();
    // A refused post leaves the new record open for editing, so the test goes on filling in the
    // same record: first nothing is set, then only the name, then the code too. The messages
    // collected at the end have to match the two refusals in that order.
    EXPECT_THROW(dm.qryCfgCourt->post(), plat::AbortError);
    dm.qryCfgCourt->fieldByName(QStringLiteral("CourtDesc")).setValue(QStringLiteral("Circuit"));
    EXPECT_THROW(dm.qryCfgCourt->post(), plat::AbortError);
    dm.qryCfgCourt->fieldByName(QStringLiteral("CourtCode")).setValue(QStringLiteral("CIR"));
    dm.qryCfgCourt->fieldByName(QStringLiteral("UniqueKey")).setValue(QStringLiteral("0CourtCIR0000000000000"));
    EXPECT_NO_THROW(dm.qryCfgCourt->post());
    EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("Court Code and Court Name cannot be blank"),
                                           QStringLiteral("Court Code cannot be blank")}));
}

namespace {

// Expects an open dataset. It moves the cursor from the first row to the end and leaves it there.
QStringList columnOf(plat::Dataset &ds, const QString &column)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(column).asString();
    return out;
}

} // namespace

TEST_F(AgencyConfig, EveryDatasetOpensOnANewSite)
{
    TdtmMastCfg dm(nullptr, &config.config());
    int opened = 0;
    // findChildren searches the whole tree of Qt children, so a dataset added to the module later
    // is covered without changing this test, provided the module is its parent or ancestor.
    for (plat::Dataset *ds : dm.findChildren<plat::Dataset *>()) {
        // Procedures are called, not opened; the shared-settings writes are statements.
        if (qobject_cast<plat::StoredProc *>(ds)) continue;
        // Datasets without SQL text are still opened. Text is trimmed before the comparison, as a
        // statement may begin with blanks or a line break.
        if (!ds->sql().isEmpty() && !ds->sql().trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) continue;
        EXPECT_NO_THROW(ds->open()) << ds->objectName().toStdString();
        opened += ds->isActive() ? 1 : 0;
        ds->close();
    }
    // Guards the loop itself: if the search found nothing or the skips above caught too much, no
    // open would fail and the test would pass without having checked anything.
    EXPECT_GT(opened, 60);
}

TEST_F(AgencyConfig, CaseConfigurationOfTheOffenseReportsAndEmployeeHistoryFields)
{
    TdtmMastCfg dm(nullptr, &config.config());
    const QString role = QStringLiteral("INSERT INTO OFFENSE.CfgCaseRoles (ChoiceID, Description, Include, Priority, UniqueKey) "
                                        "VALUES (?, ?, ?, ?, fnqv_GetUniqueID())");
    // Inserted out of order so that the expected list cannot come from insertion order. Suspect
    // leads with priority 1; complainant and Witness tie at 2 and are ordered by name, where a
    // case-sensitive sort would put the capital W first. Arrestee comes last despite priority 0,
    // because it is not included.
    other->exec(role, {111001, QStringLiteral("Reporting Officer"), 1, 0});
    other->exec(role, {111002, QStringLiteral("Witness"), 1, 2});
    other->exec(role, {111003, QStringLiteral("Suspect"), 1, 1});
    other->exec(role, {111004, QStringLiteral("Arrestee"), 0, 0});
    other->exec(role, {111005, QStringLiteral("complainant"), 1, 2});
    const QString recommendation = QStringLiteral("INSERT INTO OFFENSE.CfgSolvabilityRecommendations (LowScore, HighScore, "
                                                  "Recommendation, UniqueKey) VALUES (?, ?, ?, fnqv_GetUniqueID())");
    // The highest range goes in first. The ranges must come back in numeric order, since sorted as
    // text "11 - 20" would precede "6 - 10".
    other->exec(recommendation, {11, 20, QStringLiteral("Priority follow-up")});
    other->exec(recommendation, {0, 5, QStringLiteral("Inactivate")});
    other->exec(recommendation, {6, 10, QStringLiteral("Assign to a detective")});
    for (const char *activity : {"Interview", "evidence collected", "Canvass"})
        other->exec(QStringLiteral("INSERT INTO OFFENSE.CfgCaseActivity (Description, UniqueKey) VALUES (?, fnqv_GetUniqueID())"),
                    {QLatin1String(activity)});
    for (const char *field : {"rank", "UNIT"})
        other->exec(QStringLiteral("INSERT INTO EMPMAST.CfgEmpMastHistFields (FieldName, UNIQUEKEY) VALUES (?, fnqv_GetUniqueID())"),
                    {QLatin1String(field)});

    // The dataset pointer is borrowed from dm. An invalid score means that the query is opened
    // without setting a parameter.
    struct Case {
        plat::Dataset *ds;
        const char *column;
        QVariant score; // the parameter Score, where the dataset has it
        QStringList expected;
    };
    const QList<Case> cases = {
        // Choice 111001 is left out; included roles first, then by priority and name (any case).
        {dm.qryCfgCaseRoles, "Description", {}, {"Suspect", "complainant", "Witness", "Arrestee"}},
        {dm.qryCfgSolvabilityRecommendations, "Points", {}, {"0 - 5", "6 - 10", "11 - 20"}},
        {dm.qryCfgSolvabilityRecommendations, "Recommendation", {}, {"Inactivate", "Assign to a detective", "Priority follow-up"}},
        // Both ends of a range belong to it.
        {dm.qryCfgSolvabilityCheck, "Recommendation", 5, {"Inactivate"}},
        {dm.qryCfgSolvabilityCheck, "Recommendation", 6, {"Assign to a detective"}},
        {dm.qryCfgSolvabilityCheck, "Recommendation", 20, {"Priority follow-up"}},
        {dm.qryCfgSolvabilityCheck, "Recommendation", 21, {}},
        {dm.qryCfgCaseActivity, "Description", {}, {"Canvass", "evidence collected", "Interview"}},
    };
    for (const Case &c : cases) {
        // The cases share the same check lines, so a failure could not be placed without the
        // dataset's name and score.
        SCOPED_TRACE(c.ds->objectName().toStdString() + " " + c.score.toString().toStdString());
        c.ds->close();
        // The parameter has to be set before open(), as the query runs with the value it has then.
        // One dataset serves four scores in turn, and 21, just above the highest range, must give
        // no rows and no error.
        if (c.score.isValid()) c.ds->params().set(QStringLiteral("Score"), c.score);
        ASSERT_NO_THROW(c.ds->open());
        EXPECT_EQ(columnOf(*c.ds, QLatin1String(c.column)), c.expected);
        c.ds->close();
    }

    // The employee fields without history yet, in the table's order; names
    // compare without regard to case, as the engines keep them differently.
    dm.qryEmpMastHistoryAvailableFields->open();
    // The names are joined only to change their case in one go, which works as long as no field
    // name contains a comma. An empty result would turn into a list with one empty text, not an
    // empty list.
    const QStringList available = columnOf(*dm.qryEmpMastHistoryAvailableFields, QStringLiteral("FieldName")).join(u',').toUpper().split(u',');
    EXPECT_EQ(available.mid(0, 7), (QStringList{"PERNO", "SSN", "FNAME", "MNAME", "LNAME", "NAME", "TITLE"}));
    EXPECT_FALSE(available.contains(QStringLiteral("RANK")));
    EXPECT_FALSE(available.contains(QStringLiteral("UNIT")));
    // A field that must be present, so that the two absences above cannot be explained by a list
    // that ends too soon.
    EXPECT_TRUE(available.contains(QStringLiteral("CALLNO")));

    // A new question gets its key as every table's new row does.
    dm.tblCfgSolvabilityQuestions->open();
    // UniqueKey is deliberately left unset. The row read back must still carry a key of 22
    // characters, the same length as the agency keys made by the fixture.
    dm.tblCfgSolvabilityQuestions->append();
    dm.tblCfgSolvabilityQuestions->fieldByName(QStringLiteral("Question")).setValue(QStringLiteral("Is there a witness?"));
    dm.tblCfgSolvabilityQuestions->fieldByName(QStringLiteral("Points")).setValue(3);
    dm.tblCfgSolvabilityQuestions->post();
    QSqlQuery q = other->exec(QStringLiteral("SELECT Question, Points, UniqueKey FROM OFFENSE.CfgSolvabilityQuestions"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Is there a witness?"));
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toString().size(), 22);
    EXPECT_TRUE(prompt.calls().isEmpty());
}
