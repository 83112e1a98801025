// The watch log report, printed to PDF and read back: its range of days and
// minutes, watches without entries, inmates without a cell, the dorm mode,
// the range dialog's checks and the print's log row.
#include "platform/db/Value.h"
#include "platform/report/Page.h"
#include "platform/ui/DateTimeEdit.h"
#include "recordview/watches/WatchLogReport.h"
#include "recordview/watches/fmWatchLogRpt.h"
#include "reports/ReportScreen.h"
#include "tests/recordview/RecordSite.h"
#include "tests/support/PdfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QTemporaryDir>
#include <tuple>

using recordtest::RecordSite;

namespace {

// ADAMS, JOHN (B24-0001) in cell 7 of dorm D1 "East Dorm" with watch W1
// (suicide watch) whose entries were written in cell A-1 at 14:30:59 and
// 14:31:00 on 15 June and in cell B-2 on 14 June; BAKER, BOB (B24-0002)
// without a cell, with watch W2 (medical watch) and no entries.
class WatchLogReport : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        person(QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"));
        store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        store({QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = 7, CELLNO = 'A-1*2' WHERE BOOKNO = 'B24-0001'"));
        exec(QStringLiteral("INSERT INTO CfgCell (CELLKEY, FACILITYID, DORMCODE, CELLNO, UNIQUEKEY) VALUES (7, 'MAIN', 'D1', 'A-1', 'CELL7')"));
        exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES ('MAIN', 'D1', 'East Dorm', 'DRM1')"));
        exec(QStringLiteral("INSERT INTO CfgWatchType (Description, Code, UniqueKey) VALUES ('Suicide watch', 'SW', 'WT1'), "
                            "('Medical watch', 'MW', 'WT2')"));
        for (const auto &[key, bookNo, type] : {std::tuple{"W1", "B24-0001", "WT1"}, {"W2", "B24-0002", "WT2"}})
            exec(QStringLiteral("INSERT INTO HMWatchLog (BookNo, WatchTypeFKey, WatchStart, UniqueKey) VALUES (:B, :T, :S, :K)"),
                 {{QStringLiteral("B"), QLatin1String(bookNo)},
                  {QStringLiteral("T"), QLatin1String(type)},
                  {QStringLiteral("S"), QDateTime(QDate(2024, 6, 14), QTime(8, 0))},
                  {QStringLiteral("K"), QLatin1String(key)}});
        entry(QDate(2024, 6, 15), QTime(14, 30, 59), QStringLiteral("A-1"), QStringLiteral("LAST MINUTE ENTRY"));
        entry(QDate(2024, 6, 15), QTime(14, 31, 0), QStringLiteral("A-1"), QStringLiteral("NEXT MINUTE ENTRY"));
        entry(QDate(2024, 6, 14), QTime(9, 0), QStringLiteral("B-2"), QString());
        m_screen = ReportScreen();
        ReportScreen() = [this](const plat::report::Document &doc) {
            const QString file = m_dir.path() + QStringLiteral("/report%1.pdf").arg(m_printed.size());
            plat::report::writePdf(doc, file);
            m_printed << file;
        };
    }
    void TearDown() override
    {
        ReportScreen() = m_screen;
        QLocale::setDefault(m_locale);
        RecordSite::TearDown();
    }
    void entry(const QDate &day, const QTime &time, const QString &cell, const QString &text)
    {
        exec(QStringLiteral("INSERT INTO HMLOG (JailLogNo, Date, Time, CodeDesc, Officer, LogEntry, CellNo, FACICODE, DOORMSCODE, "
                            "WatchLogFKey, UNIQUEKEY) VALUES (:N, :D, :T, 'Watch check', 'PAT OFFICER', :E, :C, 'MAIN', 'D1', 'W1', :K)"),
             {{QStringLiteral("N"), QStringLiteral("JLG%1").arg(++m_entries)},
              {QStringLiteral("D"), QDateTime(day, QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), time)},
              {QStringLiteral("E"), text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("<p>%1</p>").arg(text))},
              {QStringLiteral("C"), cell},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // The report of one watch or of the dorm D1; its text, or "<none>" when nothing matched.
    QString printed(const QString &watchKey, const TWatchLogRange &range)
    {
        TWatchLogReport report;
        report.xsFaciCode = QStringLiteral("MAIN");
        report.xsDormCode = watchKey.isEmpty() ? QStringLiteral("D1") : QString();
        report.xsWatchLogPKey = watchKey;
        report.xsUserName = QStringLiteral("POFFICER");
        if (!report.Open(range)) return QStringLiteral("<none>");
        report.Print();
        // The PDF's fonts set "fi" as one ligature; read back, it is the letters again.
        return testsupport::pdfPages(m_printed.last()).join(u'\f').normalized(QString::NormalizationForm_KC);
    }
    static TWatchLogRange day15(const QTime &from, const QTime &to)
    {
        TWatchLogRange r;
        r.DateStart = r.DateEnd = QDate(2024, 6, 15);
        r.TimeStart = from;
        r.TimeEnd = to;
        return r;
    }

    QTemporaryDir m_dir;
    QStringList m_printed;
    TReportScreen m_screen;
    QLocale m_locale;
    int m_entries = 0;
};

} // namespace

// An end of 14:30 takes the entry of 14:30:59 and not the one of 14:31; a
// start of 14:31 the other way round.
TEST_F(WatchLogReport, TheRangeEndsWithItsLastMinute)
{
    const QString upTo = printed(QStringLiteral("W1"), day15(QTime(0, 0), QTime(14, 30)));
    EXPECT_TRUE(upTo.contains(QStringLiteral("LAST MINUTE ENTRY"))) << upTo.toStdString();
    EXPECT_FALSE(upTo.contains(QStringLiteral("NEXT MINUTE ENTRY")));
    EXPECT_TRUE(upTo.contains(QStringLiteral("Jail Watch/Confinement Log Report")));
    EXPECT_TRUE(upTo.contains(QStringLiteral("06/15/2024 00:00")) && upTo.contains(QStringLiteral("06/15/2024 14:30")));
    const QString from = printed(QStringLiteral("W1"), day15(QTime(14, 31, 40), QTime(23, 59)));
    EXPECT_FALSE(from.contains(QStringLiteral("LAST MINUTE ENTRY")));
    EXPECT_TRUE(from.contains(QStringLiteral("NEXT MINUTE ENTRY")));
    // Nothing on the 16th.
    TWatchLogRange later = day15(QTime(0, 0), QTime(23, 59));
    later.DateStart = later.DateEnd = QDate(2024, 6, 16);
    EXPECT_EQ(printed(QStringLiteral("W1"), later), QStringLiteral("<none>"));
}

// All dates and times: each cell of the watch's entries has its header, in
// date order within it; an entry without text says so. A watch without
// entries prints its header then, and yields nothing for a range of days.
TEST_F(WatchLogReport, AllDatesPrintEveryCellAndWatchesWithoutEntries)
{
    TWatchLogRange all;
    all.AllDates = true;
    const QString text = printed(QStringLiteral("W1"), all);
    EXPECT_EQ(text.count(QStringLiteral("Cell:")), 2) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("LAST MINUTE ENTRY")), text.indexOf(QStringLiteral("NEXT MINUTE ENTRY")));
    EXPECT_TRUE(text.contains(QStringLiteral("No entry is available.")));
    EXPECT_TRUE(text.contains(QStringLiteral("ALL")));
    EXPECT_TRUE(text.contains(QStringLiteral("ADAMS, JOHN")));
    EXPECT_TRUE(text.contains(QStringLiteral("East Dorm")));

    // BAKER has no cell: one watch of his prints all the same.
    const QString empty = printed(QStringLiteral("W2"), all);
    EXPECT_TRUE(empty.contains(QStringLiteral("Medical watch"))) << empty.toStdString();
    EXPECT_TRUE(empty.contains(QStringLiteral("BAKER, BOB")));
    EXPECT_TRUE(empty.contains(QStringLiteral("No entry is available.")));
    EXPECT_EQ(printed(QStringLiteral("W2"), day15(QTime(0, 0), QTime(23, 59))), QStringLiteral("<none>"));
}

// The dorm's open watches: only the watches of inmates housed in the dorm,
// none suspended or completed.
TEST_F(WatchLogReport, TheDormPrintsItsOpenWatches)
{
    TWatchLogRange all;
    all.AllDates = true;
    const QString dorm = printed(QString(), all);
    EXPECT_TRUE(dorm.contains(QStringLiteral("ADAMS, JOHN"))) << dorm.toStdString();
    EXPECT_FALSE(dorm.contains(QStringLiteral("BAKER")));
    exec(QStringLiteral("UPDATE HMWatchLog SET Suspend = 1 WHERE UniqueKey = 'W1'"));
    EXPECT_EQ(printed(QString(), all), QStringLiteral("<none>"));
}

// The dialog keeps the officer until the range is complete and something
// matches; a print writes its log row first.
TEST_F(WatchLogReport, TheDialogChecksTheRangeAndLogsThePrint)
{
    TfrmWatchLogRpt dialog;
    TWatchLogReport &report = *dialog.FReport;
    report.xsFaciCode = QStringLiteral("MAIN");
    report.xsWatchLogPKey = QStringLiteral("W1");
    report.xsUserName = QStringLiteral("POFFICER");
    ASSERT_TRUE(dialog.SetShowDormSelection(false));
    dialog.show();
    const QDateTime day(QDate(2024, 6, 16), QTime(0, 0));
    dialog.dtpDateStart->setValue(day);
    dialog.dtpDateEnd->clearValue();
    dialog.dtpTimeStart->setValue(QDateTime(plat::Values::timeOnlyDay(), QTime(0, 0)));
    dialog.dtpTimeEnd->setValue(QDateTime(plat::Values::timeOnlyDay(), QTime(23, 59)));
    dialog.bbOkClick();
    dialog.dtpDateEnd->setValue(day);
    dialog.dtpTimeEnd->clearValue();
    dialog.bbOkClick();
    dialog.dtpTimeEnd->setValue(QDateTime(plat::Values::timeOnlyDay(), QTime(6, 0)));
    // Leaving the time: the end on the same day moves up to the start.
    dialog.dtpTimeStart->setValue(QDateTime(plat::Values::timeOnlyDay(), QTime(7, 0)));
    dialog.dtpTimeExit();
    EXPECT_EQ(dialog.dtpTimeEnd->value().time(), QTime(7, 0));
    dialog.bbOkClick();
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("Range of days must be entered."), QStringLiteral("Range of times must be entered."),
                                             QStringLiteral("There are no records that match your search.")}));
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), 0);

    dialog.cbAllDates->setChecked(true);
    EXPECT_FALSE(dialog.dtpDateStart->isEnabled());
    dialog.bbOkClick();
    EXPECT_EQ(m_printed.size(), 1);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE1 = 'Jail Reports Module' AND NOTE2 = 'Watch Log Report' "
                                   "AND KEY3 = 'W1' AND EVENT_TABLE = 'HMWatchLog' AND USER_ID = 'POFFICER' AND USER_KEY = 'E100' AND EVENT = :E"),
                    {{QStringLiteral("E"), int(etPrint)}}),
              1);

    // Dorm mode without a dorm chosen.
    TfrmWatchLogRpt dorms;
    dorms.FReport->xsFaciCode = QStringLiteral("MAIN");
    ASSERT_TRUE(dorms.SetShowDormSelection(true));
    EXPECT_EQ(dorms.cbDormStart->count(), 2);
    dorms.cbAllDates->setChecked(true);
    m_prompt.clear();
    dorms.bbOkClick();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("A range of dorms must be entered.")});
    // A facility without log entries has no dorms to print.
    TfrmWatchLogRpt none;
    none.FReport->xsFaciCode = QStringLiteral("NORTH");
    m_prompt.clear();
    EXPECT_FALSE(none.SetShowDormSelection(true));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("There are no dorms to print.")});
}
