// The visitation commands of the inmate record window: the restrictions of
// the Specials page with their indicator and log rows, and the visitor list's
// add, delete, allow and disallow, checked in the tables the desk reads.
#include "tests/recordview/RecordSite.h"

#include "booking/faHMGenericGrid.h"
#include "platform/ui/DataGrid.h"
#include "recordview/ChildRecordActions.h"
#include "recordview/VisitorCommands.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecVisitorsTab.h"
#include "tests/foundation/DialogScript.h"
#include "visitation/dialogs/fmVisitRestriction.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using plat::Button;

namespace {

// Booking BK1 of P1 at the main jail, allowed visits, with visitor V1 (never
// visited) and V2 (visited once, disallowed). The officer has the booking and
// classification levels.
class RecordVisitation : public recordtest::RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN")});
        exec(QStringLiteral("UPDATE HOLDMARK SET ALLOWVISIT = 1 WHERE BOOKNO = 'BK1'"));
        for (const char *v : {"V1|1", "V2|0"}) {
            const QStringList p = QString::fromLatin1(v).split(u'|');
            exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, ALLOWED, ACTIVE, STATUS, UNIQUEKEY) "
                                "VALUES ('BK1', 'P1', :V, :V, :A, 0, :A, :K)"),
                 {{QStringLiteral("V"), p[0]}, {QStringLiteral("A"), p[1].toInt()}, {QStringLiteral("K"), GetUniqueID()}});
        }
        exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, COMPLETED, UNIQUEKEY) VALUES ('BK1', 'V2', 1, :K)"),
             {{QStringLiteral("K"), GetUniqueID()}});
        view(QStringLiteral("BK1"), m_key);
        TdtmHoldmark &m = module();
        m.xsHMNO = QStringLiteral("BK1");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsHMAccessLevel = m.xsHMCLASSIAccessLevel = m.xsAddVisitorsAccess = QStringLiteral("FA");
        m.qryHMVisitRestrictionLog->params().set(QStringLiteral("BookNo"), QStringLiteral("BK1"));
        m.qryHMVisitRestrictionLog->open();
        ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), QStringLiteral("BK1"));
        m_prompt.clear();
    }

    TInmateRecord &record()
    {
        if (!m_record) m_record = std::make_unique<TInmateRecord>(module());
        return *m_record;
    }
    // The commands with a restriction dialog that saves this comment (or cancels, when empty).
    TRecordVisitorCommands commands()
    {
        TVisitRestrictionDialogs dialogs;
        dialogs.EditRestriction = [this](const TVisitRestrictionEntry &) -> std::optional<TVisitRestrictionEntry> {
            if (m_comment.isEmpty()) return std::nullopt;
            return TVisitRestrictionEntry{QDate(), m_comment};
        };
        return TRecordVisitorCommands(record(), dialogs);
    }
    // A row of the child-record table over the record, as the tab runs it.
    bool childEnabled(const char *name)
    {
        return TChildRecordActions(record(), {}).Enabled(*TChildRecordActions::Find(QLatin1String(name)));
    }
    bool runChild(const char *name) { return TChildRecordActions(record(), {}).Run(*TChildRecordActions::Find(QLatin1String(name))); }
    // ALLOWVISIT as the desk reads it.
    bool visitsAllowed() { return count(QStringLiteral("SELECT ALLOWVISIT FROM HOLDMARK WHERE BOOKNO = 'BK1'")) != 0; }
    int logRows(const char *note)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), QLatin1String(note)}});
    }
    bool onVisitor(const char *vornid) { return module().qryVisit->locate(QStringLiteral("VVORNID"), QLatin1String(vornid)); }

    QString m_key, m_comment;
    std::unique_ptr<TInmateRecord> m_record;
};

} // namespace

// A restriction turns ALLOWVISIT off with its log row, and the booking can
// get no new visitor; a declined dialog writes nothing; visitors visiting
// refuse it; cancelling turns visits back on, and the cancelled row can be
// neither edited nor cancelled again.
TEST_F(RecordVisitation, RestrictionsKeepTheDeskFlagAndTheirLogRows)
{
    TdtmHoldmark &m = module();
    EXPECT_TRUE(childEnabled("actAddVisitor"));

    exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 1 WHERE VVORNID = 'V1'"));
    EXPECT_FALSE(commands().AddVisitRestriction());
    EXPECT_EQ(m_prompt.texts(),
              QStringList{QStringLiteral("The inmate has active visitors.  Visits cannot be restricted while an inmate has active visitors")});
    exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0"));

    EXPECT_FALSE(commands().AddVisitRestriction()) << "declined";
    EXPECT_TRUE(visitsAllowed());
    EXPECT_EQ(logRows("Add Visit Restriction"), 0);

    m_comment = QStringLiteral("Contraband found after a visit");
    EXPECT_TRUE(commands().AddVisitRestriction());
    EXPECT_FALSE(visitsAllowed());
    EXPECT_FALSE(record().Flag(QStringLiteral("ALLOWVISIT"))) << "the window's row follows at once";
    EXPECT_FALSE(childEnabled("actAddVisitor"));
    const QString key = scalar(QStringLiteral("SELECT UniqueKey FROM HMVisitRestrictionLog WHERE BookNo = 'BK1' AND Status = 0")).toString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'Add Visit Restriction'")).toString(), key);

    m_comment = QStringLiteral("Until the review board meets");
    ASSERT_TRUE(commands().ActiveRestrictionCurrent());
    EXPECT_TRUE(commands().EditVisitRestriction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Comment FROM HMVisitRestrictionLog WHERE UniqueKey = :K"), {{QStringLiteral("K"), key}}).toString(),
              m_comment);
    EXPECT_EQ(logRows("Edit Visit Restriction"), 1);

    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(commands().CancelVisitRestriction());
    EXPECT_TRUE(visitsAllowed());
    EXPECT_TRUE(childEnabled("actAddVisitor"));
    EXPECT_EQ(logRows("Cancel Visit Restriction"), 1);
    ASSERT_TRUE(m.qryHMVisitRestrictionLog->locate(QStringLiteral("UniqueKey"), key));
    EXPECT_FALSE(commands().ActiveRestrictionCurrent());
    EXPECT_FALSE(record().Security().ChangeVisitRestriction(commands().ActiveRestrictionCurrent()));
    EXPECT_FALSE(commands().EditVisitRestriction());
    EXPECT_FALSE(commands().CancelVisitRestriction());
    EXPECT_EQ(logRows("Edit Visit Restriction") + logRows("Cancel Visit Restriction"), 2);
}

// "LA" on ALLOW_DISALLOW allows and disallows; "XX" cannot. A visitor who
// visited cannot be deleted; one who never did goes after "Are You Sure?"
// with its log row, and No keeps him.
TEST_F(RecordVisitation, AllowDisallowAndDeleteFollowTheirRights)
{
    TdtmHoldmark &m = module();
    m.xsAllowOrDisallowAccess = QStringLiteral("XX");
    m.xsDeleteVisitorsAccess = QStringLiteral("FA");
    ASSERT_TRUE(onVisitor("V2"));
    EXPECT_FALSE(record().Security().AllowVisitor(commands().CurrentVisitor()));
    commands().AllowVisitor();
    EXPECT_EQ(count(QStringLiteral("SELECT ALLOWED FROM HMVISIT WHERE VVORNID = 'V2'")), 0);

    m.xsAllowOrDisallowAccess = QStringLiteral("LA");
    EXPECT_TRUE(record().Security().AllowVisitor(commands().CurrentVisitor()));
    EXPECT_FALSE(record().Security().DisallowVisitor(commands().CurrentVisitor()));
    commands().AllowVisitor();
    EXPECT_EQ(count(QStringLiteral("SELECT ALLOWED FROM HMVISIT WHERE VVORNID = 'V2'")), 1);
    ASSERT_TRUE(onVisitor("V2"));
    EXPECT_TRUE(record().Security().DisallowVisitor(commands().CurrentVisitor()));
    m_prompt.answerButton(Button::No); // no expiration time
    commands().DisallowVisitor();
    EXPECT_EQ(count(QStringLiteral("SELECT ALLOWED FROM HMVISIT WHERE VVORNID = 'V2'")), 0);

    m_prompt.clear();
    ASSERT_TRUE(onVisitor("V2"));
    EXPECT_FALSE(runChild("actDeleteVisitor"));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This visitor has visited in the past and can't be deleted due to historical logs.")});
    // The history is asked again inside the deletion, as after a visit logged
    // by a desk once the question was answered.
    m_prompt.clear();
    EXPECT_FALSE(TChildRecordActions(record(), {}).DeleteVisitor());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This visitor has visited in the past and can't be deleted due to historical logs.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = 'V2'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Delete Visitor Record'")), 0);
    ASSERT_TRUE(onVisitor("V1"));
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(runChild("actDeleteVisitor"));
    ASSERT_TRUE(onVisitor("V1"));
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(runChild("actDeleteVisitor"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = 'V1'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'Delete Visitor Record'")).toString(), QStringLiteral("V1"));
}

// In the window: a restriction added from the Specials page turns the
// indicator to "Visitation Restricted" at once, and the Visitors tab shows
// its warning and refuses new visitors.
TEST_F(RecordVisitation, IndicatorFollowsTheRestrictionAtOnce)
{
    grant("PARLANE", "ADD_VISITORS");
    QString before, after;
    bool addVisitor = true, warning = false;
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabClassification);
        TfaHMRecClassificationTab &tab = *window.fraHMInmRecView1->tbsClassification;
        tab.pgctrlClassification->setCurrentWidget(tab.tsSpecials);
        QCoreApplication::processEvents();
        before = tab.lblVisitationStatus->text();
        {
            DialogScript user;
            user.then<TfrmVisitRestriction>([](TfrmVisitRestriction &form) {
                form.DBMemo1->setPlainText(QStringLiteral("Fight in the dayroom"));
                form.btnSaveAndExit->click();
            });
            tab.actAddVisitRestriction->trigger();
        }
        after = tab.lblVisitationStatus->text();
        window.NavigateTabs(tabVisitors);
        QCoreApplication::processEvents();
        addVisitor = window.fraHMInmRecView1->tbsVisitors->ChildAction(QStringLiteral("actAddVisitor"))->isEnabled();
        warning = window.fraHMInmRecView1->tbsVisitors->lblNotAllowedToVisit->isVisibleTo(window.fraHMInmRecView1->tbsVisitors);
        window.fraJailButton->click();
    });
    EXPECT_EQ(before, QStringLiteral("Visitation Allowed"));
    EXPECT_EQ(after, QStringLiteral("Visitation Restricted"));
    EXPECT_FALSE(addVisitor);
    EXPECT_TRUE(warning);
    EXPECT_FALSE(visitsAllowed());
}

// The Visitors tab's bar holds the table's View, Add and Delete; a double
// click on a visitor views him, and the view is logged once.
TEST_F(RecordVisitation, TheVisitorsTabRunsTheTablesRows)
{
    grant("PARLANE", "ADD_VISITORS");
    grant("PARLANE", "DELETE_VISITORS");
    QStringList enabled;
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabVisitors);
        TfaHMRecVisitorsTab &tab = *window.fraHMInmRecView1->tbsVisitors;
        ASSERT_TRUE(onVisitor("V1"));
        QCoreApplication::processEvents();
        for (const char *name : {"bbactViewVisitor", "bbactAddVisitor", "bbactDeleteVisitor"}) {
            auto *button = tab.findChild<QPushButton *>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            if (button->isEnabled()) enabled << QLatin1String(name);
        }
        plat::DataGrid *grid = tab.fraHMGenericGrid6->wwDBGrid1;
        ASSERT_EQ(grid->model()->rowCount(), 2);
        uitest::doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
        window.fraJailButton->click();
    });
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("bbactViewVisitor"), QStringLiteral("bbactAddVisitor"), QStringLiteral("bbactDeleteVisitor")}));
    EXPECT_EQ(logRows("View Visitor Record"), 1);
}

// "Schedule Visits": a visitor disallowed from this inmate and one banned
// from the jail are refused with their warnings before any window opens; an
// allowed one opens the desk's scheduled visits on its row, and the list
// stays on that row afterwards.
TEST_F(RecordVisitation, ScheduleVisitsRefusesDisallowedAndBannedVisitors)
{
    exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, ALLOWED, ACTIVE, STATUS, UNIQUEKEY) "
                        "VALUES ('BK1', 'P1', 'V3', 'V3', 1, 0, 1, 'VISIT-V3')"));
    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), QStringLiteral("BK1"));
    TRecordVisitorCommands c = commands();
    QStringList opened;
    c.ShowScheduledVisits = [&](const QString &key, bool viewOnly) {
        opened << key + (viewOnly ? QStringLiteral(" view only") : QString());
        m.qryVisit->first();
    };
    plat::Dataset &visitors = *m.qryVisit;

    ASSERT_TRUE(visitors.locate(QStringLiteral("VVORNID"), QStringLiteral("V2")));
    c.ScheduleVisits();
    EXPECT_EQ(m_prompt.texts(), QStringList{TRecordVisitorCommands::DisallowedVisitorWarning});
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(visitors.locate(QStringLiteral("VVORNID"), QStringLiteral("V3")));
    m_prompt.clear();
    c.ScheduleVisits();
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(opened, QStringList{QStringLiteral("VISIT-V3")});
    EXPECT_EQ(visitors.fieldByName(QStringLiteral("VVORNID")).asString(), QStringLiteral("V3"));

    // V3 banned for good on another inmate's list.
    exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, ALLOWED, ACTIVE, STATUS, PERMANENTBAN, UNIQUEKEY) "
                        "VALUES ('BK9', 'P9', 'V3', 'V3', 0, 0, 2, 1, :K)"),
         {{QStringLiteral("K"), GetUniqueID()}});
    m_prompt.clear();
    c.ScheduleVisits();
    EXPECT_EQ(m_prompt.texts(), QStringList{TRecordVisitorCommands::BannedVisitorWarning});
    EXPECT_EQ(opened.size(), 1);
}

// In the window: "Schedule Visits" on an allowed visitor opens the desk's
// scheduled-visits window; on the disallowed one it is refused first.
TEST_F(RecordVisitation, ScheduleVisitsOpensTheDesksWindow)
{
    grant("PARLANE", "ADD_VISITORS");
    QStringList shown;
    bool enabled = false;
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabVisitors);
        TfaHMRecVisitorsTab &tab = *window.fraHMInmRecView1->tbsVisitors;
        TdtmHoldmark &m = module();
        ASSERT_TRUE(m.qryVisit->locate(QStringLiteral("VVORNID"), QStringLiteral("V1")));
        QCoreApplication::processEvents();
        enabled = tab.actScheduleVisits->isEnabled();
        {
            DialogScript user;
            user.then<QDialog>([&shown](QDialog &form) {
                shown << QLatin1String(form.metaObject()->className()) + QStringLiteral(" ") + form.windowTitle();
                form.reject();
            });
            tab.actScheduleVisits->trigger();
        }
        EXPECT_EQ(m.qryVisit->fieldByName(QStringLiteral("VVORNID")).asString(), QStringLiteral("V1"));
        ASSERT_TRUE(m.qryVisit->locate(QStringLiteral("VVORNID"), QStringLiteral("V2")));
        m_prompt.clear();
        tab.actScheduleVisits->trigger();
        window.fraJailButton->click();
    });
    EXPECT_TRUE(enabled);
    EXPECT_EQ(shown, QStringList{QStringLiteral("TfrmScheduledVisits Scheduled Visits")});
    EXPECT_EQ(m_prompt.texts(), QStringList{TRecordVisitorCommands::DisallowedVisitorWarning});
}

// The Visitors tab shown again shows what another workstation stored
// meanwhile in any table its rows read, and the next scheduled visit as of
// the day it is shown again. Each case builds on the one before it.
TEST_F(RecordVisitation, VisitorsShownAgainFollowEveryTableTheyRead)
{
    struct Case {
        const char *what;
        std::function<void()> change;
        const char *field;
        QVariant shown;
    };
    const QList<Case> cases{
        {"the visitor's row", [this] { exec(QStringLiteral("UPDATE HMVISIT SET RELATIONSHIP = 'BROTHER' WHERE VVORNID = 'V1'")); },
         "RELATIONSHIP", QStringLiteral("BROTHER")},
        {"his person's warrant", [this] { person(QStringLiteral("V1"), QStringLiteral("ONE"), QStringLiteral("VICTOR"), true); }, "WARRANT",
         true},
        {"the victims",
         [this] { exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, UNIQUEKEY) VALUES ('BK1', 'P1', 'V1', 'VC1')")); },
         "ISVICTIM", true},
        {"the waiting list",
         [this] {
             exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) "
                                 "SELECT UNIQUEKEY, :A, 'W1' FROM HMVISIT WHERE VVORNID = 'V1'"),
                  {{QStringLiteral("A"), QDateTime(QDate(2024, 6, 15), QTime(9, 30))}});
         },
         "WaitingList", true},
        {"a visit scheduled for 9:00 today",
         [this] {
             exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, UniqueKey) "
                                 "SELECT UNIQUEKEY, :T, 'S1' FROM HMVISIT WHERE VVORNID = 'V1'"),
                  {{QStringLiteral("T"), QDateTime(QDate(2024, 6, 15), QTime(9, 0))}});
         },
         "ScheduledDate", QDate(2024, 6, 15)},
        // Nothing written: the next day that visit is past.
        {"the next day", [this] { m_clock.set(QDateTime(QDate(2024, 6, 16), QTime(8, 0))); }, "ScheduledDate", QVariant()},
    };
    const auto same = [](const QVariant &shown, const QVariant &expected) {
        if (!expected.isValid()) return shown.isNull();
        if (expected.typeId() == QMetaType::Bool) return shown.toBool() == expected.toBool();
        if (expected.typeId() == QMetaType::QDate) return shown.toDateTime().date() == expected.toDate();
        return shown.toString().trimmed() == expected.toString();
    };
    QStringList wrong;
    inWindow([&](TfrmHMInmRecView &window) {
        for (const Case &c : cases) {
            window.NavigateTabs(tabVisitors);
            c.change();
            window.NavigateTabs(tabInfo);
            window.NavigateTabs(tabVisitors);
            const QVariant shown = onVisitor("V1") ? module().qryVisit->value(QLatin1String(c.field)) : QVariant(QStringLiteral("no V1"));
            if (!same(shown, c.shown)) wrong << QStringLiteral("%1: %2").arg(QLatin1String(c.what), shown.toString());
        }
        window.fraJailButton->click();
    });
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'|').toStdString();
}
