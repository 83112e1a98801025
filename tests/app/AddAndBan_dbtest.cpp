/*
 * Runs the desk's window against a demo site's database with scripted answers in place of a user,
 * and checks both the stored rows and what the grids show. The fixture installs a person index
 * library whose next pick the test sets, plus the relationship and the person the tests need.
 * Answers have to be queued before an action is triggered, because the action runs to its end
 * inside trigger(). The first test adds, bans and unbans one person in sequence, each step
 * building on the rows of the one before; the second adds the same person through the booking data
 * module.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utQVLinkDll.h"
#include "platform/ui/DateTimeEdit.h"
#include "tests/app/DeskSite.h"
#include "visitation/dialogs/InmateBanLisConfirmationForm.h"
#include "visitation/dmVisit.h"
#include "visitation/dialogs/fmPXBanVisitorsDur.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QTimer>

// Add Visitor, a ban and its lifting from the desk's window on the demo site:
// the person comes from the person index library (one that answers as the
// test says), the desk's own ban windows are answered on screen, and each
// result shows on its page without a refresh by hand.
namespace {

using desktest::DeskSite;

using testsupport::p;

// The relationship list: COUSIN is chosen.
class Relationships : public plat::LookupDialog {
public:
    QStringList asked;
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        asked << request.caption;
        Result r;
        // locate() also moves the cursor, so the bookmark below is that of the COUSIN row. Without
        // such a row the dialog answers as not accepted.
        r.accepted = rows.locate(QStringLiteral("RELATIONSHIP"), QStringLiteral("COUSIN"));
        if (r.accepted) r.selected << rows.bookmark();
        return r;
    }
};

// Answers the ban windows as they come up: the confirmation with OK, the
// duration permanent.
class BanWindows {
public:
    QStringList seen;
    BanWindows()
    {
        // A modal window holds up the code that opened it, but its own event loop still runs
        // timers, so the answers come from a poll. With no modal window the casts give null and
        // the tick does nothing.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *confirm = qobject_cast<TfrmBanConfirm *>(modal)) {
                seen << confirm->lblMessage->text();
                confirm->btnOK->click();
            } else if (auto *duration = qobject_cast<TfrmPXBanVisitorsDur *>(modal)) {
                seen << duration->windowTitle();
                duration->cbxPermanentBan->setChecked(true);
                // The box has to be checked before OK, which reads the choice as it stands.
                duration->bbOK->click();
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                // The general case stands last so that it catches only dialogs not handled above.
                // Rejecting one keeps the test from hanging, and the entry in `seen` makes the
                // comparison fail with its title.
                seen << QStringLiteral("unexpected ") + modal->windowTitle();
                dialog->reject();
            }
        });
        m_poll.start(20);
    }

private:
    QTimer m_poll;
};

class DeskAddAndBan : public DeskSite {
protected:
    void SetUp() override
    {
        DeskSite::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked for here.
        if (HasFatalFailure()) return;
        const QString lib = m_site->root() + QStringLiteral("/Quorvane.App/Lib/libMNILib.so");
        // QFile::copy does not overwrite, so a library already there must go first.
        QFile::remove(lib);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), lib));
        m_jail.exec(QStringLiteral("INSERT INTO CfgRelationship (RELATIONSHIP, UNIQUEKEY) VALUES ('COUSIN', :K)"), p(QStringLiteral("K"), GetUniqueID()));
        // The person that the scripted pick refers to; the number TV0001 has to match the one
        // passed to pick().
        m_jail.exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, MNAME, FullName, WARACT, UNIQUEKEY) "
                                   "VALUES ('TV0001', 'NEWCOMB', 'NORA', 'J', 'NEWCOMB NORA J', 0, :K)"),
                    p(QStringLiteral("K"), GetUniqueID()));
    }
    void TearDown() override
    {
        // hMNILinkDll is not part of the fixture, so a library left loaded would carry over into
        // the next test.
        FreeLinkDll(hMNILinkDll);
        DeskSite::TearDown();
    }
    // The next pick of the person index answers this number.
    static void pick(const QString &number)
    {
        // The answer is kept inside the library, so it must be loaded through the shared handle
        // before the answer can be set.
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        // On failure this leaves only pick(); the test body goes on and fails again in its later
        // checks.
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }
    static bool lists(plat::DataGrid *grid, plat::Dataset *shown, const QString &person)
    {
        // Both halves count: the row must be in the dataset, and the grid must be showing that
        // dataset. A successful search leaves the cursor on the person.
        return grid->dataSet() == shown && shown->locate(QStringLiteral("VVORNID"), person);
    }
};

TEST_F(DeskAddAndBan, TheNewVisitorTheBanAndItsLiftingShowOnTheirPages)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        Relationships relationships;
        plat::LookupDialogScope scope(relationships);
        // Ordering with LIMIT 1 makes the choice repeatable, and COALESCE lets a null NAMERELEAS
        // pass as 0.
        const QString bookNo = text(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND COALESCE(NAMERELEAS, 0) = 0 "
                                                   "AND ALLOWVISIT <> 0 AND JUVENILE = 0 ORDER BY BOOKNO LIMIT 1"));
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        EXPECT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), bookNo));
        // Called by hand after the page and row change, so the action's enabled state is current
        // when it is checked and triggered.
        w.UpdateActions();

        // A new visitor of the inmate, allowed: on the inmate's visitor list at once.
        pick(QStringLiteral("TV0001"));
        // Queued ahead for the choice asked during the add; the check below expects this answer to
        // store STATUS 1.
        m_prompt.answerChoice(2);
        EXPECT_TRUE(w.PXAddVisitor->isEnabled());
        w.PXAddVisitor->trigger();
        EXPECT_EQ(relationships.asked, QStringList{QStringLiteral("Select Relationship To Inmate")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = 'TV0001' AND INM_BOOKNO = :B AND STATUS = 1"),
                        p(QStringLiteral("B"), bookNo)),
                  1);
        EXPECT_TRUE(lists(w.dbgrdVisitors1, v.qryFilteredVisit, QStringLiteral("TV0001")));

        // Banned for good from the banned page: listed there at once.
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgBanVisitors);
        w.UpdateActions();
        pick(QStringLiteral("TV0001"));
        {
            // Lives only in this block, so the polling has stopped before the lifting step, whose
            // questions are answered through m_prompt.
            BanWindows windows;
            EXPECT_TRUE(w.PXAddVisitor->isEnabled());
            w.PXAddVisitor->trigger();
            // Comparing the whole list checks the order too, and that no unexpected window came
            // up. The confirmation names existing assignments, which the first step created.
            EXPECT_EQ(windows.seen, (QStringList{QStringLiteral("NEWCOMB, NORA J is assigned as a visitor to these inmates:"),
                                                 QStringLiteral("Visitor Ban Duration")}));
        }
        EXPECT_TRUE(lists(w.dbgrdBanVisitors, v.qryBanVisitors, QStringLiteral("TV0001")));
        // A row with Cleared still null is a ban in force, and there must be exactly one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = 'TV0001' AND Cleared IS NULL")), 1);

        // The ban lifted: gone from the banned page at once.
        EXPECT_TRUE(v.qryBanVisitors->locate(QStringLiteral("VVORNID"), QStringLiteral("TV0001")));
        w.UpdateActions();
        // The lifting asks for a confirmation and then a text; both answers are queued before the
        // trigger.
        m_prompt.answerButton(plat::Button::Yes).answerText(QStringLiteral("Court order"));
        w.PXDeleteVisitor->trigger();
        EXPECT_FALSE(v.qryBanVisitors->locate(QStringLiteral("VVORNID"), QStringLiteral("TV0001")));
        // Lifting the ban must leave the person with exactly one row of STATUS 1, neither removed
        // nor doubled.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = 'TV0001' AND STATUS = 1")), 1);
        // The allowed visitor and the ban were both entered through PXAddVisitor, so both are
        // logged under this title.
        EXPECT_EQ(logRows(QStringLiteral("Add Visitor")), 2);
        EXPECT_EQ(logRows(QStringLiteral("Remove Ban from Visitor")), 1);
        return 0;
    });
    // The checks above sit in a callback; if it never ran they would all pass unnoticed, so the
    // run itself is counted.
    EXPECT_EQ(m_runs, 1);
}

// A visitor added from the booking side goes through the desk's own add: the
// relationship list, the allow-or-disallow choice and one row.
TEST_F(DeskAddAndBan, TheBookingSideAddsAVisitorThroughTheDesk)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &) {
        Relationships relationships;
        plat::LookupDialogScope scope(relationships);
        const QString bookNo = text(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND COALESCE(NAMERELEAS, 0) = 0 "
                                                   "AND ALLOWVISIT <> 0 AND JUVENILE = 0 ORDER BY BOOKNO LIMIT 1"));
        const QString inmate = text(QStringLiteral("SELECT VORNID FROM HOLDMARK WHERE BOOKNO = :B"), p(QStringLiteral("B"), bookNo));
        TdtmHoldmark &m = *dtmHoldmark;
        // The module's current booking is set up by hand, as no booking screen is open here: the
        // table is reopened on the one booking, and the fields below name the same one.
        ReopenWithParam(*m.tblHoldmark, QStringLiteral("BOOKNO"), bookNo);
        m.xsHMNO = bookNo;
        m.xsFacilityID = QStringLiteral("MAIN");
        m.xsAllowOrDisallowAccess = QStringLiteral("FA"); // read by the booking screens
        pick(QStringLiteral("TV0001"));
        m_prompt.answerChoice(2);
        // The inmate is passed by VORNID, while the stored row is looked up by booking number
        // below, so the two must belong to the same booking.
        m.AddVisitorRec(QStringLiteral("Booking"), QStringLiteral("JPRICE"), QStringLiteral("Inmate Visitation List"), inmate);
        EXPECT_EQ(relationships.asked, QStringList{QStringLiteral("Select Relationship To Inmate")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = 'TV0001' AND INM_BOOKNO = :B AND STATUS = 1"),
                        p(QStringLiteral("B"), bookNo)),
                  1);
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

} // namespace
