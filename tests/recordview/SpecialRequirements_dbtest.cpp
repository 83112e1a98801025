// Special requirements of a booking: the active and inactive lists by the
// clock's day, the rule against two active rows of one requirement, editing
// in the inactive list, the dialog, and the tab in view mode.
#include "platform/ui/DateTimeEdit.h"
#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/specials/SpecialRequirements.h"
#include "recordview/specials/fmSpecialRequirement.h"
#include "recordview/tabs/faHMRecSpecialRequirementsTab.h"
#include "tests/recordview/RecordSite.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

using recordtest::RecordSite;

namespace {

// Booking B24-0001 of ADAMS, JOHN with the requirements DIABETIC (meal
// service) and WHEELCHAIR configured; today is 15 June 2024.
class SpecialRequirements : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        for (const char *section : {"ADD_SPEC_REQ", "DEL_SPEC_REQ"}) grant("HOLDMARK", section);
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("INSERT INTO CfgSpecialRequirements (UniqueKey, Description, MealService) VALUES ('SR1', 'DIABETIC', 1), "
                            "('SR2', 'WHEELCHAIR', 0)"));
        view(QStringLiteral("B24-0001"), m_key);
        m_record = std::make_unique<TInmateRecord>(module());
        m_record->TakeBookingInView();
        m_record->LoadTabRights(tabSpecialRequirements);
        m_requirements = std::make_unique<TSpecialRequirements>(*m_record);
        m_requirements->EditSpecialRequirement = [this](const TSpecialRequirementValues &current, const QString &rowKey, bool allowChange,
                                                        bool active) -> std::optional<TSpecialRequirementValues> {
            m_asked << QStringLiteral("%1 %2 %3").arg(current.Requirement).arg(allowChange).arg(active);
            // The dialog's own check on an active row.
            if (m_answer && active) {
                const QString refusal = m_requirements->CloseQueryRefusal(*m_answer, rowKey);
                if (!refusal.isEmpty()) {
                    m_refusals << refusal;
                    return std::nullopt;
                }
            }
            return m_answer;
        };
        m_requirements->RefreshSpecialRequirements(0);
    }
    void TearDown() override
    {
        m_requirements.reset();
        m_record.reset();
        RecordSite::TearDown();
    }
    void requirement(const QString &key, const QString &sr, const QDate &start, const QDate &end)
    {
        const auto day = [](const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>()); };
        exec(QStringLiteral("INSERT INTO HMSpecialRequirements (FK_HMUniqueKey, FK_SRUniqueKey, StartDate, EndDate, Comments, UniqueKey) "
                            "VALUES (:B, :S, :SD, :ED, 'as stored', :K)"),
             {{QStringLiteral("B"), m_key}, {QStringLiteral("S"), sr}, {QStringLiteral("SD"), day(start)}, {QStringLiteral("ED"), day(end)},
              {QStringLiteral("K"), key}});
    }
    QStringList listed(int activeIndex)
    {
        m_requirements->RefreshSpecialRequirements(activeIndex);
        QStringList keys;
        plat::Dataset &list = *module().qrySpecialRequirements;
        for (list.first(); !list.eof(); list.next()) keys << list.fieldByName(QStringLiteral("UniqueKey")).asString();
        return keys;
    }
    static TSpecialRequirementValues values(const QString &sr, const QDate &start, const QDate &end = {}, const QString &comment = {})
    {
        return {sr, start, end, comment};
    }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
    std::unique_ptr<TSpecialRequirements> m_requirements;
    std::optional<TSpecialRequirementValues> m_answer;
    QStringList m_asked, m_refusals;
};

const QDate kToday(2024, 6, 15);

} // namespace

// A row is active while today lies between its dates, an empty date being
// open on its side; the others are inactive.
TEST_F(SpecialRequirements, ActiveAndInactiveByToday)
{
    requirement(QStringLiteral("OPEN"), QStringLiteral("SR1"), {}, {});
    requirement(QStringLiteral("TODAY"), QStringLiteral("SR1"), kToday, kToday);
    requirement(QStringLiteral("STARTED"), QStringLiteral("SR2"), kToday.addDays(-3), {});
    requirement(QStringLiteral("ENDED"), QStringLiteral("SR2"), {}, kToday.addDays(-1));
    requirement(QStringLiteral("LATER"), QStringLiteral("SR2"), kToday.addDays(1), {});
    QStringList active = listed(0), inactive = listed(1);
    active.sort();
    inactive.sort();
    EXPECT_EQ(active, (QStringList{QStringLiteral("OPEN"), QStringLiteral("STARTED"), QStringLiteral("TODAY")}));
    EXPECT_EQ(inactive, (QStringList{QStringLiteral("ENDED"), QStringLiteral("LATER")}));
    // A day later the row of today is over.
    m_clock.set(QDateTime(kToday.addDays(1), QTime(8, 0)));
    EXPECT_TRUE(listed(1).contains(QStringLiteral("TODAY")));
}

// Adding is refused while the same requirement is active today, whatever
// the new row's dates; one that ended yesterday may be added again, and
// another requirement always.
TEST_F(SpecialRequirements, OneActiveRowPerRequirement)
{
    requirement(QStringLiteral("CURRENT"), QStringLiteral("SR1"), kToday.addDays(-10), {});
    requirement(QStringLiteral("PAST"), QStringLiteral("SR2"), kToday.addDays(-10), kToday.addDays(-1));
    struct Case {
        const char *what;
        TSpecialRequirementValues answer;
        bool added;
        const char *refusal;
    };
    const QList<Case> cases{
        {"same requirement starting next month", values(QStringLiteral("SR1"), kToday.addMonths(1)), false,
         "Duplicate active requirements are not allowed.  Please select another requirement."},
        {"no requirement", values(QString(), kToday), false, "A requirement must be selected to save the record."},
        {"no start date", values(QStringLiteral("SR2"), QDate()), false, "A start date must be selected to save the record."},
        {"ended yesterday, again", values(QStringLiteral("SR2"), kToday, {}, QStringLiteral("again")), true, ""},
    };
    for (const Case &c : cases) {
        m_refusals.clear();
        m_answer = c.answer;
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM HMSpecialRequirements"));
        EXPECT_EQ(m_requirements->Add(), c.added) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSpecialRequirements")), before + (c.added ? 1 : 0)) << c.what;
        EXPECT_EQ(m_refusals.join(u'|'), QLatin1String(c.refusal)) << c.what;
    }
    // The new row: who added it and when, and its log row.
    QSqlQuery row = m_access.admin.exec(QStringLiteral("SELECT AddedByPerno, LastModifiedBy, Comments, UniqueKey FROM HMSpecialRequirements "
                                                       "WHERE Comments = 'again'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("E100"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("E100"));
    const QString added = row.value(3).toString();
    row.finish();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Special Req Record' AND EVENT_TABLE = 'HMSpecReq' "
                                   "AND KEY1 = 'B24-0001' AND KEY2 = 'P1' AND KEY3 = :K"),
                    {{QStringLiteral("K"), added}}),
              1);
    // Whatever the dialog let through (another workstation may have added the
    // requirement while it was up), the write asks the rule again.
    m_requirements->EditSpecialRequirement = [](const TSpecialRequirementValues &, const QString &, bool, bool) {
        return std::optional<TSpecialRequirementValues>(values(QStringLiteral("SR1"), kToday));
    };
    m_prompt.clear();
    EXPECT_FALSE(m_requirements->Add());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Duplicate active requirements are not allowed.  Please select another requirement.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSpecialRequirements WHERE FK_SRUniqueKey = 'SR1'")), 1);
}

// Edited from the inactive list only the comment changes and nothing is
// checked; from the active list the dates change too, with the check. The
// stamp and the log row follow each save.
TEST_F(SpecialRequirements, EditingChangesWhatTheListAllows)
{
    requirement(QStringLiteral("ENDED"), QStringLiteral("SR1"), kToday.addDays(-5), kToday.addDays(-1));
    requirement(QStringLiteral("CURRENT"), QStringLiteral("SR1"), kToday.addDays(-1), {});
    m_clock.set(QDateTime(kToday, QTime(11, 0)));
    ASSERT_EQ(listed(1), QStringList{QStringLiteral("ENDED")});
    m_answer = values(QStringLiteral("SR2"), kToday, kToday.addDays(9), QStringLiteral("new comment"));
    ASSERT_TRUE(m_requirements->Edit(false));
    EXPECT_EQ(m_asked.last(), QStringLiteral("SR1 0 0"));
    QSqlQuery row = m_access.admin.exec(QStringLiteral("SELECT FK_SRUniqueKey, StartDate, EndDate, Comments, LastModifiedBy, LastModifiedOn "
                                                       "FROM HMSpecialRequirements WHERE UniqueKey = 'ENDED'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("SR1"));
    EXPECT_EQ(plat::Values::fromDb(row.value(1), plat::DataType::DateTime).toDateTime().date(), kToday.addDays(-5));
    EXPECT_EQ(plat::Values::fromDb(row.value(2), plat::DataType::DateTime).toDateTime().date(), kToday.addDays(-1));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("new comment"));
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("E100"));
    EXPECT_EQ(plat::Values::fromDb(row.value(5), plat::DataType::DateTime).toDateTime(), QDateTime(kToday, QTime(11, 0)));
    row.finish();

    // The active row: its own row is no duplicate; an end before the start moves up.
    ASSERT_EQ(listed(0), QStringList{QStringLiteral("CURRENT")});
    m_answer = values(QStringLiteral("SR1"), kToday, kToday.addDays(-3), QStringLiteral("moved"));
    ASSERT_TRUE(m_requirements->Edit(true));
    EXPECT_EQ(m_asked.last(), QStringLiteral("SR1 0 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSpecialRequirements WHERE UniqueKey = 'CURRENT' AND Comments = 'moved' "
                                   "AND EndDate = StartDate")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Update Special Req Record' AND EVENT_TABLE = 'HMSpecReq'")), 2);
}

// Deleting asks first; its log row names the deleted row.
TEST_F(SpecialRequirements, DeleteAsksAndLogsTheRow)
{
    requirement(QStringLiteral("GONE"), QStringLiteral("SR1"), {}, {});
    listed(0);
    m_prompt.answerButton(plat::Button::No);
    EXPECT_FALSE(m_requirements->Delete());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSpecialRequirements")), 1);
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(m_requirements->Delete());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSpecialRequirements")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Delete Special Req Record' AND KEY3 = 'GONE' AND EVENT = :E"),
                    {{QStringLiteral("E"), int(etDelete)}}),
              1);
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("Are you sure you want to delete the selected record?"),
                                             QStringLiteral("Are you sure you want to delete the selected record?")}));
}

// The right to delete is asked again inside the deletion: taken away while
// the officer answered the question, the row stays and the officer is told.
TEST_F(SpecialRequirements, DeletingAsksTheRightAgain)
{
    m_access.writeSettings(QStringLiteral("PermissionCaching=0\n[Server]\nServerKey=0TestServerKey00000001\n[Paths]\nLibPath=%1/\n").arg(m_lib));
    m_accessModule = std::make_unique<TdtmAccess>();
    dtmAccess = m_accessModule.get();
    m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
    requirement(QStringLiteral("KEPT"), QStringLiteral("SR1"), {}, {});
    listed(0);
    holdmarktest::MeanwhilePrompt prompt;
    plat::PromptScope scope(prompt);
    prompt.answerButton(plat::Button::Yes);
    prompt.answerButton(plat::Button::Ok);
    prompt.meanwhile = [this] { exec(QStringLiteral("DELETE FROM AccessV4 WHERE SECTION = 'DEL_SPEC_REQ'")); };
    EXPECT_FALSE(m_requirements->Delete());
    EXPECT_EQ(prompt.texts().value(1), QStringLiteral("Your rights to change special requirements have changed. Nothing was saved."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSpecialRequirements")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Delete Special Req Record'")), 0);
}

// The dialog: saving waits for a change, an end before the start moves up
// when the date is left, and an active row that breaks the rule stays open.
TEST_F(SpecialRequirements, TheDialogCorrectsTheEndAndKeepsARefusedRow)
{
    requirement(QStringLiteral("CURRENT"), QStringLiteral("SR1"), kToday.addDays(-1), {});
    TfrmSpecialRequirement dialog(*m_requirements);
    dialog.FActiveRequirement = true;
    dialog.SetValues({});
    EXPECT_FALSE(dialog.bbSave->isEnabled());
    dialog.dcbSpecialRequirement->setCurrentIndex(dialog.dcbSpecialRequirement->findData(QStringLiteral("SR1")));
    EXPECT_TRUE(dialog.bbSave->isEnabled());
    dialog.dtpFromDate->setValue(QDateTime(kToday.addMonths(1), QTime(0, 0)));
    dialog.dtpToDate->setValue(QDateTime(kToday, QTime(0, 0)));
    dialog.dtpDateExit();
    EXPECT_EQ(dialog.Values().EndDate, kToday.addMonths(1));
    dialog.show();
    dialog.done(QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Duplicate active requirements are not allowed.  Please select another requirement.")});
    dialog.dcbSpecialRequirement->setCurrentIndex(dialog.dcbSpecialRequirement->findData(QStringLiteral("SR2")));
    dialog.done(QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// In view mode the tab's three commands are off, Edit too.
TEST_F(SpecialRequirements, ViewModeLeavesTheTabReadOnly)
{
    requirement(QStringLiteral("OPEN"), QStringLiteral("SR1"), {}, {});
    QString enabled;
    for (const bool viewMode : {false, true}) {
        view(QStringLiteral("B24-0001"), m_key);
        module().xbViewMode = viewMode;
        inWindow([&](TfrmHMInmRecView &w) {
            w.NavigateTabs(tabSpecialRequirements);
            TfaHMRecSpecialRequirementsTab &tab = *w.fraHMInmRecView1->tbsSpecialRequirements;
            for (QPushButton *b : {tab.bbAddRecord, tab.bbEditRecord, tab.bbDeleteRecord}) enabled += b->isEnabled() ? u'1' : u'0';
            enabled += u' ';
            w.fraJailButton->click();
        });
        module().xbViewMode = false;
    }
    EXPECT_EQ(enabled, QStringLiteral("111 000 "));
}
