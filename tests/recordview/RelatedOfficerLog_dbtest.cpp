// The officer-log entries related to a booking: the related-entries report
// (PDF text) with its range of days, its codes and its order, the dialog's
// checks and its code list, one entry printed alone, the officer log window
// opened from the record window's list, and the list's Date/Time sort.
#include "booking/faHMGenericGrid.h"
#include "foundation/QvGridSortLib.h"
#include "platform/db/Value.h"
#include "platform/report/Page.h"
#include "platform/ui/DateTimeEdit.h"
#include "recordview/OfficerLogSort.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/officerlog/RelatedOfficerLogReport.h"
#include "recordview/officerlog/fmOfficerLogView.h"
#include "recordview/officerlog/fmRelatedOfficerLogRpt.h"
#include "recordview/tabs/faHMRecOfficerLogTab.h"
#include "reports/ReportScreen.h"
#include "tests/recordview/RecordSite.h"
#include "tests/support/PdfText.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using recordtest::RecordSite;

namespace {

// ADAMS, JOHN (B24-0001, current) has four related entries: JLG1 count on
// 14 June, JLG2 medical on 15 June without text, JLG3 security at 23:30 on
// 15 June, JLG4 count on 16 June. BAKER, BOB (B23-0009, released) has JLG5.
// Codes: CNT Count, MED Medical, SEC Security, VIS Visit.
class RelatedOfficerLog : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        person(QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"));
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        Booking released{QStringLiteral("B23-0009"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"), {}};
        released.released = QDateTime(QDate(2024, 1, 5), QTime(9, 0));
        store(released);
        exec(QStringLiteral("INSERT INTO CFGLOG (LOGCODE, CODEDESC, UNIQUEKEY) VALUES ('SEC', 'Security', 'LC3'), ('CNT', 'Count', 'LC1'), "
                            "('MED', 'Medical', 'LC2'), ('VIS', 'Visit', 'LC4')"));
        entry("JLG1", "CNT", "Count", QDate(2024, 6, 14), QTime(8, 0), QStringLiteral("Morning count"), "B24-0001", "P1");
        entry("JLG2", "MED", "Medical", QDate(2024, 6, 15), QTime(9, 0), QString(), "B24-0001", "P1");
        entry("JLG3", "SEC", "Security", QDate(2024, 6, 15), QTime(23, 30), QStringLiteral("Cell search"), "B24-0001", "P1");
        entry("JLG4", "CNT", "Count", QDate(2024, 6, 16), QTime(7, 0), QStringLiteral("Late count"), "B24-0001", "P1");
        entry("JLG5", "MED", "Medical", QDate(2024, 1, 2), QTime(7, 0), QStringLiteral("Old visit"), "B23-0009", "P2");
        m_screen = ReportScreen();
        ReportScreen() = [this](const plat::report::Document &doc) {
            const QString file = m_dir.path() + QStringLiteral("/log%1.pdf").arg(m_printed.size());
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
    void entry(const char *number, const char *code, const char *desc, const QDate &day, const QTime &time, const QString &text,
               const char *bookNo, const char *person)
    {
        exec(QStringLiteral("INSERT INTO HMLOG (JailLogNo, LogCode, CodeDesc, Date, Time, LogEntry, Officer, PerNo, UserName, Priority, "
                            "DOORMSCODE, DoormsDesc, FACICODE, Facility, UNIQUEKEY) VALUES (:N, :C, :D, :DT, :T, :E, 'PAT OFFICER', 'E100', "
                            "'POFFICER', 1, 'D1', 'East Dorm', 'MAIN', 'Main Jail', :K)"),
             {{QStringLiteral("N"), QLatin1String(number)},
              {QStringLiteral("C"), QLatin1String(code)},
              {QStringLiteral("D"), QLatin1String(desc)},
              {QStringLiteral("DT"), QDateTime(day, QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), time)},
              {QStringLiteral("E"), text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("<p>%1</p>").arg(text))},
              {QStringLiteral("K"), GetUniqueID()}});
        exec(QStringLiteral("INSERT INTO JL_HM_XREF (JAILOGNO, MNINO, BOOKNO, UNIQUEKEY) VALUES (:N, :P, :B, :K)"),
             {{QStringLiteral("N"), QLatin1String(number)},
              {QStringLiteral("P"), QLatin1String(person)},
              {QStringLiteral("B"), QLatin1String(bookNo)},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // The report of a choice; its text, or "<none>" when nothing matched.
    QString printed(const TRelatedOfficerLogChoice &choice, const QString &bookNo = QStringLiteral("B24-0001"), bool history = false)
    {
        TRelatedOfficerLogReport report;
        report.FBookNo = bookNo;
        report.FUserName = QStringLiteral("POFFICER");
        report.FHistory = history;
        report.FChoice = choice;
        if (!report.Open()) return QStringLiteral("<none>");
        report.Print();
        return printedText();
    }
    // The last PDF's text, blanks and lines run together; the fonts' ligatures read as letters.
    QString printedText() const
    {
        return testsupport::pdfPages(m_printed.last()).join(u' ').normalized(QString::NormalizationForm_KC).simplified();
    }
    static TRelatedOfficerLogChoice codes(const QList<QPair<QString, QString>> &chosen, int orderBy = 0)
    {
        TRelatedOfficerLogChoice c;
        c.AllLogCodes = false;
        c.Codes = chosen;
        c.OrderBy = orderBy;
        return c;
    }
    static QString at(const QString &text, const char *a, const char *b)
    {
        return text.indexOf(QLatin1String(a)) < text.indexOf(QLatin1String(b)) ? QStringLiteral("<") : QStringLiteral(">=");
    }

    QString m_key;
    QTemporaryDir m_dir;
    QStringList m_printed;
    TReportScreen m_screen;
    // The workstation's own locale, given back after the test's.
    QLocale m_locale;
};

} // namespace

// All days and codes: every related entry of the booking, grouped by code in
// code order, dates and times in order within a code; the print's log row.
TEST_F(RelatedOfficerLog, AllDatesAndCodesPrintEveryEntryGroupedByCode)
{
    const QString text = printed(TRelatedOfficerLogChoice{});
    EXPECT_TRUE(text.contains(QStringLiteral("Related Jail Log Entries"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ADAMS, JOHN")));
    EXPECT_TRUE(text.contains(QStringLiteral("Harbor County Sheriff")));
    EXPECT_EQ(text.count(QStringLiteral("ALL")), 3);
    for (const char *number : {"JLG1", "JLG2", "JLG3", "JLG4"}) EXPECT_TRUE(text.contains(QLatin1String(number))) << number;
    EXPECT_FALSE(text.contains(QStringLiteral("JLG5")));
    EXPECT_FALSE(text.contains(QStringLiteral("For Jail Log No:")));
    EXPECT_TRUE(text.contains(QStringLiteral("No entry is available.")));
    EXPECT_EQ(text.count(QStringLiteral("Log Code/Description:")), 4); // the range's and one per code
    EXPECT_EQ(at(text, "Description: CNT Count", "Description: MED Medical"), QStringLiteral("<"));
    EXPECT_EQ(at(text, "Description: MED Medical", "Description: SEC Security"), QStringLiteral("<"));
    EXPECT_EQ(at(text, "Morning count", "Late count"), QStringLiteral("<"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 = 'B24-0001' AND KEY2 = 'P1' AND NOTE1 = "
                                   "'Inmate Reports, Related Officer Log' AND EVENT_TABLE = 'JL_HM_XREF' AND USER_ID = 'POFFICER' "
                                   "AND USER_KEY = 'E100' AND EVENT = :E AND (KEY3 IS NULL OR KEY3 = '')"),
                    {{QStringLiteral("E"), int(etPrint)}}),
              1);
    // Ordered by the codes' texts the groups follow them (Count, Medical, Security all the same here).
    TRelatedOfficerLogChoice byDesc;
    byDesc.OrderBy = 1;
    EXPECT_NE(printed(byDesc), QStringLiteral("<none>"));
}

// A range of days is bound: the entries of whole days from the first to the
// last, whatever the time of day or the workstation's date format.
TEST_F(RelatedOfficerLog, ADateRangeTakesWholeDays)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TRelatedOfficerLogChoice day15;
    day15.AllDates = false;
    day15.DateStart = day15.DateEnd = QDate(2024, 6, 15);
    const QString text = printed(day15);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(text.contains(QStringLiteral("JLG2")) && text.contains(QStringLiteral("JLG3"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("JLG1")) || text.contains(QStringLiteral("JLG4")));
    EXPECT_EQ(text.count(QStringLiteral("06/15/2024")), 2); // From and To
    TRelatedOfficerLogChoice later = day15;
    later.DateStart = QDate(2024, 6, 17);
    later.DateEnd = QDate(2024, 6, 30);
    EXPECT_EQ(printed(later), QStringLiteral("<none>"));
}

// One code: "code / description"; two: "MULTIPLE SELECTED", and only their entries.
TEST_F(RelatedOfficerLog, ChosenCodesAreNamedInTheRange)
{
    const QString one = printed(codes({{QStringLiteral("MED"), QStringLiteral("Medical")}}));
    EXPECT_TRUE(one.contains(QStringLiteral("MED / Medical"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("JLG2")));
    EXPECT_FALSE(one.contains(QStringLiteral("JLG1")) || one.contains(QStringLiteral("JLG3")));
    const QString two = printed(codes({{QStringLiteral("CNT"), QStringLiteral("Count")}, {QStringLiteral("SEC"), QStringLiteral("Security")}}, 1));
    EXPECT_TRUE(two.contains(QStringLiteral("MULTIPLE SELECTED"))) << two.toStdString();
    for (const char *number : {"JLG1", "JLG3", "JLG4"}) EXPECT_TRUE(two.contains(QLatin1String(number))) << number;
    EXPECT_FALSE(two.contains(QStringLiteral("JLG2")));
    // A code whose text would end the statement matches nothing and changes nothing.
    EXPECT_EQ(printed(codes({{QStringLiteral("X') OR ('1'='1"), QString()}})), QStringLiteral("<none>"));
}

// A released booking's name comes from the released bookings; a booking not
// in the table asked yields nothing.
TEST_F(RelatedOfficerLog, AReleasedBookingReadsTheReleasedBookings)
{
    const QString text = printed(TRelatedOfficerLogChoice{}, QStringLiteral("B23-0009"), true);
    EXPECT_TRUE(text.contains(QStringLiteral("BAKER, BOB")) && text.contains(QStringLiteral("JLG5"))) << text.toStdString();
    EXPECT_EQ(printed(TRelatedOfficerLogChoice{}, QStringLiteral("B23-0009"), false), QStringLiteral("<none>"));
    EXPECT_EQ(TRelatedOfficerLogReport::TableName(true), QStringLiteral("HMHISTO"));
    EXPECT_EQ(TRelatedOfficerLogReport::TableName(false), QStringLiteral("HOLDMARK"));
}

// One entry printed alone: its own title and number, no range; its log row
// names the entry. No number prints nothing.
TEST_F(RelatedOfficerLog, OneEntryPrintsWithoutTheDialog)
{
    TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(QStringLiteral("B24-0001"), QString(), QStringLiteral("POFFICER"), false);
    EXPECT_TRUE(m_printed.isEmpty());
    TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(QStringLiteral("B24-0001"), QStringLiteral("JLG3"), QStringLiteral("POFFICER"), false);
    ASSERT_EQ(m_printed.size(), 1);
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Related Jail Log Entry"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Related Jail Log Entries")));
    EXPECT_TRUE(text.contains(QStringLiteral("For Jail Log No:")) && text.contains(QStringLiteral("Cell search")));
    EXPECT_FALSE(text.contains(QStringLiteral("From:")) || text.contains(QStringLiteral("Morning count")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY3 = 'JLG3' AND NOTE1 = 'Inmate Reports, Related Officer Log'")), 1);
    // Another booking's entry is not this booking's.
    m_prompt.clear();
    TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(QStringLiteral("B24-0001"), QStringLiteral("JLG5"), QStringLiteral("POFFICER"), false);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("There are no records that match your search.")});
    EXPECT_EQ(m_printed.size(), 1);
}

// The dialog: its checks, the count of ticked codes, ticks kept across a
// sort, the end date kept from before the start, and what it prints.
TEST_F(RelatedOfficerLog, TheDialogChecksItsChoiceAndKeepsTickedCodesAcrossASort)
{
    TfrmRelatedOfficerLogRpt dialog;
    TRelatedOfficerLogReport &r = *dialog.FReport;
    r.FBookNo = QStringLiteral("B24-0001");
    r.FUserName = QStringLiteral("POFFICER");
    r.OpenLogCodes();
    dialog.GridSorter->SetSortOrder(QStringLiteral("LogCode"), false);
    dialog.show();
    dialog.cbAllLogCodesClick();
    // The ticks are a column of the list.
    ASSERT_NE(dialog.dgrLogCodes->gridModel(), nullptr);
    EXPECT_EQ(dialog.dgrLogCodes->gridModel()->columnCount(), 3);
    EXPECT_EQ(dialog.dgrLogCodes->gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Selected"));
    EXPECT_EQ(dialog.dgrLogCodes->markedKeys().size(), 4);
    EXPECT_FALSE(dialog.dgrLogCodes->isEnabled());
    EXPECT_FALSE(dialog.dtpFromDate->isEnabled());

    // Dates asked for and missing.
    dialog.cbAllDates->click();
    EXPECT_TRUE(dialog.dtpFromDate->isEnabled());
    dialog.dtpFromDate->setValue(QDateTime(QDate(2024, 6, 16), QTime(0, 0)));
    dialog.dtpToDate->clearValue();
    dialog.bbOkClick();
    // The end before the start becomes the start on leaving the picker.
    dialog.dtpToDate->setValue(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    dialog.dtpDateExit();
    EXPECT_EQ(dialog.dtpToDate->value().date(), QDate(2024, 6, 16));
    // No code ticked.
    dialog.cbAllLogCodes->click();
    EXPECT_TRUE(dialog.dgrLogCodes->isEnabled());
    EXPECT_TRUE(dialog.dgrLogCodes->markedKeys().isEmpty());
    dialog.bbOkClick();
    // Three ticked, then the list sorted by description and back by code.
    for (const char *key : {"LC2", "LC3", "LC4"}) dialog.dgrLogCodes->setMarked(QLatin1String(key), true);
    EXPECT_EQ(dialog.lblSelectedFooter->text(), QStringLiteral("3"));
    dialog.GridSorter->TitleClick(QStringLiteral("CodeDesc"));
    dialog.GridSorter->TitleClick(QStringLiteral("Selected"));
    dialog.GridSorter->TitleClick(QStringLiteral("LogCode"));
    QStringList ticked = dialog.dgrLogCodes->markedKeys();
    ticked.sort();
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("LC2"), QStringLiteral("LC3"), QStringLiteral("LC4")}));
    EXPECT_EQ(dialog.lblSelectedFooter->text(), QStringLiteral("3"));
    // Nothing on the 16th for these codes: the dialog stays.
    dialog.bbOkClick();
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("A date range must be entered."),
                                             QStringLiteral("At least one log entry must be selected."),
                                             QStringLiteral("There are no records that match your search.")}));
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    // The 15th: the medical and security entries, named "MULTIPLE SELECTED".
    dialog.dtpFromDate->setValue(QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    dialog.dtpToDate->setValue(QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    dialog.rbOrderByDescription->setChecked(true);
    dialog.bbOkClick();
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("MULTIPLE SELECTED")) && text.contains(QStringLiteral("JLG3"))) << text.toStdString();
    EXPECT_EQ(r.FChoice.OrderBy, 1);
    // Ticking all codes again ticks every row and clears the count.
    dialog.cbAllLogCodes->click();
    EXPECT_EQ(dialog.dgrLogCodes->markedKeys().size(), 4);
    EXPECT_TRUE(dialog.lblSelectedFooter->text().isEmpty());
}

// The list's View shows the entry read-only; Escape in the entry closes it;
// the view is logged. The window prints the entry alone.
TEST_F(RelatedOfficerLog, TheRecordWindowShowsAnEntryAndPrintsIt)
{
    view(QStringLiteral("B24-0001"), m_key);
    QString shownNumber, shownEntry;
    bool priority = false, readOnly = false;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabOfficerLog);
        QApplication::processEvents();
        TfaHMRecOfficerLogTab &tab = *w.fraHMInmRecView1->tbsOfficerLogRelatedToInmate;
        QAction *viewAction = tab.ChildAction(QStringLiteral("actViewOfficerLog"));
        ASSERT_NE(viewAction, nullptr);
        ASSERT_TRUE(module().qryJL_HM_XRef->locate(QStringLiteral("JAILOGNO"), QStringLiteral("JLG3")));
        uitest::onModal([&](QWidget *dialog) {
            auto *logView = qobject_cast<TfrmOfficerLogView *>(dialog);
            ASSERT_NE(logView, nullptr);
            EXPECT_EQ(logView->windowTitle(), QStringLiteral("Officer Log Info"));
            shownNumber = logView->Fields.value(QStringLiteral("JAILLOGNO"))->text();
            readOnly = logView->Fields.value(QStringLiteral("CODEDESC"))->isReadOnly() && logView->memLogEntry->isReadOnly();
            EXPECT_EQ(logView->Fields.value(QStringLiteral("CODEDESC"))->text(), QStringLiteral("SECURITY"));
            shownEntry = logView->memLogEntry->toPlainText();
            priority = logView->cbPriority->isChecked();
            logView->bbPrintOfficerLog->click();
            QTest::keyClick(logView->memLogEntry, Qt::Key_Escape);
        });
        tab.UpdateChildCommands();
        ASSERT_TRUE(viewAction->isEnabled());
        viewAction->trigger();
        EXPECT_FALSE(module().qryOfficerLog->isActive());
        // Date/Time clicked from another column, then again: DATE stays descending.
        plat::DataGrid *grid = tab.fraHMGenericGrid7->wwDBGrid1;
        const int date = int(grid->visibleFields().indexOf(QStringLiteral("date")));
        ASSERT_GE(date, 0);
        QStringList orders;
        for (int click = 0; click < 3; ++click) {
            emit grid->horizontalHeader()->sectionClicked(date);
            orders << module().qryJL_HM_XRef->orderBy().simplified().remove(u' ').toUpper();
        }
        EXPECT_EQ(orders, (QStringList{QStringLiteral("DATEDESC,TIMEDESC"), QStringLiteral("DATEDESC,TIMEASC"),
                                       QStringLiteral("DATEDESC,TIMEDESC")}));
        w.fraJailButton->click();
    });
    EXPECT_EQ(shownNumber, QStringLiteral("JLG3"));
    EXPECT_EQ(shownEntry, QStringLiteral("Cell search"));
    EXPECT_TRUE(priority && readOnly);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'View Related Officer Log Record' AND KEY3 = 'JLG3'")), 1);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(printedText().contains(QStringLiteral("For Jail Log No:")));
}

// Date/Time sorts the newest entry first; each further click turns only TIME.
TEST(OfficerLogSort, DateStaysDescendingAndTimeAlternates)
{
    const struct {
        const char *previous, *previousOrder, *clicked, *order;
    } cases[] = {
        {"JAILOGNO", "JAILOGNO", "date", "DATE DESC, TIME DESC"},
        {"logcode", "LOGCODE, CODEDESC", "TIME", "DATE DESC, TIME DESC"},
        {"date", "DATE DESC, TIME DESC", "date", "DATE DESC, TIME ASC"},
        {"date", "DATE DESC,TIME ASC", "time", "DATE DESC,TIME DESC"},
        {"Date/Time", "DATE DESC, TIME ASC", "Date/Time", "DATE DESC, TIME DESC"},
        {"date", "DATE DESC, TIME DESC", "officer", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OfficerLogDateTimeOrder(QLatin1String(c.previous), QLatin1String(c.previousOrder), QLatin1String(c.clicked)), QLatin1String(c.order))
            << c.previous << " " << c.clicked;
}
