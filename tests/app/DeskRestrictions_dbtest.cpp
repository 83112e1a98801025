/*
 * Drives one restriction through the main window and checks, after the steps, what reached the
 * database, the log and the commands' enabled state. A dialog's script or a prompt's answer is
 * queued first, because the command that opens it runs right after. The steps build on one
 * another: the edit needs the row the add wrote, and the cancel needs that row still in force.
 */
#include "foundation/QvMSAccess.h"
#include "tests/app/DeskSite.h"
#include "tests/foundation/DialogScript.h"
#include "platform/ui/DateTimeEdit.h"
#include "visitation/dmVisit.h"
#include "visitation/dialogs/fmVisitRestriction.h"

#include <QCoreApplication>

// An inmate's visitation restriction through the desk's window: added from
// the inmate grid's pop-up in the restriction dialog, edited from the
// restriction log's tab, cancelled from the pop-up again; the commands follow
// the inmate's ALLOWVISIT.
namespace {

using desktest::DeskSite;
using plat::Button;

using testsupport::p;

class DeskRestrictions : public DeskSite {};

TEST_F(DeskRestrictions, AddEditAndCancelFromTheWindow)
{
    // A quiet main jail: nobody visiting, no restriction, every inmate taking visits.
    m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1, ACTIVE = 0 WHERE COMPLETED = 0"));
    // A leftover row for the same inmate would spoil the counts of exactly 1 further down.
    m_jail.exec(QStringLiteral("DELETE FROM HMVisitRestrictionLog"));
    m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET ALLOWVISIT = 1"));
    m_facilities.answers = {QStringLiteral("MAIN")};
    // Both the refused and the accepted expire date below are counted from madeAt(), not from the
    // machine's clock.
    const QDate today = madeAt().date();
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        const QString bookNo = v.tblHoldmark->value(QStringLiteral("BOOKNO")).toString();
        // Asks the database anew at each call, so it tells what a command wrote and not what the
        // grid's dataset holds.
        const auto allowVisit = [&] {
            return count(QStringLiteral("SELECT ALLOWVISIT FROM HOLDMARK WHERE BOOKNO = :B"), p(QStringLiteral("B"), bookNo)) != 0;
        };
        QCoreApplication::processEvents();
        // The items are taken by position, so the caption check below also guards the menu's
        // order.
        QAction *cancelItem = w.ppmAllowOrDisallowInmate->actions().value(0);
        QAction *addItem = w.ppmAllowOrDisallowInmate->actions().value(1);
        EXPECT_EQ(addItem->text(), QStringLiteral("Add Visitation Restriction (Disallow Visits)"));
        EXPECT_TRUE(addItem->isEnabled());
        EXPECT_FALSE(cancelItem->isEnabled());

        {
            DialogScript user;
            user.then<TfrmVisitRestriction>([](TfrmVisitRestriction &form) {
                EXPECT_EQ(form.windowTitle(), QStringLiteral("Inmate Visitation Restriction"));
                EXPECT_TRUE(form.dtpExpireDate->isNull());
                // A disabled button ignores click(), so the row counted after the dialog also
                // proves that the comment enabled saving.
                EXPECT_FALSE(form.btnSaveAndExit->isEnabled());
                form.DBMemo1->setPlainText(QStringLiteral("Fight in the dayroom"));
                form.btnSaveAndExit->click();
            });
            addItem->trigger();
        }
        EXPECT_FALSE(allowVisit());
        // Saving without a date stores NULL: a restriction with no end. Status 0 is the row in
        // force; cancelling turns it into 2.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE BookNo = :B AND Status = 0 AND ExpireDate IS NULL"),
                        p(QStringLiteral("B"), bookNo)),
                  1);
        EXPECT_EQ(logRows(QStringLiteral("Add Visit Restriction")), 1);
        // The commands' enabled state is read after pending events have run, here as at the start.
        QCoreApplication::processEvents();
        EXPECT_FALSE(addItem->isEnabled());
        EXPECT_TRUE(cancelItem->isEnabled());

        // The restriction log's tab: the edit command is "Edit Restriction".
        w.pgctrlVisitorsAndLog->setCurrentIndex(TfrmPXMainMenu::dtRestrictionLog);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.btnEditLogComment->text(), QStringLiteral("Edit Restriction"));
        EXPECT_TRUE(w.actEditLogCommentOrInmateRestriction->isEnabled());
        {
            DialogScript user;
            user.then<TfrmVisitRestriction>([&](TfrmVisitRestriction &form) {
                EXPECT_EQ(form.DBMemo1->toPlainText(), QStringLiteral("Fight in the dayroom"));
                form.dtpExpireDate->setValue(QDateTime(today, QTime(0, 0)));
                // The acknowledgement must be waiting before the click, since the refusal is
                // raised while the click is handled.
                m_prompt.acknowledge();
                form.btnSaveAndExit->click();
                EXPECT_TRUE(form.isVisible()) << "today is refused";
                form.dtpExpireDate->setValue(QDateTime(today.addDays(7), QTime(0, 0)));
                form.btnSaveAndExit->click();
            });
            w.btnEditLogComment->click();
        }
        // Exactly one text: today was refused, and the date seven days on was saved without a
        // notice.
        EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The expire date must fall after today's date.")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE BookNo = :B AND ExpireDate = :E"),
                        {{QStringLiteral("B"), bookNo}, {QStringLiteral("E"), QDateTime(today.addDays(7), QTime(0, 0))}}),
                  1);
        EXPECT_EQ(logRows(QStringLiteral("Edit Visit Restriction")), 1);

        // Cancelling asks first, so the Yes is queued before the trigger.
        m_prompt.answerButton(Button::Yes);
        cancelItem->trigger();
        EXPECT_TRUE(allowVisit());
        // Cancelling keeps the row and marks it, so the log still shows it.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE BookNo = :B AND Status = 2"), p(QStringLiteral("B"), bookNo)),
                  1);
        EXPECT_EQ(logRows(QStringLiteral("Cancel Visit Restriction")), 1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(addItem->isEnabled());
        // The cancelled row is history: nothing to edit.
        EXPECT_FALSE(w.actEditLogCommentOrInmateRestriction->isEnabled());
        return 0;
    });
    // Shows that the body really ran; otherwise its checks could be skipped unnoticed.
    EXPECT_EQ(m_runs, 1);
}

} // namespace
