/*
 * Checks that the booking settings are read from and written to the SharedINI table as
 * BookingIniProvider promises. Each test points the global dtmSharedINI at a module of its own, or
 * leaves it null, and calls the static getters and setters. A second workstation session inserts
 * and reads the rows directly, so the provider is compared with the table and not with itself. The
 * global must be set before a getter is called if stored values are to count.
 */
#include "booking/BookingIniProvider.h"
#include "foundation/dmSharedINI.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/SiteConfig.h"
#include "tests/support/TestSite.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class BookingSettings : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the configuration needs the site,
    // the scope needs the prompt, and the second session comes from the site.
    testsupport::TestSite site;
    testsupport::SiteConfig config{site};
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    std::shared_ptr<plat::Session> other = site.newWorkstation();

    // The global points at a local of the test body, so it has to be cleared or the next test
    // would start with a stale pointer; one test relies on finding it null.
    void TearDown() override { dtmSharedINI = nullptr; }

    // Inserts without looking for an existing row, so storing the same key twice would leave two
    // rows.
    void store(const QString &id, const QString &value)
    {
        other->exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                                   "VALUES ('Booking', ?, ?, fnqv_GetUniqueID())"),
                    {id, value});
    }
    QString stored(const QString &id)
    {
        QSqlQuery q = other->exec(QStringLiteral("SELECT VariableValue FROM SharedINI WHERE VariableGroup = 'Booking' AND VariableId = ?"), {id});
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(BookingSettings, GettersReadTheStoredValueOrTheirDefault)
{
    TdtmSharedINI shared(nullptr, &config.config());
    dtmSharedINI = &shared;
    // Missing rows: the fixed defaults, or the caller's.
    EXPECT_TRUE(BookingIniProvider::GetBringSkillsForward());
    EXPECT_FALSE(BookingIniProvider::GetAllowSealCase());
    EXPECT_TRUE(BookingIniProvider::GetAllowVisitDefault(true));
    EXPECT_FALSE(BookingIniProvider::GetAllowVisitDefault(false));
    EXPECT_EQ(BookingIniProvider::GetMinimumForAdp(30), 30);
    EXPECT_EQ(BookingIniProvider::GetReleasePrintOption(), TReleasePrint::rpAlways);

    struct Case {
        QString key, value;
        std::function<bool()> get;
        bool expected;
    };
    // The seal and case level rows hold the opposite of their default, so a right answer shows
    // that the row was read. "maybe" is neither true nor false and gives the default, true.
    const QList<Case> cases = {
        {QStringLiteral("ChargeCountsMandatory"), QStringLiteral("0"), &BookingIniProvider::GetChargeCountsAreMandatory, false},
        {QStringLiteral("InmateStatusMandatory"), QStringLiteral("false"), &BookingIniProvider::GetInmateStatusIsRequired, false},
        {QStringLiteral("VerifyOBTSPriorToRelease"), QStringLiteral("FALSE"), &BookingIniProvider::GetVerifyObts, false},
        // Not a flag: the default.
        {QStringLiteral("InmateJurisdictionMandatory"), QStringLiteral("maybe"), &BookingIniProvider::GetJurisdictionIsRequired, true},
        // The key with its blank.
        {QStringLiteral("Seal Cases"), QStringLiteral("TRUE"), &BookingIniProvider::GetAllowSealCase, true},
        {QStringLiteral("CaseLevelMandatory"), QStringLiteral("1"), [] { return BookingIniProvider::GetCaseLevelMandatory(false); }, true},
    };
    for (const Case &c : cases) {
        // Stored after the module was made, and for "Seal Cases" after a first read found nothing,
        // so an earlier miss must not be remembered.
        store(c.key, c.value);
        EXPECT_EQ(c.get(), c.expected) << c.key.toStdString() << " = " << c.value.toStdString();
    }
}

// The release print option reads only its three ordinals: "TRUE" (no number)
// and "7" (no option) read as rpAlways, never as a value outside the type.
TEST_F(BookingSettings, ReleasePrintOptionReadsOnlyItsOrdinals)
{
    TdtmSharedINI shared(nullptr, &config.config());
    dtmSharedINI = &shared;
    for (const auto &[value, expected] : {std::pair{"TRUE", TReleasePrint::rpAlways}, {"7", TReleasePrint::rpAlways},
                                          {"-1", TReleasePrint::rpAlways}, {"1", TReleasePrint::rpNever}}) {
        // Clears the row of the previous round, as store only adds.
        other->exec(QStringLiteral("DELETE FROM SharedINI"));
        store(QStringLiteral("PrintReleaseSheet"), QLatin1String(value));
        EXPECT_EQ(BookingIniProvider::GetReleasePrintOption(), expected) << value;
    }
    BookingIniProvider::SetReleasePrintOption(TReleasePrint::rpAsk);
    // The option is stored by its ordinal, so reordering the enumeration would change the meaning
    // of rows already saved.
    EXPECT_EQ(stored(QStringLiteral("PrintReleaseSheet")), QStringLiteral("2"));
    EXPECT_EQ(BookingIniProvider::GetReleasePrintOption(), TReleasePrint::rpAsk);

    BookingIniProvider::SetAllowSealCase(true);
    BookingIniProvider::SetVerifyObts(false);
    BookingIniProvider::SetMinimumForAdp(45);
    EXPECT_EQ(stored(QStringLiteral("Seal Cases")), QStringLiteral("TRUE"));
    EXPECT_EQ(stored(QStringLiteral("VerifyOBTSPriorToRelease")), QStringLiteral("FALSE"));
    // The caller's default is 0, so 45 can only come from the stored row.
    EXPECT_EQ(BookingIniProvider::GetMinimumForAdp(0), 45);
}

// Without the shared settings module: defaults, and setters write nothing.
TEST_F(BookingSettings, WithoutTheSettingsModuleGettersGiveDefaults)
{
    // The row says TRUE and the getter below still answers false: without the module the table is
    // not asked.
    store(QStringLiteral("Seal Cases"), QStringLiteral("TRUE"));
    ASSERT_EQ(dtmSharedINI, nullptr);
    EXPECT_FALSE(BookingIniProvider::GetAllowSealCase());
    EXPECT_TRUE(BookingIniProvider::GetKeepFromDeleteCommentMandatory());
    EXPECT_TRUE(BookingIniProvider::GetSexOffenderRegistration());
    EXPECT_FALSE(BookingIniProvider::GetCaseLevelMandatory(false));
    EXPECT_EQ(BookingIniProvider::GetMinimumForAdp(15), 15);
    BookingIniProvider::SetReleasePrintOption(TReleasePrint::rpNever);
    BookingIniProvider::SetBringSkillsForward(false);
    EXPECT_EQ(stored(QStringLiteral("PrintReleaseSheet")), QStringLiteral("<none>"));
    EXPECT_EQ(stored(QStringLiteral("BringInmateSkillsFowardOnFutureIncarceration")), QStringLiteral("<none>"));
}
