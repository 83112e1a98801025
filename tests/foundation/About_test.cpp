/*
 * Opens the about form against a made-up installation and compares what it shows with known
 * values. The fixture sets a version block and a System whose program folder lies in a temporary
 * directory; both are global, so TearDown undoes them. A test calls settings before it creates
 * TfrmAbout, and the form is expected to name the file in Quorvane.Cfg, the folder beside
 * Quorvane.App. One test covers the labels, the other the list of loaded modules and its sorting.
 */
#include "foundation/QvVersionInfo.h"
#include "foundation/fmAbout.h"
#include "platform/os/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The folder is read at the time of the call, so SetUp can fill it in after construction. No
// volumes are reported.
class InstalledSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

class About : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = ProgramVersionBlock();
        TQvVersionBlock block;
        block.FileDescription = QStringLiteral("Parlane");
        block.ProductName = QStringLiteral("Jail Visitation");
        block.FileVersion = QStringLiteral("7.8.9");
        SetProgramVersionBlock(block);
        m_system.folder = m_tmp.path() + QStringLiteral("/Quorvane.App/Visit");
        QDir().mkpath(m_system.folder);
        plat::System::setCurrent(&m_system);
    }
    void TearDown() override
    {
        // m_system dies with the fixture, so the global pointer to it has to be cleared first.
        plat::System::setCurrent(nullptr);
        SetProgramVersionBlock(m_saved);
    }
    // Writes a settings file with the given connection string and returns its path for comparison.
    // An earlier file is overwritten, and the text is flushed when f is destroyed at the return.
    QString settings(const QString &connStr)
    {
        const QString p = m_tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini");
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[DataProvider]\nConnStr=%1\n").arg(connStr).toUtf8());
        return p;
    }
    // Reads the rows in the order the list currently holds them, so the result shows the sorting.
    static QStringList column(QTreeWidget *list, int c)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
        return texts;
    }

    QTemporaryDir m_tmp;
    InstalledSystem m_system;
    TQvVersionBlock m_saved;
};

} // namespace

TEST_F(About, ShowsTheBuildsVersionTheSettingsFileAndTheEngine)
{
    // The engine label follows the Provider part of the connection string. The file is rewritten
    // for each case before a new form is made.
    struct Case {
        QString connStr;
        QString engine;
    } cases[] = {
        {QStringLiteral("Provider=SQLite;Data Source=/sites/demo"), QStringLiteral("SQLite")},
        {QStringLiteral("Provider=PostgreSQL;Data Source=db1;Database=jail"), QStringLiteral("PostgreSQL")},
    };
    for (const Case &c : cases) {
        const QString file = settings(c.connStr);
        TfrmAbout about;
        about.show();
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About Parlane"));
        EXPECT_EQ(about.lblProgramGroup->text(), QStringLiteral("Jail Visitation"));
        EXPECT_EQ(about.lblModule->text(), QStringLiteral("Parlane"));
        EXPECT_EQ(about.lblVersion->text(), QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(" 7.8.9"));
        EXPECT_EQ(about.lblConfigurationFile->text(), file);
        EXPECT_EQ(about.lblDatabaseAccessType->text(), c.engine);
        EXPECT_TRUE(about.pnlParentApplication->isHidden()) << "the program itself has no parent";
        EXPECT_EQ(about.pgcAbout->currentWidget(), about.tsAbout);
    }
}

TEST_F(About, FileVersionsListTheLoadedModulesAndSortByAnyColumn)
{
    settings(QStringLiteral("Provider=SQLite;Data Source=/sites/demo"));
    TfrmAbout about;
    about.show();
    about.btnFileVersions->click();
    ASSERT_EQ(about.pgcAbout->currentWidget(), about.tsFileVersions);
    QTreeWidget *list = about.lvFileVersions;
    const QStringList names = column(list, 0);
    EXPECT_TRUE(names.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    // Matched by its beginning, since the library's file name goes on with a version suffix.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString &n) { return n.startsWith(QStringLiteral("libQt6Widgets")); }));
    // Builds the expected order from the shown texts, ignoring case. The sort is stable and the
    // comparison strict in both directions, so when a column is checked against itself, rows with
    // equal text keep their places.
    auto sorted = [](QStringList texts, bool descending) {
        std::stable_sort(texts.begin(), texts.end(), [descending](const QString &a, const QString &b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return descending ? c > 0 : c < 0;
        });
        return texts;
    };
    EXPECT_EQ(names, sorted(names, false)) << "by name, ascending, at first";

    // A click on another header sorts by it ascending; the second click on it reverses.
    list->header()->sectionClicked(2);
    EXPECT_EQ(column(list, 2), sorted(column(list, 2), false));
    list->header()->sectionClicked(2);
    EXPECT_TRUE(about.SortDescending());
    EXPECT_EQ(column(list, 2), sorted(column(list, 2), true));
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Changing the column resets the direction: after the descending column 2, the names start
    // ascending again.
    list->header()->sectionClicked(0);
    EXPECT_FALSE(about.SortDescending());
    EXPECT_EQ(column(list, 0), sorted(names, false));

    about.btnFileVersionsOK->click();
    EXPECT_EQ(about.pgcAbout->currentWidget(), about.tsAbout);
}
