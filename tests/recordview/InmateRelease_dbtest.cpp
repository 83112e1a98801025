#include "booking/dmCell.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/report/Page.h"
#include "recordview/InmateRecord.h"
#include "recordview/InmateRelease.h"
#include "recordview/PropertyRecordRelease.h"
#include "recordview/ReleaseRules.h"
#include "recordview/fmHMMainMenu.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecPropertyTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"
#include "reports/ReportScreen.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"
#include "tests/recordview/RecordSite.h"
#include "tests/support/PdfText.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>

using recordtest::RecordSite;

namespace {

const QString kPropertyBusy =
    QStringLiteral("Unable to release Property Record and Items, they are being \r\nmodified by another user, please try again later.");

} // namespace

// ADAMS, JOHN (P1) in jail on booking B24-0001, his release filled in on the
// Release tab (time served, 15 June 2024 09:00, SGT SMITH and PAT OFFICER),
// with a movement, an unreleased property record of one item and an issued
// blanket. The officer holds the booking's full level; the release right
// AUTH_RELEASE he gets where a test grants it. The release sheet goes to a
// PDF file instead of the printer.
class InmateRelease : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        exec(QStringLiteral("UPDATE MNI SET HOLDMARK = 1, JAILHIST = 0 WHERE VORNID = 'P1'"));
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET JURISDICTION = 'HCS', INMATESTATUS = 'S', RELDATE = :D, RELTIME = :T, "
                            "RELSUPNAME = 'SGT SMITH', RELOFFNAME = 'PAT OFFICER', RELOFFNO = 'E100', RELTIMESERVED = 1, CHECKEDIN = 1 "
                            "WHERE BOOKNO = 'B24-0001'"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 15), QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0))}});
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, MOVETYPE, RELEASED, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'O', 0, 'MV1')"));
        grant("HOLDMARK", "RELEASE");
        // The release level was read at sign-in, before this grant.
        module().xsHMRELAccessLevel = QStringLiteral("FA");
        m_savedPrinter = ReportPrinter();
        m_savedRunner = SignedReportRunner();
        SignedReportRunner() = TSignedReportRunner();
        ReportPrinter() = [this](const plat::report::Document &doc) {
            const QString file = m_pdf.filePath(QStringLiteral("sheet-%1.pdf").arg(m_printed.size() + 1));
            plat::report::writePdf(doc, file);
            m_printed << file;
            // What the rows were when the sheet printed.
            m_currentAtPrint = count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE BOOKNO = 'B24-0001'"));
        };
    }
    void TearDown() override
    {
        m_record.reset();
        ReportPrinter() = m_savedPrinter;
        SignedReportRunner() = m_savedRunner;
        RecordSite::TearDown();
    }
    void withProperty()
    {
        exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, PROPERTYNO, PROPERTYInt, PROPRELEASE, RECDATE, RECTIME, RECOFFNO, RECOFFNAME, "
                            "UNIQUEKEY) VALUES ('B24-0001', 'PROP0001', 1, 0, :D, :T, 'E100', 'PAT OFFICER', 'PRP1')"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(15, 0))}});
        exec(QStringLiteral("INSERT INTO HMPITEMS (BOOKNO, PROPERTYNO, PROPITEMNO, PROPITEMInt, DESCRIPTION, QTY, CONTAINERID, RELEASE, "
                            "UNIQUEKEY) VALUES ('B24-0001', 'PROP0001', 'ITEM0001', 1, 'WALLET', 1, 0, 0, 'ITM1')"));
        exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Quantity, Returned, UniqueKey) VALUES ('B24-0001', 1, 0, 'ISS1')"));
    }
    // The booking in view, as the record window holds it.
    TInmateRecord &record()
    {
        if (!m_record) {
            view(QStringLiteral("B24-0001"), m_key);
            m_record = std::make_unique<TInmateRecord>(module());
            m_record->TakeBookingInView();
        }
        return *m_record;
    }
    // The release with the real release rules, whose warnings the officer
    // overrides, and the real release sheet; `during` runs while the rules do.
    bool release(const std::function<void()> &during = {})
    {
        TInmateRecord &r = record();
        TReleaseDialogs dialogs;
        dialogs.ShowErrors = [this](const QString &, TValidationList &) { m_ruleDialogs << QStringLiteral("errors"); };
        dialogs.ShowWarnings = [this](const QString &, TValidationList &) {
            m_ruleDialogs << QStringLiteral("warnings");
            return true;
        };
        TInmateReleaseSteps steps;
        steps.InmateCanBeReleased = [this, &r, dialogs, during] {
            m_rulesRun = true;
            if (during) during();
            return TReleaseRules(r, dialogs).InmateCanBeReleased(TReleaseRules::ValuesOf(r), false);
        };
        steps.PrintReleaseSheet = [] {
            WithReportModule(dtmHMInmateDetailsReleaseReport, [](TdtmHMInmateDetailsReleaseReport &s) { s.PrintReleaseReport(true); });
        };
        return TInmateRelease(r, steps).Release();
    }
    void printOption(int value)
    {
        m_shared->WriteIntegerValue(QStringLiteral("Booking"), QStringLiteral("PrintReleaseSheet"), value);
    }

    // The three row sets a release locks, tried from another workstation
    // over the database each belongs to.
    struct LockSet {
        const char *database, *table;
        TQvColumnValues where;
    };
    QList<LockSet> lockSets() const
    {
        const TQvColumnValues booking{{QStringLiteral("VORNID"), QStringLiteral("P1")}, {QStringLiteral("BOOKNO"), QStringLiteral("B24-0001")}};
        return {{"MNI", "MNI", {{QStringLiteral("VORNID"), QStringLiteral("P1")}}}, {"JAIL", "HMMOVE", booking}, {"JAIL", "HOLDMARK", booking}};
    }
    // Which of them another workstation can lock now (and lets go again).
    QStringList othersCanLock()
    {
        QStringList lockable;
        for (const LockSet &s : lockSets()) {
            plat::Connection other;
            other.setConnectionString(m_access.site.connectionString(QLatin1String(s.database)));
            other.setPrivateSession(true);
            try {
                LockRecordsWhere(other, QLatin1String(s.table), s.where);
            } catch (const EQvDBLockError &) {
                continue;
            }
            UnlockRecordsWhere(other, QLatin1String(s.table), s.where);
            lockable << QLatin1String(s.table);
        }
        return lockable;
    }
    const QStringList m_allSets{QStringLiteral("MNI"), QStringLiteral("HMMOVE"), QStringLiteral("HOLDMARK")};

    // Every row the release touches, as one text.
    QString state()
    {
        QString text;
        for (const char *sql : {"SELECT BOOKNO, CHECKEDIN FROM HOLDMARK", "SELECT BOOKNO FROM HMHISTO", "SELECT HOLDMARK, JAILHIST FROM MNI",
                                "SELECT UNIQUEKEY, RELEASED FROM HMMOVE ORDER BY UNIQUEKEY", "SELECT Returned FROM HMIssuedProp",
                                "SELECT PROPRELEASE, RELEASETONAME FROM HMIPROP", "SELECT RELEASE, RELEASENAME FROM HMPITEMS"}) {
            QSqlQuery q = m_access.admin.exec(QLatin1String(sql));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i) text += q.value(i).toString() + u'|';
            text += u'\n';
        }
        return text;
    }
    int sheetLogRows() { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Inmate Reports, Release Sheet'")); }
    bool current() { return count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")) == 1; }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
    QTemporaryDir m_pdf;
    QStringList m_printed, m_ruleDialogs;
    int m_currentAtPrint = -1;
    bool m_rulesRun = false;
    TReportPrinter m_savedPrinter;
    TSignedReportRunner m_savedRunner;
};

// Without AUTH_RELEASE the officer is told, the rules do not run, nothing
// changes, and the rows are free again for other workstations.
TEST_F(InmateRelease, WithoutTheReleaseRightNothingChangesAndTheRowsAreFreeAgain)
{
    printOption(1);
    const QString before = state();
    EXPECT_FALSE(release());
    EXPECT_EQ(m_prompt.texts(), QStringList{TInmateRelease::kNoRightText});
    EXPECT_FALSE(m_rulesRun);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(othersCanLock(), m_allSets);
}

// The person, the movements and the booking row are held while the release
// runs, and free again after a failed release and after a release.
TEST_F(InmateRelease, TheRowsAreHeldWhileTheReleaseRuns)
{
    grant("HOLDMARK", "AUTH_RELEASE");
    printOption(1);
    QStringList lockableDuringRules = m_allSets;
    const auto duringRules = [&] { lockableDuringRules = othersCanLock(); };
    refuse(QStringLiteral("HMHISTO"), QStringLiteral("INSERT"));
    EXPECT_FALSE(release(duringRules));
    EXPECT_TRUE(lockableDuringRules.isEmpty()) << lockableDuringRules.join(u',').toStdString();
    EXPECT_EQ(othersCanLock(), m_allSets);
    allow(QStringLiteral("HMHISTO"), QStringLiteral("INSERT"));
    ASSERT_TRUE(release()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(othersCanLock(), m_allSets);
}

// A failure inside the release (the history row refused, the property being
// changed at another workstation) leaves the booking current and the person,
// the movements and the property as they were; the sheet of a release that
// did not happen is neither printed nor logged.
TEST_F(InmateRelease, AFailureInsideTheReleaseLeavesEverythingAsItWas)
{
    grant("HOLDMARK", "AUTH_RELEASE");
    withProperty();
    printOption(0);
    const QString before = state();

    refuse(QStringLiteral("HMHISTO"), QStringLiteral("INSERT"));
    // "Release this inmate?  Are you sure?"; no sheet is printed, so no preview is offered.
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_FALSE(release());
    allow(QStringLiteral("HMHISTO"), QStringLiteral("INSERT"));
    EXPECT_EQ(m_ruleDialogs, QStringList{QStringLiteral("warnings")});
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" On: TdtmHoldmark.GoReleaseInmate"))) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(module().xbIsRelease);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(sheetLogRows(), 0);

    // An item of the record locked at another workstation.
    plat::Connection other;
    other.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
    other.setPrivateSession(true);
    const TQvColumnValues item{{QStringLiteral("UNIQUEKEY"), QStringLiteral("ITM1")}};
    LockRecordsWhere(other, QStringLiteral("HMPITEMS"), item);
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_FALSE(release());
    UnlockRecordsWhere(other, QStringLiteral("HMPITEMS"), item);
    EXPECT_TRUE(m_prompt.texts().contains(kPropertyBusy)) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(current());
    EXPECT_EQ(othersCanLock(), m_allSets);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(sheetLogRows(), 0);
}

// A check that cannot read what it checks never lets the inmate go: the
// release stops, the officer is told what could not be read, and nothing
// changes.
TEST_F(InmateRelease, AReadThatFailsStopsTheRelease)
{
    grant("HOLDMARK", "AUTH_RELEASE");
    withProperty();
    const struct Case {
        const char *broken;   // statement that makes the read fail
        const char *repaired; // and the one that undoes it
        const char *unread;   // what the officer is told could not be read
        int printOption = 1;
        bool bondOut = false;
    } cases[] = {
        {"ALTER TABLE HMCASE RENAME TO HMCASE_AWAY", "ALTER TABLE HMCASE_AWAY RENAME TO HMCASE", "The booking's cases"},
        {"ALTER TABLE HMCASE RENAME COLUMN BONDLEOAMOUNT TO BONDLEOAMOUNT_AWAY",
         "ALTER TABLE HMCASE RENAME COLUMN BONDLEOAMOUNT_AWAY TO BONDLEOAMOUNT", "The booking's bond total", 1, true},
        {"ALTER TABLE HMCASE RENAME COLUMN OBTS TO OBTS_AWAY", "ALTER TABLE HMCASE RENAME COLUMN OBTS_AWAY TO OBTS",
         "The cases' OBTS numbers"},
        {"ALTER TABLE MNI RENAME COLUMN WARACT TO WARACT_AWAY", "ALTER TABLE MNI RENAME COLUMN WARACT_AWAY TO WARACT",
         "The inmate's warrants"},
        {"ALTER TABLE HMVICTIM RENAME TO HMVICTIM_AWAY", "ALTER TABLE HMVICTIM_AWAY RENAME TO HMVICTIM", "The booking's victims"},
        {"ALTER TABLE HMVISIT RENAME TO HMVISIT_AWAY", "ALTER TABLE HMVISIT_AWAY RENAME TO HMVISIT", "The inmate's visitors"},
        {"ALTER TABLE HMCASE RENAME COLUMN ACTIVE TO ACTIVE_AWAY", "ALTER TABLE HMCASE RENAME COLUMN ACTIVE_AWAY TO ACTIVE",
         "The booking's pending cases"},
        {"ALTER TABLE HMIPROP RENAME TO HMIPROP_AWAY", "ALTER TABLE HMIPROP_AWAY RENAME TO HMIPROP", "The booking's property"},
        {"ALTER TABLE HMIssuedProp RENAME TO HMIssuedProp_AWAY", "ALTER TABLE HMIssuedProp_AWAY RENAME TO HMIssuedProp",
         "The property issued to the inmate"},
    };
    const QString before = state();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.broken);
        m_record.reset();
        exec(QStringLiteral("UPDATE HOLDMARK SET BONDOUT = :B, BONDOUTAMOUNT = :A WHERE BOOKNO = 'B24-0001'"),
             {{QStringLiteral("B"), c.bondOut ? 1 : 0}, {QStringLiteral("A"), QVariant::fromValue(plat::Money::fromCents(c.bondOut ? 10000 : 0))}});
        printOption(c.printOption);
        m_prompt.clear();
        m_printed.clear();
        // The officer overrides the warnings and wants no preview of the sheet.
        m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::No);
        const bool released = release([&] { exec(QLatin1String(c.broken)); });
        exec(QLatin1String(c.repaired));
        EXPECT_FALSE(released);
        const QString told = m_prompt.texts().join(u'\n');
        EXPECT_TRUE(m_prompt.texts().contains(TReleaseRules::NotReadText(QLatin1String(c.unread)))) << told.toStdString();
        EXPECT_TRUE(m_prompt.texts().contains(TReleaseRules::NotReleasedText(QStringLiteral("ADAMS, JOHN ")))) << told.toStdString();
        EXPECT_TRUE(current());
        EXPECT_EQ(state(), before);
        EXPECT_EQ(othersCanLock(), m_allSets);
    }
    // Everything readable again: the same release goes through.
    m_record.reset();
    printOption(1);
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(release()) << m_prompt.texts().join(u'\n').toStdString();
}

// The sheet is printed once the release is stored: a sheet that cannot be
// read then is told as such, never passed over, and the release stands.
TEST_F(InmateRelease, ASheetThatCannotBeReadAfterTheReleaseIsTold)
{
    grant("HOLDMARK", "AUTH_RELEASE");
    withProperty();
    printOption(0);
    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::No);
    const bool released = release([&] { exec(QStringLiteral("ALTER TABLE HMDISPO RENAME TO HMDISPO_AWAY")); });
    exec(QStringLiteral("ALTER TABLE HMDISPO_AWAY RENAME TO HMDISPO"));
    const QString told = m_prompt.texts().join(u'\n');
    EXPECT_TRUE(released) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("The inmate was released, but the release sheet could not be read or printed: "))) << told.toStdString();
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_FALSE(current());
}

// The site's PrintReleaseSheet: 1 never asks and prints nothing; 2 asks, and
// No releases without a sheet; 0 prints without asking. The sheet is logged
// with the release and printed once it is stored (the booking released and
// its rows free again), and names the booking.
TEST_F(InmateRelease, TheReleaseSheetFollowsTheSitesSetting)
{
    grant("HOLDMARK", "AUTH_RELEASE");
    const struct Case {
        int option;
        std::optional<plat::Button> answer;
        bool sheet;
    } cases[] = {{1, {}, false}, {2, plat::Button::No, false}, {2, plat::Button::Yes, true}, {0, {}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // Each case releases a booking of its own.
        m_record.reset();
        exec(QStringLiteral("DELETE FROM HMHISTO"));
        exec(QStringLiteral("DELETE FROM HOLDMARK"));
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET JURISDICTION = 'HCS', INMATESTATUS = 'S', RELDATE = :D, RELTIME = :T, "
                            "RELSUPNAME = 'SGT SMITH', RELOFFNAME = 'PAT OFFICER', RELTIMESERVED = 1 WHERE BOOKNO = 'B24-0001'"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 15), QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0))}});
        printOption(c.option);
        m_prompt.clear();
        m_printed.clear();
        m_currentAtPrint = -1;
        if (c.answer) m_prompt.answerButton(*c.answer);
        // No preview of a sheet printed during a release.
        if (c.sheet) m_prompt.answerButton(plat::Button::No);
        ASSERT_TRUE(release()) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(m_prompt.texts().contains(TInmateRelease::kPrintQuestion), c.answer.has_value());
        EXPECT_FALSE(current());
        ASSERT_EQ(m_printed.size(), c.sheet ? 1 : 0);
        EXPECT_EQ(sheetLogRows(), c.sheet ? 1 : 0);
        exec(QStringLiteral("DELETE FROM JAILTRANSLOG"));
        if (!c.sheet) continue;
        EXPECT_EQ(m_currentAtPrint, 0);
        EXPECT_TRUE(testsupport::pdfPages(m_printed.first()).join(u'\n').contains(QStringLiteral("B24-0001")));
    }
}

// Through the window: "Release Inmate" on the Release tab releases the
// inmate and closes the window; the booking main window moves to the
// released inmates, and its list of inmates in jail no longer holds him.
TEST_F(InmateRelease, TheReleaseTabsButtonReleasesAndTheBookingListFollows)
{
    grant("HOLDMARK", "AUTH_RELEASE");
    printOption(1);
    TfrmHMMainMenu bookings(QStringLiteral("MAIN"), QStringLiteral("Main Jail"));
    view(QStringLiteral("B24-0001"), m_key);
    bool closed = false;
    const int result = inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabRelease);
        QPushButton *button = w.fraHMInmRecView1->tbsRelease->btnReleaseInmate;
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Release Inmate"));
        ASSERT_TRUE(button->isEnabled());
        button->click();
        closed = !w.isVisible();
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
    EXPECT_FALSE(current());
    EXPECT_EQ(bookings.CurrentTab(), int(TfrmHMMainMenu::tabReleased));
    plat::Dataset &list = *module().qryHoldmark_MainGrid;
    EXPECT_TRUE(list.locate(QStringLiteral("BOOKNO"), QStringLiteral("B24-0001")));
    bookings.SelectInmateTab(TfrmHMMainMenu::tabAllInmates);
    EXPECT_FALSE(list.locate(QStringLiteral("BOOKNO"), QStringLiteral("B24-0001")));
}

// The Property tab's menu releases the selected record to the inmate.
TEST_F(InmateRelease, ThePropertyTabsMenuReleasesTheSelectedRecord)
{
    withProperty();
    grant("HOLDMARK", "ADD_PROPERTY");
    grant("HOLDMARK", "RELEASEPROPERTY");
    view(QStringLiteral("B24-0001"), m_key);
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabProperty);
        TfaHMRecPropertyTab &tab = *w.fraHMInmRecView1->tbsProperties;
        EXPECT_EQ(tab.ppmPropreleaseUnrelease->actions(), (QList<QAction *>{tab.actReleasePropertyToReleative, tab.actReleaseToInmate}));
        emit tab.ppmPropreleaseUnrelease->aboutToShow();
        ASSERT_TRUE(tab.actReleaseToInmate->isEnabled());
        m_prompt.answerButton(plat::Button::Yes);
        tab.actReleaseToInmate->trigger();
        w.fraJailButton->click();
    });
    EXPECT_EQ(m_prompt.texts(), QStringList{TPropertyRecordRelease::kConfirm});
    EXPECT_EQ(scalar(QStringLiteral("SELECT RELEASETONAME || '/' || RELEASETOMNINO FROM HMIPROP")).toString(), QStringLiteral("ADAMS, JOHN/P1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT RELEASE FROM HMPITEMS")).toInt(), 1);
    EXPECT_TRUE(current());
}
