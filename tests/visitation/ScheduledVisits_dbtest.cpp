#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSharedINI.h"
#include "tests/visitation/VisitSite.h"
#include "platform/ui/DataGrid.h"
#include "tests/platform/UiDriver.h"
#include "visitation/commands/PXScheduledVisits.h"
#include "visitation/dialogs/fmScheduledVisits.h"

#include <QSqlQuery>

// Scheduled visits of a visitor-list row on the demo site of both engines: the
// site's conflict rule, the proposal of the next whole hour, deleting only
// from today on, two workstations saving the same slot, and the link a
// check-in of that day makes.
namespace {

using plat::Button;
using visittest::VisitSite;

using testsupport::p;

const QString kConflict = QStringLiteral("The visitor already has a visitation scheduled for the selected time frame.");

class Scheduled : public VisitSite {
protected:
    void SetUp() override
    {
        VisitSite::SetUp();
        if (HasFatalFailure()) return;
        m_access = std::make_unique<TdtmAccess>();
        dtmAccess = m_access.get();
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
        m_holdmark = std::make_unique<TdtmHoldmark>();
        dtmHoldmark = m_holdmark.get();
        m_holdmark->xsHMUserName = QStringLiteral("JDOE");
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitScheduled"));
        // A person on the lists of two inmates: row A and row B.
        QSqlQuery q = m_jail.exec(QStringLiteral(
            "SELECT A.UNIQUEKEY, B.UNIQUEKEY FROM HMVISIT A JOIN HMVISIT B ON B.VVORNID = A.VVORNID AND B.INM_BOOKNO <> A.INM_BOOKNO "
            "JOIN HOLDMARK H ON H.BOOKNO = A.INM_BOOKNO WHERE A.STATUS = 1 AND A.FACICODE = 'MAIN' ORDER BY A.UNIQUEKEY, B.UNIQUEKEY LIMIT 1"));
        ASSERT_TRUE(q.next()) << "no person on two lists";
        m_rowA = q.value(0).toString();
        m_rowB = q.value(1).toString();
        m_visits = std::make_unique<TScheduledVisits>(*m_holdmark, dialogs());
        m_visits->Open(m_rowA);
    }
    void TearDown() override
    {
        m_visits.reset();
        dtmHoldmark = nullptr;
        m_holdmark.reset();
        dtmSharedINI = nullptr;
        m_shared.reset();
        dtmAccess = nullptr;
        m_access.reset();
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
        EXPECT_EQ(m_prompt.pendingAnswers(), 0);
        VisitSite::TearDown();
    }

    // The dialog: records what it showed and offers the scripted values in
    // turn until one is taken; out of values it is cancelled.
    TScheduledVisitDialogs dialogs()
    {
        TScheduledVisitDialogs d;
        d.EditScheduledVisit = [this](const QDateTime &shown, const std::function<bool(const QDateTime &)> &tryClose) {
            m_shown << shown;
            if (m_duringDialog) std::exchange(m_duringDialog, {})();
            while (!m_picks.isEmpty())
                if (tryClose(m_picks.takeFirst())) return true;
            return false;
        };
        return d;
    }
    void rule(int setting) { m_shared->WriteIntegerValue(QStringLiteral("Holdmark"), QStringLiteral("ScheduleMultipleVisitsOptions"), setting); }
    QString scheduled(const QString &row, const QDateTime &when, bool noShow = false)
    {
        const QString key = GetUniqueID();
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (UniqueKey, HMVisitFKey, ScheduledDateTime, ConfirmedNoShow) VALUES (:K, :V, :W, :N)"),
                    {{QStringLiteral("K"), key}, {QStringLiteral("V"), row}, {QStringLiteral("W"), when}, {QStringLiteral("N"), noShow ? 1 : 0}});
        return key;
    }
    int rowsOf(const QString &row) { return count(QStringLiteral("SELECT COUNT(*) FROM HMVisitScheduled WHERE HMVisitFKey = :V"), p(QStringLiteral("V"), row)); }
    int logRows(const QString &notePrefix)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 LIKE :N AND EVENT_TABLE = 'HMVISITSCHEDULED'"),
                     p(QStringLiteral("N"), notePrefix + u'%'));
    }
    QDateTime tomorrow(int hour, int minute = 0) const { return QDateTime(madeAt().date().addDays(1), QTime(hour, minute)); }

    std::unique_ptr<TdtmAccess> m_access;
    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TdtmHoldmark> m_holdmark;
    std::unique_ptr<TScheduledVisits> m_visits;
    QString m_rowA, m_rowB;
    QList<QDateTime> m_shown, m_picks;
    std::function<void()> m_duringDialog;
};

// The rule as a table: a visit tomorrow at 10:00 on row A and a no-show the
// day after at 16:00 on row B, which never counts; then a second one saved.
TEST_F(Scheduled, TheSiteRuleDecidesWhatConflicts)
{
    const QString existing = scheduled(m_rowA, tomorrow(10));
    scheduled(m_rowB, tomorrow(16).addDays(1), true);
    struct Case {
        const char *what;
        int setting;
        bool rowB;
        QDateTime when;
        bool accepted;
    };
    const QList<Case> cases{
        {"1: same row, same day, another hour", 1, false, tomorrow(14), false},
        {"1: another inmate's row, same day", 1, true, tomorrow(14), true},
        {"1: same row, another day", 1, false, tomorrow(10).addDays(1), true},
        {"7 reads as 1", 7, false, tomorrow(14), false},
        {"2: same row, another hour", 2, false, tomorrow(14), true},
        {"2: same row, same time", 2, false, tomorrow(10), false},
        {"2: another inmate's row, same time", 2, true, tomorrow(10), true},
        {"0: another inmate's row, same day", 0, true, tomorrow(14), false},
        {"0: another inmate's row, another day", 0, true, tomorrow(14).addDays(2), true},
        {"0: row A on the day of B's no-show", 0, false, tomorrow(9).addDays(1), true},
        {"1: row B on its no-show's day", 1, true, tomorrow(9).addDays(1), true},
        {"2: row B at its no-show's time", 2, true, tomorrow(16).addDays(1), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rule(c.setting);
        m_prompt.clear();
        const QString row = c.rowB ? m_rowB : m_rowA;
        const int before = rowsOf(row);
        QString saved;
        EXPECT_EQ(m_visits->SaveScheduledVisit(row, QString(), c.when, saved), c.accepted);
        EXPECT_EQ(m_prompt.texts(), c.accepted ? QStringList() : QStringList{kConflict});
        EXPECT_EQ(rowsOf(row), before + (c.accepted ? 1 : 0));
        if (!saved.isEmpty()) m_jail.exec(QStringLiteral("DELETE FROM HMVisitScheduled WHERE UniqueKey = :K"), p(QStringLiteral("K"), saved));
    }

    // A no-show on the same row and day does not conflict; the row itself
    // moved within its day does not conflict with itself.
    m_jail.exec(QStringLiteral("UPDATE HMVisitScheduled SET ConfirmedNoShow = 1 WHERE UniqueKey = :K"), p(QStringLiteral("K"), existing));
    rule(1);
    QString saved;
    EXPECT_TRUE(m_visits->SaveScheduledVisit(m_rowA, QString(), tomorrow(11), saved));
    EXPECT_TRUE(m_visits->SaveScheduledVisit(m_rowA, saved, tomorrow(12), saved));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitScheduled WHERE UniqueKey = :K AND ScheduledDateTime = :W"),
                    {{QStringLiteral("K"), saved}, {QStringLiteral("W"), tomorrow(12)}}),
              1);
}

// Add from the window at 23:20 proposes the next day's 00:00; an empty or a
// past value is refused with its message and the dialog stays; the log row
// follows the save.
TEST_F(Scheduled, AddProposesTheNextWholeHour)
{
    m_clock.set(QDateTime(madeAt().date(), QTime(23, 20)));
    const QString before = QStringLiteral("The scheduled time frame cannot be before ");
    m_picks = {QDateTime(), QDateTime(madeAt().date(), QTime(23, 0)), tomorrow(0)};
    EXPECT_TRUE(m_visits->AddClick());
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_EQ(m_shown.first(), tomorrow(0));
    ASSERT_EQ(m_prompt.texts().size(), 2);
    EXPECT_EQ(m_prompt.texts().at(0), QStringLiteral("Please enter a date and time."));
    EXPECT_TRUE(m_prompt.texts().at(1).startsWith(before)) << m_prompt.texts().at(1).toStdString();
    EXPECT_EQ(rowsOf(m_rowA), 1);
    EXPECT_EQ(m_visits->List().value(QStringLiteral("ScheduledDateTime")).toDateTime(), tomorrow(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 LIKE 'Add Scheduled Visit Record for: %' AND KEY1 = :V "
                                   "AND EVENT = :E"),
                    {{QStringLiteral("V"), m_rowA}, {QStringLiteral("E"), int(etAdd)}}),
              1);
    EXPECT_EQ(NextWholeHour(QDateTime(madeAt().date(), QTime(14, 35, 10))), QDateTime(madeAt().date(), QTime(15, 0)));

    // Cancelled: nothing written, no log row.
    m_prompt.clear();
    EXPECT_FALSE(m_visits->AddClick());
    EXPECT_EQ(rowsOf(m_rowA), 1);
    EXPECT_EQ(logRows(QStringLiteral("Add Scheduled")), 1);
}

// Two workstations on the same slot under rule 1: the one that saves first
// gets it, the other hears the conflict though his dialog's value was free
// when he chose it.
TEST_F(Scheduled, TwoWorkstationsOnOneSlot)
{
    rule(1);
    TScheduledVisits other(*m_holdmark, dialogs());
    m_duringDialog = [&] {
        QString saved;
        EXPECT_TRUE(other.SaveScheduledVisit(m_rowA, QString(), tomorrow(9), saved));
        m_picks = {tomorrow(15)};
    };
    EXPECT_FALSE(m_visits->AddClick());
    EXPECT_EQ(m_prompt.texts(), QStringList{kConflict});
    EXPECT_EQ(rowsOf(m_rowA), 1);
    EXPECT_EQ(logRows(QStringLiteral("Add Scheduled")), 0);
}

// Edit and Delete with no rows say so; a visit of yesterday cannot be deleted,
// one of today can after the question; the log row follows the delete.
TEST_F(Scheduled, DeleteOnlyFromToday)
{
    m_prompt.acknowledge().acknowledge();
    EXPECT_FALSE(m_visits->EditClick());
    EXPECT_FALSE(m_visits->DeleteClick());
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("There are no records to edit."), QStringLiteral("There are no records to delete.")}));

    const QString yesterday = scheduled(m_rowA, madeAt().addDays(-1));
    const QString today = scheduled(m_rowA, QDateTime(madeAt().date(), QTime(9, 0)));
    RefreshQuery(m_visits->List(), true);

    ASSERT_TRUE(m_visits->List().locate(QStringLiteral("UniqueKey"), yesterday));
    m_prompt.clear();
    EXPECT_FALSE(m_visits->DeleteClick());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The date has already passed and cannot be deleted.")});

    ASSERT_TRUE(m_visits->List().locate(QStringLiteral("UniqueKey"), today));
    m_prompt.clear();
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(m_visits->DeleteClick());
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m_visits->DeleteClick());
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("Are you sure you want to delete the scheduled visitation?"),
                                             QStringLiteral("Are you sure you want to delete the scheduled visitation?")}));
    EXPECT_EQ(column(QStringLiteral("SELECT UniqueKey FROM HMVisitScheduled")), QStringList{yesterday});
    EXPECT_EQ(logRows(QStringLiteral("Delete Scheduled Visit Record for: ")), 1);
}

// A visit scheduled in the window for later today is the one a check-in of
// that day links to its visit-log row.
TEST_F(Scheduled, ACheckInThatDayLinksIt)
{
    TdtmVisit &v = visit();
    v.xsPXLoginName = QStringLiteral("JDOE");
    m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1, ACTIVE = 0 WHERE COMPLETED = 0"));
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0"));
    m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET ALLOWVISIT = 1"));
    m_jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                               "VALUES ('Booth 9', 2, 0, 0, :F, :K)"),
                {{QStringLiteral("F"), v.xsFACIUKey}, {QStringLiteral("K"), GetUniqueID()}});
    m_picks = {QDateTime(madeAt().date(), QTime(11, 0))};
    ASSERT_TRUE(m_visits->AddClick());
    const QString key = m_visits->List().value(QStringLiteral("UniqueKey")).toString();

    m_clock.set(QDateTime(madeAt().date(), QTime(11, 5)));
    v.CheckInDialogs.SelectBooth = [](plat::Dataset &, QString &name) {
        name = QStringLiteral("Booth 9");
        return true;
    };
    v.CheckInDialogs.GetTimeEntry = [](const QString &, const QString &, const QDateTime &now) { return now; };
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"),
                       text(QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), m_rowA)));
    v.SetTblVisit(v.qryFilteredVisit);
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), m_rowA));
    QString booth;
    ASSERT_EQ(v.UpdateVisitorLog(QStringLiteral("VISITING"), booth), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    const QString logKey = text(QStringLiteral("SELECT UNIQUEKEY FROM HMVSTLOG WHERE COMPLETED = 0"));
    EXPECT_FALSE(logKey.isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT HMVSTLogFKey FROM HMVisitScheduled WHERE UniqueKey = :K"), p(QStringLiteral("K"), key)), logKey);
}

// The window: the rows newest first with their completed tick, the buttons as
// the rights allow, and a button that runs its command; closing closes the list.
TEST_F(Scheduled, TheWindowFollowsTheRights)
{
    EXPECT_FALSE(ScheduledVisitRightsOf(QStringLiteral("FA"), QStringLiteral("FA"), true).add) << "view only";
    const TScheduledVisitRights rights = ScheduledVisitRightsOf(QStringLiteral("FA"), QStringLiteral("LA"), false);
    scheduled(m_rowA, madeAt().addDays(-2));
    const QString done = scheduled(m_rowA, madeAt().addDays(-1));
    m_jail.exec(QStringLiteral("UPDATE HMVisitScheduled SET HMVSTLogFKey = 'LOG' WHERE UniqueKey = :K"), p(QStringLiteral("K"), done));
    m_visits->Open(m_rowA);
    {
        TfrmScheduledVisits window(*m_visits, rights);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Scheduled Visits"));
        EXPECT_TRUE(window.bbAdd->isEnabled());
        EXPECT_TRUE(window.bbEdit->isEnabled());
        EXPECT_FALSE(window.bbDelete->isEnabled());
        QAbstractItemModel &rows = *window.dgrScheduledVisits->model();
        ASSERT_EQ(rows.rowCount(), 2);
        EXPECT_EQ(rows.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Scheduled Date/Time"));
        EXPECT_EQ(rows.index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "the newest first, linked to a visit";
        EXPECT_EQ(rows.index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        m_picks = {tomorrow(9)};
        window.bbAdd->click();
        EXPECT_EQ(rows.rowCount(), 3);
        // Edit works on the row in front: the one just added, moved an hour on.
        m_picks = {tomorrow(10)};
        window.bbEdit->click();
        EXPECT_EQ(rows.rowCount(), 3);
        EXPECT_EQ(m_shown.last(), tomorrow(9));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitScheduled WHERE ScheduledDateTime = :W"), p(QStringLiteral("W"), tomorrow(10))), 1);
        window.bbClose->click();
    }
    EXPECT_FALSE(m_visits->List().isActive());
    EXPECT_EQ(logRows(QStringLiteral("Add Scheduled")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Edit Scheduled")), 1);
}

// A command the rights leave off says which right at which level enables
// it, on its button; one the rights allow says nothing.
TEST_F(Scheduled, ACommandTheRightsLeaveOffSaysWhichRightEnablesIt)
{
    const QString add = QStringLiteral("Adding scheduled visits takes the SCHED_VISIT right at full access (FA).");
    const QString edit = QStringLiteral("Changing scheduled visits takes the SCHED_VISIT right at full access (FA).");
    const QString del = QStringLiteral("Deleting scheduled visits takes the SCHED_VISIT_DEL right at full access (FA).");
    struct Case {
        const char *what;
        QString schedVisit, schedVisitDelete;
        QStringList told; // Add, Edit, Delete
    };
    for (const Case &c : {Case{"no rights", {}, {}, {add, edit, del}}, Case{"limited", QStringLiteral("LA"), QStringLiteral("LA"), {add, edit, del}},
                          Case{"scheduling only", QStringLiteral("FA"), {}, {{}, {}, del}},
                          Case{"all", QStringLiteral("FA"), QStringLiteral("FA"), {{}, {}, {}}}}) {
        SCOPED_TRACE(c.what);
        m_visits->Open(m_rowA);
        TfrmScheduledVisits window(*m_visits, ScheduledVisitRightsOf(c.schedVisit, c.schedVisitDelete, false));
        window.show();
        EXPECT_EQ((QStringList{window.bbAdd->toolTip(), window.bbEdit->toolTip(), window.bbDelete->toolTip()}), c.told);
        EXPECT_EQ((QList<bool>{window.bbAdd->isEnabled(), window.bbEdit->isEnabled(), window.bbDelete->isEnabled()}),
                  (QList<bool>{c.told.at(0).isEmpty(), c.told.at(1).isEmpty(), c.told.at(2).isEmpty()}));
        EXPECT_EQ(uitest::silentDisabledCommands(window), QStringList());
        window.bbClose->click();
    }
    const TScheduledVisitRights viewOnly = ScheduledVisitRightsOf(QStringLiteral("FA"), QStringLiteral("FA"), true);
    EXPECT_EQ((QStringList{viewOnly.addWhy, viewOnly.editWhy, viewOnly.delWhy}),
              QStringList(3, QStringLiteral("The scheduled visits are open for viewing only.")));
}

} // namespace
