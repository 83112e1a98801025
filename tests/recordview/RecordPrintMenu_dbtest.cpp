#include "recordview/faHMInmRecView.h"
#include "recordview/reports/RecordPrintCommands.h"
#include "reports/ReportScreen.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

using recordtest::RecordSite;

// A current booking at the main jail in view, with two label printers
// ("Booking Desk" LP1 and "Annex" LP2: the menu lists Annex first).
class RecordPrintMenu : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        view(QStringLiteral("B24-0001"), m_key);
        exec(QStringLiteral("INSERT INTO CfgLabelPrinters (Description, PageWidth, PageHeight, MarginTop, MarginBottom, MarginLeft, "
                            "MarginRight, RowSpacing, ColumnCount, ColumnPositions, Portrait, UniqueKey) VALUES "
                            "('Booking Desk', 8.5, 11, 0.5, 0.5, 0.19, 0.19, 0, 1, '', 1, 'LP1'), "
                            "('Annex', 8.5, 11, 0.5, 0.5, 0.19, 0.19, 0, 1, '', 1, 'LP2')"));
        m_jailCfg->tblCfgLabelPrinters->close();
        m_screen = ReportScreen();
        ReportScreen() = [this](const plat::report::Document &) { ++m_previews; };
    }
    void TearDown() override
    {
        ReportScreen() = m_screen;
        RecordSite::TearDown();
    }
    // Every print entry of the program's table, each noting what it printed.
    void recordingEntries()
    {
        TBookingNeighbours &n = BookingNeighbours();
        n.PrintBookingForm = [this](TBookingForm f) { m_ran << QStringLiteral("form %1").arg(int(f)); };
        n.PrintIDCard = [this](bool card) { m_ran << (card ? QStringLiteral("card printer") : QStringLiteral("desk printer")); };
        n.PrintCardCount = [this] { m_ran << QStringLiteral("card count"); };
        n.PrintPropertyTag = [this] { m_ran << QStringLiteral("property tag"); };
        n.PrintArmBandLabels = [this](const QString &key) { m_ran << QStringLiteral("arm band ") + key; };
    }
    static QList<QAction *> printItems(TfrmHMInmRecView &w)
    {
        QList<QAction *> items{w.ClassificationInterview1, w.InmateVisitorsForm1, w.PhisicalInfoForms1, w.MedicalReceivingScreening1,
                               w.IntakeReleaseInformation1, w.Protective1, w.Administrative1, w.ForIDCardPrinter2,
                               w.ForDeskjetLaserPrinter2, w.CardCount1, w.PropertyTag1};
        items << w.mnuArmBand->actions();
        return items;
    }

    QString m_key;
    QStringList m_ran;
    int m_previews = 0;
    TReportScreen m_screen;
};

// The forms and identifications look at the record only: any booking level
// but "XX" runs them; at "XX" they are disabled and an item run anyway prints
// nothing.
TEST_F(RecordPrintMenu, PrintsNeedABookingLevel)
{
    recordingEntries();
    struct Case {
        const char *level;
        bool allowed;
    };
    for (const Case &c : {Case{"XX", false}, Case{"LA", true}, Case{"FA", true}}) {
        SCOPED_TRACE(c.level);
        module().xsHMAccessLevel = QLatin1String(c.level);
        m_ran.clear();
        QList<bool> enabled;
        inWindow([&](TfrmHMInmRecView &w) {
            QCoreApplication::processEvents();
            for (QAction *a : printItems(w)) {
                enabled << a->isEnabled();
                // As a shortcut or a stale menu would: the right is asked again.
                a->setEnabled(true);
                a->trigger();
                QCoreApplication::processEvents();
            }
            w.fraJailButton->click();
        });
        EXPECT_EQ(enabled, QList<bool>(13, c.allowed));
        if (!c.allowed) {
            EXPECT_TRUE(m_ran.isEmpty()) << m_ran.join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(m_ran, (QStringList{QStringLiteral("form 0"), QStringLiteral("form 1"), QStringLiteral("form 2"), QStringLiteral("form 3"),
                                      QStringLiteral("form 4"), QStringLiteral("form 5"), QStringLiteral("form 6"),
                                      QStringLiteral("card printer"), QStringLiteral("desk printer"), QStringLiteral("card count"),
                                      QStringLiteral("property tag"), QStringLiteral("arm band LP2"), QStringLiteral("arm band LP1")}));
    }
}

// An Arm Band item prints on the printer of its line. A printer taken out of
// the configuration while the window is open: the configuration message, no
// question, no print and no log row.
TEST_F(RecordPrintMenu, ArmBandPrinterDeletedMeanwhile)
{
    InstallIdentificationPrints();
    QStringList captions;
    inWindow([&](TfrmHMInmRecView &w) {
        for (QAction *a : w.mnuArmBand->actions()) captions << a->text() + QLatin1Char('=') + a->data().toString();
        exec(QStringLiteral("DELETE FROM CfgLabelPrinters WHERE UniqueKey = 'LP2'"));
        w.mnuArmBand->actions().at(0)->trigger();
        w.fraJailButton->click();
    });
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Annex=0"), QStringLiteral("Booking Desk=1")}));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral(
                                    "The associated configuration was not found.  Please ensure the jail configuration has not been changed.")});
    EXPECT_EQ(m_previews, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Inmate Reports, Identifications, Inmate Tag Arm'")), 0);
}
