#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DateTimeEdit.h"
#include "tests/app/DeskSite.h"
#include "tests/support/PdfText.h"
#include "visitation/PXReportCommands.h"
#include "visitation/PXReportsMenu.h"
#include "visitation/dmVisit.h"
#include "visitation/fmDormPrntRange.h"
#include "visitation/fmParlaneReports.h"

#include <QCoreApplication>
#include <QMenu>

// The desk's own reports on the demo site: the visit logs over a range, the
// visitor lists of a dorm range, the selected visitor's and inmate's logs and
// the visitation form, printed to PDF and read back.
namespace {

using desktest::DeskSite;

class DeskLayouts : public DeskSite {
protected:
    void SetUp() override
    {
        DeskSite::SetUp();
        if (HasFatalFailure()) return;
        m_savedScreen = ParlaneReportScreen();
        ParlaneReportScreen() = [this](const plat::report::Document &doc) {
            const QString file = m_site->root() + QStringLiteral("/report%1.pdf").arg(m_printed.size());
            plat::report::writePdf(doc, file);
            m_printed << file;
        };
    }
    void TearDown() override
    {
        ParlaneReportScreen() = m_savedScreen;
        DeskSite::TearDown();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The pages of the last report printed, and how many there were.
    // Ligatures of the PDF's fonts are read back as the letters.
    QStringList lastPages()
    {
        QStringList pages = m_printed.isEmpty() ? QStringList{} : testsupport::pdfPages(m_printed.last());
        for (QString &p : pages) p = p.normalized(QString::NormalizationForm_KC);
        return pages;
    }
    QString lastText() { return lastPages().join(u'\f'); }
    // The commands answer with this range.
    void answerRange(TPXReportCommands &c, std::optional<TPXReportRange> range)
    {
        c.AskRange = [this, range](TPXRangeMode mode) {
            m_modes << mode;
            return range;
        };
    }

    TPXReportScreen m_savedScreen;
    QStringList m_printed;
    QList<TPXRangeMode> m_modes;
};

// The week of the demo site, whole.
TPXReportRange demoWeek(const QString &dormFrom = {}, const QString &dormTo = {})
{
    return {QDate(2024, 5, 9), QDate(2024, 5, 16), QTime(0, 0), QTime(23, 59), dormFrom, dormTo};
}

// Every visit-log command of the menu prints its layout with one print row,
// or says that it found nothing and writes none; the dorm ranges print their
// visitor lists. The range dialog keeps a dorm range that is not filled in.
TEST_F(DeskLayouts, TheRangeCommandsPrintOrSayThereIsNothing)
{
    // A released booking of the facility with one visit in the week, so that
    // the released logs have something to print.
    const QString released = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HMHISTO WHERE FACICODE = 'MAIN'"));
    ASSERT_FALSE(released.isEmpty());
    m_jail.exec(QStringLiteral("UPDATE HMHISTO SET POD = (SELECT MIN(POD) FROM HOLDMARK WHERE FACICODE = 'MAIN') WHERE BOOKNO = :B"),
                {{QStringLiteral("B"), released}});
    const QString visitor = text(QStringLiteral("SELECT MIN(VORNID) FROM MNI WHERE VORNID NOT IN (SELECT VORNID FROM HOLDMARK)"));
    m_jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, VVORNID, LNAME, FNAME, STATUS, ALLOWED, FACICODE, STREET, UNIQUEKEY) "
                               "VALUES (:B, :V, 'RELEASEDVISITOR', 'ANNA', 1, 1, 'MAIN', 'OAK ST', :K)"),
                {{QStringLiteral("B"), released}, {QStringLiteral("V"), visitor}, {QStringLiteral("K"), GetUniqueID()}});
    m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, VLNAME, VFNAME, DATE, TIMEIN, TIMEOUT, COMPLETED, FACICODE, UNIQUEKEY) "
                               "VALUES (:B, :V, 'RELEASEDVISITOR', 'ANNA', :D, :I, :O, 1, 'MAIN', :K)"),
                {{QStringLiteral("B"), released},
                 {QStringLiteral("V"), visitor},
                 {QStringLiteral("D"), QDateTime(QDate(2024, 5, 13), QTime(0, 0))},
                 {QStringLiteral("I"), QDateTime(QDate(1899, 12, 30), QTime(9, 0))},
                 {QStringLiteral("O"), QDateTime(QDate(1899, 12, 30), QTime(9, 40))},
                 {QStringLiteral("K"), GetUniqueID()}});

    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TPXReportCommands &c = *w.Reports()->Commands;
        const QStringList dorms = FacilityDorms(*dtmVisit->qryGeneric, QStringLiteral("MAIN"));
        if (dorms.isEmpty()) {
            ADD_FAILURE() << "the demo site has no dorms";
            return 0;
        }
        // Every command is in the menu where its path says.
        for (const TPXVisitLogCommand &command : VisitLogCommands()) {
            QMenu *menu = w.mnuReports;
            QAction *found = nullptr;
            for (const QString &step : command.menuPath) {
                found = nullptr;
                for (QAction *a : menu ? menu->actions() : QList<QAction *>{})
                    if (a->text() == step) found = a;
                menu = found ? found->menu() : nullptr;
            }
            EXPECT_TRUE(found) << command.menuPath.join(u'/').toStdString();
        }

        answerRange(c, demoWeek(dorms.first(), dorms.last()));
        for (const TPXVisitLogCommand &command : VisitLogCommands()) {
            SCOPED_TRACE(command.note.toStdString());
            const int before = m_printed.size();
            c.VisitLog(command);
            EXPECT_EQ(m_printed.size(), before + 1) << "printed";
            if (m_printed.size() != before + 1) continue;
            EXPECT_EQ(logRows(command.note), 1);
            const QStringList pages = lastPages();
            const QString all = pages.join(u'\f');
            const QString title = command.title.isEmpty()
                                      ? TfrmParlaneReports().Layout(command.layout).title
                                      : command.title;
            EXPECT_TRUE(all.contains(title)) << title.toStdString();
            EXPECT_TRUE(all.contains(QStringLiteral("From:"))) << "the range heads the log";
            EXPECT_TRUE(all.contains(QStringLiteral("05/09/2024")));
            EXPECT_EQ(all.contains(QStringLiteral("From Dorm:")), command.dormRange) << "only the dorm range items show the dorms";
            EXPECT_TRUE(pages.value(0).contains(QStringLiteral("Page 1 of %1").arg(pages.size())));
            EXPECT_TRUE(all.contains(QStringLiteral("User Name:")) && all.contains(QStringLiteral("JPRICE")));
            EXPECT_TRUE(all.contains(QStringLiteral("Scheduled Date/Time: ")));
            if (command.order == u"Date") {
                EXPECT_TRUE(all.contains(QStringLiteral("Date:")));
            }
        }
        EXPECT_EQ(m_modes.count(TPXRangeMode::DormDateTime), 2);
        EXPECT_EQ(m_modes.count(TPXRangeMode::DateTime), 8);
        EXPECT_TRUE(m_prompt.calls().isEmpty());

        // A range with no visits: the command's message, no print and no row.
        answerRange(c, TPXReportRange{QDate(2001, 1, 1), QDate(2001, 1, 2), QTime(0, 0), QTime(23, 59), dorms.first(), dorms.last()});
        for (const TPXVisitLogCommand &command : {VisitLogCommands()[1], VisitLogCommands()[8]}) {
            const int before = m_printed.size();
            m_prompt.acknowledge();
            c.VisitLog(command);
            EXPECT_EQ(m_printed.size(), before);
            EXPECT_EQ(m_prompt.last().text, command.noRows);
            EXPECT_EQ(logRows(command.note), 1) << "still only the row of the print";
        }
        // Cancelled: nothing at all.
        answerRange(c, std::nullopt);
        const int calls = int(m_prompt.calls().size());
        c.VisitLog(VisitLogCommands()[0]);
        EXPECT_EQ(m_prompt.calls().size(), calls);

        // The visitor lists of a dorm range.
        answerRange(c, TPXReportRange{{}, {}, {}, {}, dorms.first(), dorms.last()});
        c.SpecifyDorm(true);
        EXPECT_EQ(m_modes.last(), TPXRangeMode::Dorm);
        EXPECT_EQ(logRows(QStringLiteral("Reports, Visitors, Active, Specify Dorm")), 1);
        QString all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Active Inmate Visitor List By Specified Dorm")));
        EXPECT_TRUE(all.contains(QStringLiteral("From Dorm:")) && all.contains(dorms.first()));
        EXPECT_TRUE(all.contains(QStringLiteral("Visitors's Name:")) && all.contains(QStringLiteral("Allowed Visits")));
        c.SpecifyDorm(false);
        EXPECT_EQ(logRows(QStringLiteral("Reports, Visitors, InActive, Specify Dorm")), 1);
        all = lastText();
        EXPECT_TRUE(all.contains(QStringLiteral("Inactive Inmate Visitor List By Specified Dorm")));
        EXPECT_TRUE(all.contains(QStringLiteral("RELEASEDVISITOR, ANNA"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Address: OAK ST"))) << "an empty house number and quadrant print the street alone";
        EXPECT_FALSE(all.contains(QStringLiteral("Allowed Visits")));
        const int printed = m_printed.size();
        answerRange(c, TPXReportRange{{}, {}, {}, {}, QStringLiteral("ZZZ"), QStringLiteral("ZZZ")});
        m_prompt.acknowledge();
        c.SpecifyDorm(true);
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("No visitors were found for active inmates."));
        EXPECT_EQ(m_printed.size(), printed);

        // The range dialog: each row of its mode is needed, on both sides.
        {
            TfrmDormPrntRange dialog;
            EXPECT_EQ(dialog.edDormFrom->count(), dorms.size() + 1) << "the facility's dorms and no choice";
            dialog.SetMode(TPXRangeMode::Dorm);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select a Dorm Range"));
            EXPECT_FALSE(dialog.edtFromDate->isVisibleTo(&dialog));
            m_prompt.acknowledge();
            EXPECT_FALSE(dialog.BitBtn1Click());
            EXPECT_EQ(m_prompt.last().text, QStringLiteral("A range of dorms must be entered."));
            EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
            dialog.edDormFrom->setCurrentIndex(1);
            dialog.edDormTo->setCurrentIndex(1);
            EXPECT_TRUE(dialog.BitBtn1Click());
            EXPECT_EQ(dialog.Range().dormStart, dorms.first());
            dialog.SetMode(TPXRangeMode::DateTime);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select a Date/Time Range"));
            dialog.edtFromDate->setValue(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
            m_prompt.acknowledge();
            EXPECT_FALSE(dialog.BitBtn1Click());
            EXPECT_EQ(m_prompt.last().text, QStringLiteral("A range of days must be entered.")) << "one side is not a range";
            dialog.edtToDate->setValue(QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
            m_prompt.acknowledge();
            EXPECT_FALSE(dialog.BitBtn1Click());
            EXPECT_EQ(m_prompt.last().text, QStringLiteral("Range of times must be entered."));
        }
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

} // namespace
