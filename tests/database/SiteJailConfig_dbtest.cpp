/*
 * Builds a demo site in a temporary folder and reads its jail configuration back through the data
 * modules TdtmMastCfg and TdtmJAILCFG. The order matters: the site is created, a substitute System
 * is pointed at its Visit folder, and only then is the TQvConfigInfo built that both modules
 * share. Most row counts are checked as lower bounds, so added demo rows do not break them.
 */
#include "database/mksite/Site.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/TestSite.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SiteProgram : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

} // namespace

// The demo site's configuration as the desk reads it.
TEST(DemoSite, JailConfigurationRows)
{
    QTemporaryDir tmp;
    parlane::SiteOptions options;
    options.root = tmp.path() + QStringLiteral("/demo");
    std::unique_ptr<testsupport::TestSite> pg;
    if (testsupport::testEngine() == plat::Engine::PostgreSQL) {
        pg = std::make_unique<testsupport::TestSite>();
        options.postgres = TQuorvaneIni::ApplyConnectionStringOverlay(pg->connectionString(QStringLiteral("QVADMIN")),
                                                                      QStringLiteral("Initial Catalog="));
        // The PostgreSQL test database already carries the schema, and createSite refuses an
        // existing site unless forced.
        options.force = true;
    }
    parlane::createSite(options);

    SiteProgram program;
    program.folder = options.root + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&program);
    // Being declared after program, this clears the global pointer before program is destroyed,
    // even when a failed ASSERT returns early.
    struct Restore {
        ~Restore() { plat::System::setCurrent(nullptr); }
    } restore;
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope(prompt);

    TQvConfigInfo config;
    TdtmMastCfg mastCfg(nullptr, &config);
    EXPECT_EQ(mastCfg.GetAgencyInfo(QStringLiteral("ABBREV")), QStringLiteral("LCSO"));
    EXPECT_EQ(mastCfg.GetAgencyInfo(QStringLiteral("STATE")), QStringLiteral("FL"));

    TdtmJAILCFG jailCfg(nullptr, &config);
    // An ASSERT, because the loops below walk tblCFGFACI and tblCFGCELL without opening them.
    ASSERT_NO_THROW(jailCfg.TurnHMCFGTalesOn());
    EXPECT_EQ(jailCfg.tblCFGFACI->recordCount(), 2);
    jailCfg.tblCfgRelationship->open();
    EXPECT_GE(jailCfg.tblCfgRelationship->recordCount(), 5);

    for (jailCfg.tblCFGFACI->first(); !jailCfg.tblCFGFACI->eof(); jailCfg.tblCFGFACI->next()) {
        const QString facility = jailCfg.tblCFGFACI->value(QStringLiteral("FACILITYID")).toString();
        SCOPED_TRACE(qPrintable(facility));
        plat::Dataset &booths = *jailCfg.qryCfgBooths;
        // Closed and reopened for each facility so that the query runs with the new key.
        booths.close();
        booths.params().set(QStringLiteral("CfgFaciUniqueKey"), jailCfg.tblCFGFACI->value(QStringLiteral("UNIQUEKEY")));
        booths.open();
        EXPECT_GE(booths.recordCount(), 3);
        // One booth may count for both: flags (1,1), (0,0), (0,0) give 1 and 1, which passes.
        int withPasses = 0, forSeveral = 0;
        for (booths.first(); !booths.eof(); booths.next()) {
            withPasses += booths.fieldByName(QStringLiteral("PassesUsed")).asBoolean() ? 1 : 0;
            forSeveral += booths.fieldByName(QStringLiteral("MultipleInmates")).asBoolean() ? 1 : 0;
        }
        EXPECT_GE(withPasses, 1);
        EXPECT_GE(forSeveral, 1);
    }

    // Every cell has its beds; the cells show their visiting hours.
    int cells = 0;
    for (jailCfg.tblCFGCELL->first(); !jailCfg.tblCFGCELL->eof(); jailCfg.tblCFGCELL->next()) {
        ++cells;
        jailCfg.qryBed->close();
        jailCfg.qryBed->params().set(QStringLiteral("CELLKEY"), jailCfg.tblCFGCELL->value(QStringLiteral("CELLKEY")));
        jailCfg.qryBed->open();
        EXPECT_GE(jailCfg.qryBed->recordCount(), 1);
        EXPECT_FALSE(jailCfg.tblCFGCELL->value(QStringLiteral("LevelName")).toString().isEmpty());
    }
    // With no cells the loop body would never run and its checks would pass unnoticed; this count
    // prevents that.
    EXPECT_GE(cells, 4);
    jailCfg.QryCell->open();
    // Compares the formatted text, not the stored value, on the row current after opening.
    EXPECT_EQ(jailCfg.QryCell->fieldByName(QStringLiteral("MON_FROM")).displayText(), QStringLiteral("1:00 PM"));
    EXPECT_TRUE(prompt.calls().isEmpty());
}
