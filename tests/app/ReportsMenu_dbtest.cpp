#include "foundation/QvMSAccess.h"
#include "foundation/fmDateRangeEntry.h"
#include "tests/app/DeskSite.h"
#include "tests/support/PdfText.h"
#include "visitation/reports/PXReportCommands.h"
#include "visitation/reports/PXReportsMenu.h"
#include "visitation/dmVisit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QPushButton>
#include <QTimer>

// The desk's Reports menu on the demo site: the catalogue's reports, a
// catalogue print through the report engine, and the selected inmate's
// visitor list through the visitors report library.
namespace {

using desktest::DeskSite;

// Answers the modal windows that come up while a command runs: the date
// range (OK, or Cancel) and any report preview, whose caption it keeps
// before closing it.
class ModalWindows {
public:
    bool acceptDates = true;
    QStringList seen;
    // The captions of the date ranges asked.
    QStringList dateCaptions;

    ModalWindows()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (auto *dates = qobject_cast<TfrmDateRangeEntry *>(modal)) {
                seen << QStringLiteral("dates");
                dateCaptions << dates->windowTitle();
                (acceptDates ? dates->bbOK : dates->bbCancel)->click();
            } else if (modal->objectName() == u"ReportPreview") {
                seen << modal->windowTitle();
                static_cast<QDialog *>(modal)->reject();
            } else {
                seen << QStringLiteral("unexpected ") + modal->windowTitle();
                if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->reject();
            }
        });
        m_poll.start(20);
    }

private:
    QTimer m_poll;
};

class DeskReports : public DeskSite {
protected:
    void install(const char *built, const QString &name)
    {
        const QString lib = m_site->root() + QStringLiteral("/Quorvane.App/Lib/") + name;
        QFile::remove(lib);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(built), lib));
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The calls the noting engine of the site's library folder took since the last look.
    QStringList engineCalls()
    {
        QLibrary lib(m_site->root() + QStringLiteral("/Quorvane.App/Lib/libCrystal.so"));
        auto take = reinterpret_cast<const char *(*)()>(lib.resolve("Fake_TakeCalls"));
        return take ? QString::fromUtf8(take()).split(u'\n', Qt::SkipEmptyParts) : QStringList{"<not loaded>"};
    }
    static QAction *item(TfrmPXMainMenu &w, const QString &title)
    {
        for (QAction *a : w.mnuReports->actions())
            if (a->text() == title) return a;
        return nullptr;
    }
};

// The catalogue's single-record PARLANE reports of group JAIL follow the
// menu's own items in title order; a catalogue print asks for the days and
// runs the menu item's own report; a cancelled range prints nothing and
// leaves the menu enabled.
TEST_F(DeskReports, TheReportsMenuListsAndPrintsTheCatalogue)
{
    install(PARLANE_FAKE_CRYSTAL_FILE, QStringLiteral("libCrystal.so"));
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        settle();
        QStringList items;
        for (QAction *a : w.mnuReports->actions()) items << a->text();
        // The desk's own reports, then the catalogue's.
        EXPECT_EQ(items.mid(0, 2), (QStringList{"Visitors", "Logs"}));
        EXPECT_TRUE(items.value(2).endsWith(QStringLiteral("Visitation Form"))) << items.value(2).toStdString();
        EXPECT_EQ(items.value(3), QStringLiteral("Banned Visitors"));
        EXPECT_EQ(items.value(4), QStringLiteral("Visitation Waiting List"));
        EXPECT_EQ(items.mid(5), (QStringList{"Scheduled Visitors", "Visit Log"}));
        TQvReportList *list = w.Reports()->QvHoldmarkVisitRpts;
        EXPECT_EQ(list->ReportNum(), QStringLiteral("MAIN"));
        if (!list->DefaultReport() || list->Count() != 2) {
            ADD_FAILURE() << "the demo catalogue is not listed";
            return 0;
        }
        EXPECT_EQ(list->DefaultReport()->Title(), QStringLiteral("Scheduled Visitors"));

        ModalWindows modal;
        item(w, QStringLiteral("Visit Log"))->trigger();
        EXPECT_EQ(modal.seen, QStringList{QStringLiteral("dates")});
        EXPECT_EQ(modal.dateCaptions, QStringList{QStringLiteral("Visit Log")}) << "the range names the report chosen";
        // The days cross to the engine in ISO 8601, whatever the workstation's format.
        const QString from = madeAt().date().toString(Qt::ISODate), to = madeAt().date().addDays(1).toString(Qt::ISODate);
        EXPECT_EQ(list->Report(1)->ParamValues().toStringList(), (QStringList{"MAIN", from, to}));
        EXPECT_EQ(engineCalls(), QStringList{QStringLiteral("PassParametersAndShow none %1 [FaciCode=MAIN\\r\\nStartDate=%2\\r\\n"
                                                            "EndDate=%3\\r\\n]")
                                                 .arg(m_site->root() + QStringLiteral("/Quorvane.App/Visit/Reports/VisitLog.rpt"), from, to)});
        EXPECT_EQ(list->DefaultReport()->ParamValues().toString(), QStringLiteral("MAIN")) << "the other report is untouched";

        modal.seen.clear();
        modal.dateCaptions.clear();
        modal.acceptDates = false;
        item(w, QStringLiteral("Scheduled Visitors"))->trigger();
        EXPECT_EQ(modal.seen, QStringList{QStringLiteral("dates")});
        EXPECT_EQ(modal.dateCaptions, QStringList{QStringLiteral("Scheduled Visitors")});
        EXPECT_TRUE(engineCalls().isEmpty());
        EXPECT_TRUE(item(w, QStringLiteral("Scheduled Visitors"))->isEnabled());
        EXPECT_TRUE(item(w, QStringLiteral("Visit Log"))->isEnabled());
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

// The visitor-list command names the selected inmate and previews that
// booking's visitors through the visitors report library; the library's
// refusal reaches the desk as a warning.
TEST_F(DeskReports, TheVisitorListPreviewsTheSelectedBooking)
{
    install(PARLANE_VISITORS_LIB_FILE, QStringLiteral("libHMVisitorsPrint.so"));
    const QString bookNo = text(QStringLiteral("SELECT MIN(H.BOOKNO) FROM HOLDMARK H WHERE H.FACICODE = 'MAIN' AND "
                                               "(SELECT COUNT(*) FROM HMVISIT V WHERE V.INM_BOOKNO = H.BOOKNO) >= 2"));
    const QString lonely = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND "
                                               "BOOKNO NOT IN (SELECT INM_BOOKNO FROM HMVISIT)"));
    ASSERT_FALSE(bookNo.isEmpty());
    ASSERT_FALSE(lonely.isEmpty());
    QStringList expected;
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT LNAME FROM HMVISIT WHERE INM_BOOKNO = :B ORDER BY LNAME, VISITNO"),
                              {{QStringLiteral("B"), bookNo}});
    while (q.next()) expected << q.value(0).toString().trimmed();

    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        EXPECT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), bookNo));
        settle();
        const QString name = TPXReportCommands::InmateCaptionName(v.tblHoldmark);
        EXPECT_TRUE(name.startsWith(v.tblHoldmark->fieldByName(QStringLiteral("LNAME")).asString().trimmed() + QStringLiteral(", ")));
        EXPECT_EQ(w.actInmateVisitorList->text(), QStringLiteral("Inmate [%1] Visitor List").arg(name));
        EXPECT_TRUE(w.actInmateVisitorList->isEnabled());
        {
            ModalWindows modal;
            w.actInmateVisitorList->trigger();
            EXPECT_EQ(modal.seen.size(), 1);
            EXPECT_TRUE(modal.seen.value(0).endsWith(QStringLiteral("(%1)").arg(bookNo))) << modal.seen.value(0).toStdString();
        }
        TqvReportOutput &out = *w.Reports()->FVisitorsReport;
        EXPECT_TRUE(out.Enabled());
        EXPECT_EQ(out.ReportNumber(), bookNo);
        EXPECT_EQ(out.UserName(), QStringLiteral("JPRICE"));
        const QString pdf = m_site->root() + QStringLiteral("/visitors.pdf");
        out.SaveToPDF(pdf);
        const QString printed = testsupport::pdfPages(pdf).join(u'\f');
        qsizetype at = 0;
        for (const QString &last : expected) {
            const qsizetype found = printed.indexOf(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(last) + u','), at);
            EXPECT_GE(found, at) << last.toStdString();
            at = qMax(at, found);
        }

        // Another page: the command is off and says so.
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        settle();
        EXPECT_FALSE(w.actInmateVisitorList->isEnabled());
        EXPECT_EQ(w.actInmateVisitorList->text(), QStringLiteral("Inmate [XXXX] Visitor List"));
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        EXPECT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), lonely));
        settle();
        m_prompt.acknowledge();
        w.actInmateVisitorList->trigger();
        EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("This inmate does not have a visitors list."));
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

} // namespace
