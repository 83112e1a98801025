/*
 * Tests the minor infraction warnings of an event, from drawing a number and checking rights to
 * editing, closing, deleting and printing. Some tests call TMinorWarningRules directly; the others
 * open the real windows and press their buttons from handlers queued with uitest::onModal. A
 * handler has to be queued before the call or click that shows its window, so nested windows have
 * nested handlers. Results are then checked in HMTICKET, in the log table JAILTRANSLOG and in the
 * prompts and printouts the site records. Rows written by plain SQL go in before openLists or
 * RefreshDataSet, which come before the module's dataset is used again.
 */
#include "booking/dmJailGetNextNumber.h"
#include "legal/events/MinorWarningRules.h"
#include "legal/events/faEvents.h"
#include "legal/events/fmMinorWarning.h"
#include "legal/events/fmTicketSelection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/QtPrompt.h"
#include "recordview/detail/fmDetails.h"
#include "tests/legal/EventFormsSite.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using legaltest::EventFormsSite;
using plat::Button;

// Adds warning rows and window handlers to the event forms site. The helpers pair a queued handler
// with a typed window, so a test body works on TfrmTicketSelection or TfrmMinorWarning instead of
// a bare QWidget.
class MinorWarnings : public EventFormsSite {
protected:
    // A stored warning of the event.
    void warning(int number, const QString &key, const QString &eventNo = QStringLiteral("EVN0001"))
    {
        // The number is stored twice: TICKETNO as text padded to three digits and TICKETInt as the
        // plain integer. For example, 2 gives TCK002 and 2. Both come from the same argument, so a
        // test cannot let them drift apart.
        exec(QStringLiteral("INSERT INTO HMTICKET (BOOKNO, VORNID, EVENTNO, TICKETNO, TICKETInt, LNAME, FNAME, DATE, TIME, LOCATION, "
                            "COMMENTS, UNIQUEKEY) VALUES ('B24-0001', 'P1', :E, :N, :I, 'ADAMS', 'JOHN', :D, :T, 'DAYROOM', "
                            "'Loud after lights out', :K)"),
             {{QStringLiteral("E"), eventNo},
              {QStringLiteral("N"), QStringLiteral("TCK%1").arg(number, 3, 10, QLatin1Char('0'))},
              {QStringLiteral("I"), number},
              {QStringLiteral("D"), QDateTime(QDate(2024, 6, 14), QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(22, 30))},
              {QStringLiteral("K"), key}});
    }
    // Reads HMTICKET itself, not the module's dataset, so a warning that is appended but not yet
    // saved does not appear. Only EVN0001 is listed, in the order of the integer number.
    QStringList numbers()
    {
        QStringList n;
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT TICKETNO FROM HMTICKET WHERE EVENTNO = 'EVN0001' ORDER BY TICKETInt"));
        while (q.next()) n << q.value(0).toString();
        return n;
    }
    // Shows the warnings list, runs `act` on it; answers its result.
    int inList(const std::function<void(TfrmTicketSelection &)> &act)
    {
        // Queued before ViewTicketSelection, which answers only once the list has closed; `act`
        // therefore has to close the list itself.
        uitest::onModal([act](QWidget *dialog) {
            auto *list = qobject_cast<TfrmTicketSelection *>(dialog);
            // ASSERT_NE returns from this handler only, so with a different window `act` is
            // skipped while the test body carries on.
            ASSERT_NE(list, nullptr) << "no warnings list";
            act(*list);
        });
        return ViewTicketSelection();
    }
    // The next warning window to show: `act` runs on it.
    static void onWarning(const std::function<void(TfrmMinorWarning &)> &act)
    {
        // The function is static so that handlers without a capture, such as the one nested in the
        // event frame test, can call it.
        uitest::onModal([act](QWidget *dialog) {
            auto *window = qobject_cast<TfrmMinorWarning *>(dialog);
            ASSERT_NE(window, nullptr) << "no warning window";
            // Brings the enabled states of the actions up to date first, because `act` may read
            // them at once.
            window->Actions()->update();
            act(*window);
        });
    }
};

// Numbers run per event from the highest stored one; the number shown is
// drawn again when the warning is stored, so a workstation that stored it
// first pushes this one on; a number that cannot be drawn adds nothing.
TEST_F(MinorWarnings, NumbersFollowTheHighestOfTheEvent)
{
    TdtmHoldmark &m = module();
    TMinorWarningRules rules(m);
    rules.AppendWarning();
    EXPECT_EQ(rules.CurrentNumber(), QStringLiteral("TCK001"));
    // This is the module's own dataset, so the checks below see the appended row while the table
    // is still empty.
    plat::Dataset &t = *m.qryHMTickets;
    EXPECT_EQ(t.fieldByName(QStringLiteral("FACILITY")).asString(), QStringLiteral("Main Jail"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("LNAME")).asString().trimmed(), QStringLiteral("ADAMS"));
    // The moment is split over two fields: DATE holds the day at midnight and TIME holds the
    // clock, here 10:00.
    EXPECT_EQ(t.fieldByName(QStringLiteral("DATE")).asDateTime(), QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TIME")).asDateTime().time(), QTime(10, 0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMTICKET")), 0) << "a new warning is stored only by a save";
    t.fieldByName(QStringLiteral("LOCATION")).setValue(QStringLiteral("DAYROOM"));
    rules.Save(QStringLiteral("Save So Far (Minor Infraction Warning)"));
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("TCK001")});
    // The log row identifies the warning by booking, number and event, in that order.
    EXPECT_EQ(text(QStringLiteral("SELECT KEY1 || '/' || KEY2 || '/' || KEY3 FROM JAILTRANSLOG WHERE NOTE2 = "
                                  "'Save So Far (Minor Infraction Warning)'")),
              QStringLiteral("B24-0001/TCK001/EVN0001"));

    // TCK001 and TCK002 deleted, TCK003 left: the next is TCK004.
    warning(2, QStringLiteral("T-2"));
    warning(3, QStringLiteral("T-3"));
    // Removes the saved TCK001 and the inserted TCK002, leaving one row with the integer 3.
    // Counting rows would give 2 as the next number; taking the highest gives 3 + 1 = 4.
    exec(QStringLiteral("DELETE FROM HMTICKET WHERE TICKETInt < 3"));
    openLists();
    rules.AppendWarning();
    EXPECT_EQ(rules.CurrentNumber(), QStringLiteral("TCK004"));
    // Another workstation stores TCK004 first, on its own connection.
    std::shared_ptr<plat::Session> other = m_access.site.newWorkstation();
    // The insert falls between AppendWarning, which showed TCK004, and Save. The save must notice
    // the taken number and move on to TCK005.
    other->exec(QStringLiteral("INSERT INTO HMTICKET (BOOKNO, VORNID, EVENTNO, TICKETNO, TICKETInt, UNIQUEKEY) "
                               "VALUES ('B24-0001', 'P1', 'EVN0001', 'TCK004', 4, 'T-OTHER')"));
    rules.Save(QStringLiteral("Save and Exit (Minor Infraction Warning)"));
    EXPECT_EQ(rules.CurrentNumber(), QStringLiteral("TCK005"));
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("TCK003"), QStringLiteral("TCK004"), QStringLiteral("TCK005")}));
    // Every event numbers its own.
    int next = 0;
    // EVN0002 has no warnings yet, so its first number is TCK001 although EVN0001 has already
    // reached TCK005.
    EXPECT_EQ(dtmJailGetNextNumber->HMGetNextTicketNo(QStringLiteral("B24-0001"), QStringLiteral("EVN0002"), next), QStringLiteral("TCK001"));

    // Without a number nothing is appended.
    exec(QStringLiteral("ALTER TABLE HMTICKET RENAME COLUMN TICKETInt TO TICKETIntGone"));
    // Emptied so that the last text checked below can only come from the failed draw.
    m_prompt.clear();
    EXPECT_THROW(rules.AppendWarning(), plat::AbortError);
    // The column gets its name back before the remaining checks, so the table is whole again
    // whatever they find.
    exec(QStringLiteral("ALTER TABLE HMTICKET RENAME COLUMN TICKETIntGone TO TICKETInt"));
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / procedure: TdtmJailGetNextNumber.HMGetNextTicketNo")));
    EXPECT_FALSE(rules.Pending());
    // The table holds three warnings, but the dataset has only TCK003 and this workstation's
    // TCK005, as TCK004 came from the other connection. A row left over from the failed append
    // would make it 3.
    EXPECT_EQ(t.recordCount(), 2);
}

// The list adds and deletes with the booking and incident levels on a
// current booking shown for editing; the warning's Edit takes the
// classification level; saving takes a current booking shown for editing.
TEST_F(MinorWarnings, RightsOfTheListAndTheWarning)
{
    // The first five fields are the input, three access levels and two booking states; the last
    // three are the expected answers.
    struct Case {
        const char *hm, *insid, *classi;
        bool released, viewOnly;
        bool addOrDelete, edit, save;
    };
    // Each row after the first changes one input. Lowering the classification level to "LA" takes
    // away Edit alone; lowering the incident or the booking level takes away adding and deleting
    // alone. A released booking or view-only mode takes away all three, whatever the levels.
    for (const Case &c : {Case{"FA", "FA", "FA", false, false, true, true, true}, Case{"FA", "FA", "LA", false, false, true, false, true},
                          Case{"FA", "LA", "FA", false, false, false, true, true}, Case{"LA", "FA", "FA", false, false, false, true, true},
                          Case{"FA", "FA", "FA", true, false, false, false, false}, Case{"FA", "FA", "FA", false, true, false, false, false}}) {
        TWarningState s{QLatin1String(c.hm), QLatin1String(c.insid), QLatin1String(c.classi), c.released, c.viewOnly};
        EXPECT_EQ(TMinorWarningRules::CanAddOrDelete(s), c.addOrDelete) << c.hm << c.insid << c.classi << c.released << c.viewOnly;
        EXPECT_EQ(TMinorWarningRules::CanEdit(s), c.edit) << c.hm << c.insid << c.classi << c.released << c.viewOnly;
        EXPECT_EQ(TMinorWarningRules::CanSave(s), c.save) << c.hm << c.insid << c.classi << c.released << c.viewOnly;
    }

    // Booking and incident "FA" without the classification level: a new
    // warning opens editable and is stored; a stored one cannot be edited.
    module().xsHMCLASSIAccessLevel = QStringLiteral("LA");
    warning(1, QStringLiteral("T-1"));
    openLists();
    // Both flags start at the value the test rejects, so a handler that does not run makes the
    // test fail instead of passing unnoticed.
    bool newEditable = false, storedEditable = true;
    inList([&](TfrmTicketSelection &list) {
        list.Actions()->update();
        ASSERT_TRUE(list.actAdd->isEnabled());
        // Queued inside the list's handler and before the click on Add, because the warning window
        // opens on top of the list.
        onWarning([&](TfrmMinorWarning &w) {
            newEditable = w.pnlEdit->isEnabled() && w.actSaveAndExit->isEnabled();
            EXPECT_EQ(w.edtViolationNo->text(), QStringLiteral("TCK002"));
            EXPECT_EQ(w.btnClose->text(), QStringLiteral("&Cancel"));
            // Typed in small letters on purpose: the stored location is expected as "YARD".
            QTest::keyClicks(w.edtLocation, QStringLiteral("yard"));
            w.btnSaveAndExit->click();
        });
        list.btnAdd->click();
        // View works on the dataset's current row, so the row is moved to the older TCK001 after
        // the new warning was added.
        ASSERT_TRUE(module().qryHMTickets->locate(QStringLiteral("TICKETNO"), QStringLiteral("TCK001")));
        onWarning([&](TfrmMinorWarning &w) {
            storedEditable = w.actEdit->isEnabled() || w.pnlEdit->isEnabled();
            EXPECT_EQ(w.btnClose->text(), QStringLiteral("&Close"));
            w.btnClose->click();
        });
        list.btnView->click();
        list.btnClose->click();
    });
    EXPECT_TRUE(newEditable);
    EXPECT_FALSE(storedEditable);
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("TCK001"), QStringLiteral("TCK002")}));
    EXPECT_EQ(text(QStringLiteral("SELECT LOCATION FROM HMTICKET WHERE TICKETNO = 'TCK002'")), QStringLiteral("YARD"));
    EXPECT_EQ(logRows(QStringLiteral("Add Ticket Record"), QStringLiteral("TCK002")), 1);
    EXPECT_EQ(logRows(QStringLiteral("View/Edit Ticket Record"), QStringLiteral("TCK001")), 1);
    EXPECT_EQ(m_prompt.texts(), QStringList()) << "an unchanged warning closes without a question";
}

// A changed warning asks before it closes, whether by "&Close", Escape or
// the window's close box, and is saved or dropped as answered.
TEST_F(MinorWarnings, ClosingAChangedWarningAsks)
{
    warning(1, QStringLiteral("T-1"));
    openLists();
    // The enumerators are scoped, so Way::Button does not clash with plat::Button, which the
    // answers below use.
    enum class Way { Button, Escape, CloseBox };
    struct Case {
        Way way;
        Button answer;
        const char *stored;
        const char *note;
    };
    // The cases cross the ways of closing with the two answers. Yes must store the new text with
    // the save note; No must leave the old text with the cancel note. The close box is tried with
    // both.
    for (const Case &c : {Case{Way::Button, Button::Yes, "Fight in line", "Close/Save changes (Minor Infraction Warning)"},
                          Case{Way::Escape, Button::No, "Loud after lights out", "Cancel (Minor Infraction Warning)"},
                          Case{Way::CloseBox, Button::Yes, "Fight in line", "Close/Save changes (Minor Infraction Warning)"},
                          Case{Way::CloseBox, Button::No, "Loud after lights out", "Cancel (Minor Infraction Warning)"}}) {
        // Each pass starts from the old text and an empty log; otherwise an earlier Yes would
        // still show in the text, and the log counts of 1 would add up over the passes.
        exec(QStringLiteral("UPDATE HMTICKET SET COMMENTS = 'Loud after lights out'"));
        exec(QStringLiteral("DELETE FROM JAILTRANSLOG"));
        // The UPDATE went past the module's dataset, which has to be read again before the window
        // shows it.
        RefreshDataSet(*module().qryHMTickets);
        m_prompt.clear();
        // The answer is set before the window opens, since the question comes up while the handler
        // is still running.
        m_prompt.answerButton(c.answer);
        bool closed = false;
        onWarning([&](TfrmMinorWarning &w) {
            w.btnEdit->click();
            w.mmoRemarks->setPlainText(QStringLiteral("Fight in line"));
            switch (c.way) {
            case Way::Button:
                w.btnClose->click();
                break;
            case Way::Escape: {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // Sent straight to the window, so the test does not depend on which field has the
                // focus.
                QApplication::sendEvent(&w, &press);
                break;
            }
            case Way::CloseBox:
                w.close();
                break;
            }
            // Read inside the handler, while the window is certain to exist.
            closed = !w.isVisible();
        });
        // The result is 3 for both answers, so it does not tell a saved warning from a dropped
        // one; the text and the log below do.
        EXPECT_EQ(ViewTickets(), 3);
        EXPECT_TRUE(closed) << int(c.way);
        ASSERT_EQ(m_prompt.texts().size(), 1) << int(c.way);
        // The question breaks its line where the warning's own text does.
        EXPECT_EQ(m_prompt.texts().first(), QStringLiteral("Their are unsaved changes on this Infraction. Do you want to \r\nsave them now?"));
        EXPECT_EQ(text(QStringLiteral("SELECT COMMENTS FROM HMTICKET")), QLatin1String(c.stored)) << int(c.way);
        EXPECT_EQ(logRows(QLatin1String(c.note)), 1) << int(c.way);
        EXPECT_EQ(logRows(QStringLiteral("Edit (Minor Infraction Warning)")), 1);
    }
}

// The caption names the inmate and the booking: the window is wide enough for
// a title bar to show it whole, as far as the screen allows.
TEST_F(MinorWarnings, TheCaptionShowsWholeInTheTitleBar)
{
    warning(1, QStringLiteral("T-1"));
    openLists();
    int width = 0, needed = 0, available = 0;
    QString caption;
    onWarning([&](TfrmMinorWarning &w) {
        caption = w.windowTitle();
        width = w.width();
        // Measured inside the handler because the width needed depends on the live window and its
        // caption.
        needed = plat::titleBarWidth(w, caption);
        available = w.screen()->availableGeometry().width();
        w.close();
    });
    EXPECT_EQ(ViewTickets(), 3);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Minor Infraction Warning For Inmate: ["))) << caption.toStdString();
    // Guards the next check: a caption that fitted into 560 would let it pass without the window
    // having been widened.
    EXPECT_GT(needed, 560) << "the caption is wider than the window was";
    // The smaller value counts: a caption needing 900 on a screen offering 800 asks for a window
    // of at least 800, not 900.
    EXPECT_GE(width, std::min(needed, available)) << caption.toStdString();
}

// Deleting asks nothing: the row is logged and goes. An empty list says so.
TEST_F(MinorWarnings, DeletingAsksNothing)
{
    warning(1, QStringLiteral("T-1"));
    openLists();
    inList([&](TfrmTicketSelection &list) {
        list.btnDelete->click();
        // Checked between the two deletes, since the second one, on the emptied list, does add a
        // message.
        EXPECT_EQ(m_prompt.texts(), QStringList());
        list.btnDelete->click();
        list.btnView->click();
        list.btnClose->click();
    });
    EXPECT_EQ(numbers(), QStringList());
    EXPECT_EQ(logRows(QStringLiteral("Delete Ticket Record"), QStringLiteral("TCK001")), 1);
    // The order matters: the second Delete speaks first, then View, and both leave the list open
    // until Close is clicked.
    EXPECT_EQ(m_prompt.texts(), (QStringList{TMinorWarningRules::kNoRecordsToDelete, TMinorWarningRules::kNoRecordsToView}));
}

// The blank form prints on its slip with the site's institutions and the
// statement; a current booking's warning goes to signing under key "14",
// a released booking's prints unsigned.
TEST_F(MinorWarnings, PrintsTheFormsSignedOnlyForACurrentBooking)
{
    // The institutions come from the shared settings, so they are written before the form prints,
    // and the blank form must show both names.
    m_shared->WriteStringValue(QStringLiteral("JailIncident"), QStringLiteral("WarningInstitution1"), QStringLiteral("MAIN"));
    m_shared->WriteStringValue(QStringLiteral("JailIncident"), QStringLiteral("WarningInstitution2"), QStringLiteral("ANNEX"));
    signatures(QStringLiteral("14"));
    warning(1, QStringLiteral("T-1"));
    openLists();
    onWarning([](TfrmMinorWarning &w) {
        w.mniBlankForm->trigger();
        w.mniReport->trigger();
        w.btnClose->click();
    });
    ViewTickets();
    // Only the blank form is in the printed list; the completed warning of the same window went to
    // signing and is found in m_signed.
    ASSERT_EQ(m_printed.size(), 1);
    // simplified() turns line breaks and runs of blanks into single blanks, so the phrases are
    // found however the layout wraps them.
    const QString blank = textOf(m_printed.first()).simplified();
    for (const char *expected : {"Harbor County Sheriff", "MINOR INFRACTION WARNING", "PRINT ALL INFORMATION", "MAIN", "ANNEX",
                                 "INMATE'S NAME(LAST,FIRST,M.I.)", "Rule 6-3", "Failure to sign this warning will result in a Disciplinary Report.",
                                 "ISSUING OFFICER'S SIGNATURE AND I.D. #"})
        EXPECT_TRUE(blank.contains(QLatin1String(expected))) << expected << "\n" << blank.toStdString();
    const QSizeF page = m_documents.front().pages.front().size;
    EXPECT_NEAR(page.width(), 114.3, 0.01);
    EXPECT_NEAR(page.height(), 215.9, 0.01);
    EXPECT_TRUE(m_calls.contains(QStringLiteral("RunBuiltInReport|Jail Signature Reports|14|B24-0001"))) << m_calls.join(u'\n').toStdString();
    ASSERT_EQ(m_signed.size(), 1);
    const QString completed = textOf(m_signed.first()).simplified();
    for (const char *expected : {"ADAMS, JOHN", "TCK001", "DAYROOM", "Loud after lights out", "Rule 6-3", "INMATE'S SIGNATURE"})
        EXPECT_TRUE(completed.contains(QLatin1String(expected))) << expected << "\n" << completed.toStdString();

    showReleased();
    // Without this the signing call of the current booking would still be listed and the check for
    // its absence would fail.
    m_calls.clear();
    onWarning([](TfrmMinorWarning &w) {
        w.mniReport->trigger();
        w.btnClose->click();
    });
    ViewTickets();
    EXPECT_FALSE(m_calls.join(u' ').contains(QStringLiteral("RunBuiltInReport")));
    // The count rises from 1 to 2: the same report command now prints instead of going to signing.
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_TRUE(textOf(m_printed.last()).contains(QStringLiteral("Loud after lights out")));
}

// The event frame's button opens the list and counts the warnings after it.
TEST_F(MinorWarnings, TheEventFrameOpensTheListAndCountsAfterwards)
{
    // The details window gets its event frame from this shared hook, so it is set before
    // ViewDetails and put back to its default afterwards, lest it carry over into other tests.
    DetailLegalFrames().CreateEventFrame = CreateEventFrame;
    warning(1, QStringLiteral("T-1"));
    QString caption;
    uitest::onModal([&](QWidget *dialog) {
        auto *frame = dialog->findChild<TfraEvents *>();
        ASSERT_NE(frame, nullptr);
        frame->Actions()->update();
        EXPECT_EQ(frame->bbViewOrPrintTickets->text(), QStringLiteral("[1] Infraction &Warnings"));
        EXPECT_TRUE(frame->bbViewOrPrintTickets->isEnabled());
        EXPECT_TRUE(frame->bbDisciplinaryForms->isEnabled());
        // The second of three nested handlers: details window, list, warning window. Each is
        // queued just before the click that opens its window.
        uitest::onModal([](QWidget *shown) {
            auto *list = qobject_cast<TfrmTicketSelection *>(shown);
            ASSERT_NE(list, nullptr) << "no warnings list";
            list->Actions()->update();
            // Saves the new warning with nothing typed in; this is the row that takes the count
            // from 1 to 2.
            onWarning([](TfrmMinorWarning &w) { w.btnSaveAndExit->click(); });
            list->btnAdd->click();
            list->btnClose->click();
        });
        frame->bbViewOrPrintTickets->click();
        // The click returns only after the list has closed, so the caption already has the new
        // count; it is copied before the frame's window closes.
        caption = frame->bbViewOrPrintTickets->text();
        frame->bbEXIT->click();
    });
    ViewDetails(tabEvents, false);
    DetailLegalFrames() = TDetailLegalFrames();
    EXPECT_EQ(caption, QStringLiteral("[2] Infraction &Warnings"));
    EXPECT_EQ(logRows(QStringLiteral("View Infraction Warnings")), 1);
}
