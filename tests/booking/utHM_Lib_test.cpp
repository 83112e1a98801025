/*
 * Checks the parts of the library that need no database: rewriting a WHERE clause, small text and
 * date helpers, settings file readers, status bar and control colours, the help file and joined
 * names. Functions with many input forms are driven by tables of input and expected output. Tests
 * that touch a program-wide service, such as the prompt or the document viewer, put their own
 * object in place for the duration of the test.
 */
#include "booking/HMLibWidgets.h"
#include "booking/utHM_Lib.h"
#include "foundation/QvHtmlHelp.h"
#include "platform/os/DocumentViewer.h"
#include "platform/seam/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReplaceWhereClause, RewritesTheTopLevelWherePart)
{
    struct Case {
        const char *sql;
        const char *where;
        const char *expected;
    };
    // Blanks are compared exactly. In the second case the text up to "T " is kept, " WHERE A = 1 "
    // is inserted and "ORDER BY X" follows, which gives two blanks before WHERE. A condition that
    // already starts with "where" goes in as it is, without the extra blank and in its own letter
    // case.
    const Case cases[] = {
        // ORDER BY without WHERE: the blank before ORDER BY now precedes the new WHERE.
        {"SELECT * FROM T ORDER BY X", "A = 1", "SELECT * FROM T  WHERE A = 1 ORDER BY X"},
        {"SELECT * FROM T WHERE B = 2 ORDER BY X", "A = 1", "SELECT * FROM T  WHERE A = 1 ORDER BY X"},
        {"SELECT * FROM T WHERE B = 2 ORDER BY X", "where A = 1", "SELECT * FROM T where A = 1 ORDER BY X"},
        // An empty condition removes the WHERE part up to GROUP BY and leaves a blank.
        {"SELECT A, COUNT(*) FROM T WHERE B = 2 GROUP BY A", "", "SELECT A, COUNT(*) FROM T  GROUP BY A"},
        {"SELECT * FROM T", "A = 1", "SELECT * FROM T WHERE A = 1 "},
        // A sub-select before the top-level WHERE keeps its own WHERE.
        {"SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K) AS M FROM T WHERE C = 1 ORDER BY A", "C = 2",
         "SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K) AS M FROM T  WHERE C = 2 ORDER BY A"},
        {"SELECT A FROM T WHERE K IN (SELECT K FROM U WHERE V = 1 ORDER BY K) ORDER BY A", "K = 3",
         "SELECT A FROM T  WHERE K = 3 ORDER BY A"},
        // Keywords inside quoted text and names are not clauses.
        {"SELECT NOWHERE FROM T WHERE NAME = 'x ORDER BY y' ORDER BY NOWHERE", "A = 1",
         "SELECT NOWHERE FROM T  WHERE A = 1 ORDER BY NOWHERE"},
        {"SELECT * FROM T WHERE A = 1;", "B = 2", "SELECT * FROM T  WHERE B = 2 ;"},
        {"SELECT * FROM T;", "B = 2", "SELECT * FROM T WHERE B = 2 ;"},
        {"SELECT * FROM T WHERE A = 1 LIMIT 5", "B = 2", "SELECT * FROM T  WHERE B = 2 LIMIT 5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceWhereClause(QLatin1String(c.sql), QLatin1String(c.where)), QLatin1String(c.expected)) << c.sql;
}

TEST(HMLib, SmallHelpers)
{
    // Empty text passes, so a caller who needs a number must test for emptiness separately.
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123456789")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12a4")));
    // A sign is not a digit, so negative numbers are refused.
    EXPECT_FALSE(IsAllDigits(QStringLiteral("-12")));

    // Positions count from 1, unlike QString indexes.
    EXPECT_EQ(CharAtPos(QStringLiteral("ABC"), 1), QChar(u'A'));
    EXPECT_EQ(CharAtPos(QStringLiteral("ABC"), 3), QChar(u'C'));
    // A position past the end gives a null character rather than an out-of-range access.
    EXPECT_TRUE(CharAtPos(QStringLiteral("ABC"), 4).isNull());

    EXPECT_EQ(BooleanToYesNo(true), QStringLiteral("YES"));
    EXPECT_EQ(BooleanToYesNo(false), QStringLiteral("NO"));

    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));
    EXPECT_EQ(RoundedDayDifference(noon.addDays(3), noon), 3);
    // The result is signed: it is the first date minus the second.
    EXPECT_EQ(RoundedDayDifference(noon, noon.addDays(3)), -3);
    // From noon to 23:00 the next day is 35 hours, or 1.46 days, which rounds down to 1.
    EXPECT_EQ(RoundedDayDifference(QDateTime(QDate(2024, 3, 6), QTime(23, 0)), noon), 1) << "1.46 days";
    EXPECT_EQ(RoundedDayDifference(QDateTime(QDate(2024, 3, 7), QTime(0, 0)), noon), 2) << "1.5: halves go to even";
    // Sixty hours are 2.5 days and give 2, while the 36 hours above, 1.5 days, also give 2.
    // Rounding halves upwards would return 3 here.
    EXPECT_EQ(RoundedDayDifference(QDateTime(QDate(2024, 3, 8), QTime(0, 0)), noon), 2) << "2.5: halves go to even";
    // Across the start of daylight saving time the dates still count whole days.
    EXPECT_EQ(RoundedDayDifference(QDateTime(QDate(2024, 3, 12), QTime(12, 0)), QDateTime(QDate(2024, 3, 9), QTime(12, 0))), 3);

    // The user name loses its outer blanks. The order of the texts differs from that of the
    // arguments: the version is passed second but shown last.
    EXPECT_EQ(StatusBarInfoTexts(QStringLiteral(" JSMITH "), QStringLiteral("1.2"), QStringLiteral("Agency $"),
                                 QStringLiteral("FA")),
              (QStringList{QStringLiteral("User Name: [JSMITH]"), QStringLiteral("User Access Level: [FA]"),
                           QStringLiteral("Agency: [Agency $]"), QStringLiteral("Version: [1.2]")}));
}

TEST(HMLib, JailSettingsFileReaders)
{
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope(prompt);
    QTemporaryDir dir;
    // The readers get the folder with its trailing slash and the file name separately, so the
    // slash has to be part of the path.
    const QString path = dir.path() + u'/';
    {
        // The name on disk is in capitals while the calls ask for JailConfig.Ini. On a
        // case-sensitive file system this works only if the reader searches for the name. The
        // block also closes the file before it is read.
        QFile f(path + QStringLiteral("JAILCONFIG.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Booking]\nPrefix=HM\nCopies=3\nPrintLabels=1\nBadNumber=x3\n[Empty]\nValue=\n");
    }
    EXPECT_EQ(ReadJailIniFileStr(path, QStringLiteral("JailConfig.Ini"), QStringLiteral("booking"), QStringLiteral("PREFIX"),
                                 QStringLiteral("d")),
              QStringLiteral("HM"))
        << "file, section and key are found without regard to case";
    // The key exists without a value, so the result is empty and not the default "d"; defaults are
    // for keys that are missing.
    EXPECT_EQ(ReadJailIniFileStr(path, QStringLiteral("JailConfig.Ini"), QStringLiteral("Empty"), QStringLiteral("Value"),
                                 QStringLiteral("d")),
              QString());
    EXPECT_EQ(ReadJailIniFileInt(path, QStringLiteral("JailConfig.Ini"), QStringLiteral("Booking"), QStringLiteral("Copies"), 1), 3);
    // The stored text is "x3", which is not a number, so the default 1 comes back instead of an
    // error or a partly read 3.
    EXPECT_EQ(ReadJailIniFileInt(path, QStringLiteral("JailConfig.Ini"), QStringLiteral("Booking"), QStringLiteral("BadNumber"), 1), 1);
    // The default is the opposite of the stored value, so True can only have come from the "1" in
    // the file.
    EXPECT_TRUE(ReadJailIniFileBol(path, QStringLiteral("JailConfig.Ini"), QStringLiteral("Booking"), QStringLiteral("PrintLabels"), false));
    EXPECT_TRUE(ReadJailIniFileBol(path, QStringLiteral("JailConfig.Ini"), QStringLiteral("Booking"), QStringLiteral("Missing"), true));

    // A missing file gives the default.
    EXPECT_EQ(ReadJailIniFileStr(path, QStringLiteral("Nope.ini"), QStringLiteral("Booking"), QStringLiteral("Prefix"),
                                 QStringLiteral("d")),
              QStringLiteral("d"));
    // Here the whole folder is missing, and the default is still returned.
    EXPECT_EQ(ReadJailIniFileInt(path + QStringLiteral("nofolder/"), QStringLiteral("JailConfig.Ini"), QStringLiteral("Booking"),
                                 QStringLiteral("Copies"), 7),
              7);
    EXPECT_TRUE(prompt.calls().isEmpty());
}

TEST(HMLibWidgets, StatusBarAndControlColours)
{
    QStatusBar bar;
    SetStatusBarInfo(&bar, QStringLiteral("JSMITH"), QStringLiteral("1.2"), QStringLiteral("CSO"), QStringLiteral("LA"));
    // The second call must rewrite the four existing labels; adding new ones would leave the old
    // user's name on the bar.
    SetStatusBarInfo(&bar, QStringLiteral("JDOE"), QStringLiteral("1.2"), QStringLiteral("CSO"), QStringLiteral("FA"));
    EXPECT_EQ(bar.findChildren<QLabel *>().size(), 4) << "the panels are made once";
    EXPECT_EQ(static_cast<QLabel *>(StatusBarPanel(&bar, 0))->text(), QStringLiteral("User Name: [JDOE]"));
    EXPECT_EQ(static_cast<QLabel *>(StatusBarPanel(&bar, 1))->text(), QStringLiteral("User Access Level: [FA]"));

    QLineEdit on, off;
    off.setEnabled(false);
    // In NORMAL the enabled control takes the first colour and the disabled one the second;
    // REVERSE below swaps them.
    SetControlsColorByState({&on, &off}, QStringLiteral("NORMAL"), Qt::white, Qt::gray);
    EXPECT_EQ(on.palette().color(QPalette::Base), QColor(Qt::white));
    // A disabled widget is painted from the Disabled colour group, so that is the group to read
    // for this control.
    EXPECT_EQ(off.palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::gray));
    SetControlsColorByState({&on, &off}, QStringLiteral("REVERSE"), Qt::white, Qt::gray);
    EXPECT_EQ(on.palette().color(QPalette::Base), QColor(Qt::gray));
    EXPECT_EQ(off.palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
}

namespace {
// Records the files it is asked to open instead of starting a viewer, so the test can compare the
// exact paths.
class HelpViewer : public plat::DocumentViewer {
public:
    QStringList opened;
    qint64 open(const QString &fileName) override
    {
        opened << fileName;
        return 0;
    }
};
} // namespace

// The help path and the file name make the application's help file, whose
// contents the help service shows; without a path nothing happens.
TEST(HMLib, ShowHelpFileShowsTheHelpThroughTheService)
{
    QTemporaryDir tmp;
    // The temporary QFile creates an empty file and closes it at the end of the statement; the
    // contents do not matter, only that the file exists.
    QFile(tmp.path() + QStringLiteral("/Belvatori_Visit.chm")).open(QIODevice::WriteOnly);
    HelpViewer viewer;
    // The service keeps a pointer to this local object, so it has to be cleared again before the
    // test returns.
    plat::DocumentViewer::setCurrent(&viewer);
    InitHtmlHelp();
    ShowHelpFile(tmp.path() + u'/', QStringLiteral("Belvatori_Visit.chm"));
    // An empty path must neither open anything nor replace the current help file; the two checks
    // below cover both.
    ShowHelpFile(QString(), QStringLiteral("Other.chm"));
    EXPECT_EQ(viewer.opened, QStringList{tmp.path() + QStringLiteral("/Belvatori_Visit.chm")});
    EXPECT_EQ(CurrentHelpFile(), tmp.path() + QStringLiteral("/Belvatori_Visit.chm"));
    // The help service is shut down while the viewer is still registered, and only then is the
    // viewer withdrawn.
    DoneHtmlHelp();
    plat::DocumentViewer::setCurrent(nullptr);
}

TEST(LastFirstMiddleName, LeavesOutEmptyPartsWithTheirSeparators)
{
    struct Case {
        const char *last, *first, *middle, *expected;
    };
    // Each part is trimmed first, and those that remain are joined with a comma and a blank. A
    // middle name of blanks therefore counts as empty, and a missing first name leaves no double
    // comma: KELLY and JOHN give "KELLY, JOHN".
    const Case cases[] = {
        {"KELLY", "MATTHEW", "JOHN", "KELLY, MATTHEW, JOHN"},
        {"KELLY", "MATTHEW", "", "KELLY, MATTHEW"},
        {"KELLY", "MATTHEW", "   ", "KELLY, MATTHEW"},
        {"KELLY ", " MATTHEW", " J ", "KELLY, MATTHEW, J"},
        {"KELLY", "", "JOHN", "KELLY, JOHN"},
        {"", "MATTHEW", "", "MATTHEW"},
        {"", "", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LastFirstMiddleName(QString::fromLatin1(c.last), QString::fromLatin1(c.first), QString::fromLatin1(c.middle)),
                  QString::fromLatin1(c.expected))
            << c.last << '|' << c.first << '|' << c.middle;
}
