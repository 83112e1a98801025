/*
 * Drives the disciplinary list and its report window through their own buttons and actions, then
 * checks the stored HMDISPLN rows, the log, the prompts and the printed pages. The windows are
 * modal, so a handler is registered with onModal before the call or click that opens its window,
 * and handlers nest in the order the windows open. A handler must close its window for the opening
 * call to return. What a handler sees is copied into local variables, because the window is no
 * longer there to ask when the checks after it run.
 */
#include "legal/events/DisciplinaryRules.h"
#include "legal/events/faEvents.h"
#include "legal/events/fmHMDISPLN.h"
#include "legal/events/fmHMDISPLNedit.h"
#include "platform/ui/ActionList.h"
#include "recordview/detail/fmDetails.h"
#include "tests/legal/EventFormsSite.h"
#include "tests/platform/TimeEditorDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using legaltest::EventFormsSite;
using plat::Button;

// Adds to the event site a way to store a report directly, to read one back by its key, and to act
// inside the list and the report window.
class DisciplinaryReports : public EventFormsSite {
protected:
    // A stored report of the event (the database numbers it).
    void report(const QString &key, const QString &facts = QStringLiteral("Refused to return to his cell."))
    {
        // DISPLNNO is left out of the columns so that the numbering has to come from the database.
        // The row belongs to booking B24-0001 and is linked to event EV-1; just the facts and the
        // key vary between tests.
        exec(QStringLiteral("INSERT INTO HMDISPLN (BOOKNO, VORNID, EVENTNO, MNINO, INMATE_NAME, STMT_OF_FACTS, LINKEVENT_UNIQUEKEY, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'EVN0001', 'P1', 'ADAMS, JOHN', :F, 'EV-1', :K)"),
             {{QStringLiteral("F"), facts}, {QStringLiteral("K"), key}});
    }
    // The field name is put into the SQL text because a column name cannot be bound as a
    // parameter, so callers pass fixed column names. The value comes back as text, which is why
    // ticked answers are compared with "1" and "0".
    QString column(const QString &field, const QString &key)
    {
        return text(QStringLiteral("SELECT %1 FROM HMDISPLN WHERE UNIQUEKEY = :K").arg(field), {{QStringLiteral("K"), key}});
    }
    // Opens the disciplinary list, runs act on it and returns what ViewDisciplinaryForms returned.
    // The handler is registered first because that call does not come back until the list is
    // closed, so act has to end by closing it. Callers may capture their locals by reference,
    // since these outlive the call.
    int inList(const std::function<void(TfrmHMDISPLN &)> &act)
    {
        uitest::onModal([act](QWidget *dialog) {
            auto *list = qobject_cast<TfrmHMDISPLN *>(dialog);
            ASSERT_NE(list, nullptr) << "no disciplinary list";
            // The actions are updated before act runs, so that the enabled states it checks and
            // the buttons it clicks reflect the current rights and rows.
            list->Actions()->update();
            act(*list);
        });
        return ViewDisciplinaryForms();
    }
    // Only registers what to do with the next report window; the caller opens it afterwards with
    // Add or View. The handler holds its own copy of act, because this function has returned by
    // the time the window appears.
    static void onReport(const std::function<void(TfrmHMDISPLNedit &)> &act)
    {
        uitest::onModal([act](QWidget *dialog) {
            auto *window = qobject_cast<TfrmHMDISPLNedit *>(dialog);
            ASSERT_NE(window, nullptr) << "no report window";
            window->Actions()->update();
            act(*window);
        });
    }
    // Clicks the box as a user would, so the window's click handling runs too. A click toggles:
    // ticking a field that is already ticked clears it.
    static void tick(TfrmHMDISPLNedit &w, const char *field)
    {
        auto *box = qobject_cast<QCheckBox *>(w.Editor(QLatin1String(field)));
        ASSERT_NE(box, nullptr) << field;
        box->click();
    }
};

// The database gives every report of a booking the next "DSP" number as it
// is stored, whichever workstation stores it; a number given by hand is kept.
TEST_F(DisciplinaryReports, TheDatabaseNumbersReportsPerBooking)
{
    // For booking B24-0001, D-1 takes DSP0001, D-2 from the other session DSP0002 and D-5 DSP0003.
    // D-4 keeps DR0007 and uses up no number in between. D-3 belongs to B24-0002 and starts again
    // at DSP0001.
    report(QStringLiteral("D-1"));
    // A second session stands for another workstation, which shows that the numbering does not
    // depend on anything held by the first one.
    std::shared_ptr<plat::Session> other = m_access.site.newWorkstation();
    other->exec(QStringLiteral("INSERT INTO HMDISPLN (BOOKNO, EVENTNO, UNIQUEKEY) VALUES ('B24-0001', 'EVN0001', 'D-2')"));
    exec(QStringLiteral("INSERT INTO HMDISPLN (BOOKNO, EVENTNO, UNIQUEKEY) VALUES ('B24-0002', 'EVN0001', 'D-3')"));
    exec(QStringLiteral("INSERT INTO HMDISPLN (BOOKNO, EVENTNO, DISPLNNO, UNIQUEKEY) VALUES ('B24-0001', 'EVN0001', 'DR0007', 'D-4')"));
    // This report takes sequence 3, the one that D-6 below tries to store again for the same
    // booking and is refused.
    report(QStringLiteral("D-5"));
    for (const auto &[key, number] : {std::pair{"D-1", "DSP0001"}, {"D-2", "DSP0002"}, {"D-3", "DSP0001"}, {"D-4", "DR0007"}, {"D-5", "DSP0003"}})
        EXPECT_EQ(column(QStringLiteral("DISPLNNO"), QLatin1String(key)), QLatin1String(number)) << key;
    // Two reports of a booking never share a sequence.
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO HMDISPLN (BOOKNO, EVENTNO, DISPLNNO, DISPLNInt, UNIQUEKEY) "
                                     "VALUES ('B24-0001', 'EVN0001', 'DSP0003', 3, 'D-6')")),
                 plat::DbError);
}

// Add stores the report at once, with the incident's day and time typed and
// the booking's identity; Cancel keeps it. Items 3 and 6 show the site's
// wording, or only their number; their answers are stored, and Yes and No
// together are accepted.
TEST_F(DisciplinaryReports, AddStoresTheReportAtOnce)
{
    // Wording is set for question 3 alone, and before the window opens. Question 6 is left without
    // any, so its label is expected to be the number and the spacing.
    m_shared->WriteStringValue(QStringLiteral("JailIncident"), QStringLiteral("DisciplinaryCheckListQuestion3"),
                               QStringLiteral("Was the hearing held within five days?"));
    QString caption, item3, item6;
    // The report window is opened twice: Add creates the row and Cancel leaves it, then View opens
    // that same row to fill it in and save it.
    inList([&](TfrmHMDISPLN &list) {
        ASSERT_TRUE(list.actAdd->isEnabled());
        onReport([&](TfrmHMDISPLNedit &w) {
            caption = w.windowTitle();
            item3 = w.lblQuestion3->text();
            item6 = w.lblQuestion6->text();
            // This tick has to be lost with Cancel. Had it been stored, the second visit's click
            // on the same box would clear it, and the check for "1" below would fail.
            tick(w, "HEARING_WITHIN5");
            w.actCancel->trigger();
        });
        list.btnAdd->click();
        onReport([&](TfrmHMDISPLNedit &w) {
            // Both boxes of MEMBER_COMM_INVOLVED are ticked on purpose, while the other two
            // questions get one answer each, so that the checks below can tell stored ticks from
            // untouched boxes.
            for (const char *field : {"HEARING_WITHIN5", "INVESTIGATE_WITHIN24HRS_NO", "MEMBER_COMM_INVOLVED", "MEMBER_COMM_INVOLVED_NO"})
                tick(w, field);
            w.mmoStatementOfFacts->setPlainText(QStringLiteral("Threw his tray."));
            w.actSaveAndExit->trigger();
        });
        list.btnView->click();
        list.btnClose->click();
    });
    // The caption was read during the first visit, before anything was saved by hand. It can show
    // DSP0001 only if the row was already stored and numbered when the window opened.
    EXPECT_EQ(caption, QStringLiteral("Disciplinary Report # [DSP0001] / Inmate: [ADAMS, JOHN] Book No # [B24-0001 ]"));
    EXPECT_EQ(item3, QStringLiteral("3.        Was the hearing held within five days?"));
    EXPECT_EQ(item6, QStringLiteral("6.        "));
    // The query has no condition, so it depends on there being a single report; the next check
    // confirms that.
    const QString key = text(QStringLiteral("SELECT UNIQUEKEY FROM HMDISPLN"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMDISPLN")), 1);
    // The event's moment is split over two columns: the day is stored at midnight, and the time on
    // the fixed day that timeOnlyDay gives for values without a date.
    EXPECT_EQ(scalar(QStringLiteral("SELECT INCIDENT_DATE FROM HMDISPLN")).toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT INCIDENT_TIME FROM HMDISPLN")).toDateTime(), QDateTime(plat::Values::timeOnlyDay(), QTime(10, 0)));
    // Untouched boxes are expected as "0", so HEARING_WITHIN5_NO and INVESTIGATE_WITHIN24HRS are
    // checked along with the ticked ones.
    for (const auto &[field, value] : {std::pair{"INMATE_NAME", "ADAMS, JOHN"}, {"MNINO", "P1"}, {"EVENTNO", "EVN0001"},
                                       {"LINKEVENT_UNIQUEKEY", "EV-1"}, {"STMT_OF_FACTS", "Threw his tray."}, {"HEARING_WITHIN5", "1"},
                                       {"HEARING_WITHIN5_NO", "0"}, {"INVESTIGATE_WITHIN24HRS", "0"}, {"INVESTIGATE_WITHIN24HRS_NO", "1"},
                                       {"MEMBER_COMM_INVOLVED", "1"}, {"MEMBER_COMM_INVOLVED_NO", "1"}})
        EXPECT_EQ(column(QLatin1String(field), key), QLatin1String(value)) << field;
    EXPECT_EQ(logRows(QStringLiteral("Add Disciplinary Record"), QStringLiteral("DSP0001")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Cancel (Disciplinary Report)")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Save and Exit (Disciplinary Report)"), QStringLiteral("DSP0001")), 1);
}

// Without the add rights a report opens read-only, and the list neither
// adds, deletes nor prints; printing from the report itself stays. Print
// Completed stores an unchanged row first.
TEST_F(DisciplinaryReports, WithoutTheAddRightsAReportIsReadOnly)
{
    // One set of rights and states with the answer CanChange must give for it.
    struct Case {
        const char *hm, *insid;
        bool released, viewOnly, change;
    };
    // The first case is the one that allows changes. Each of the others differs from it in a
    // single field, so each condition is shown to be enough to forbid them by itself.
    for (const Case &c : {Case{"FA", "FA", false, false, true}, Case{"FA", "LA", false, false, false}, Case{"LA", "FA", false, false, false},
                          Case{"FA", "FA", true, false, false}, Case{"FA", "FA", false, true, false}}) {
        TWarningState s;
        s.HMAccessLevel = QLatin1String(c.hm);
        s.INSIDAccessLevel = QLatin1String(c.insid);
        s.IsRelease = c.released;
        s.ViewMode = c.viewOnly;
        EXPECT_EQ(TDisciplinaryRules::CanChange(s), c.change) << c.hm << c.insid << c.released << c.viewOnly;
    }

    report(QStringLiteral("D-1"));
    openLists();
    // The level is lowered before the list opens, so the list and the report window both work
    // under the reduced rights from the start.
    module().xsHMINSIDAccessLevel = QStringLiteral("LA");
    // Starts as false so that the test also fails when the report window never opens.
    bool readOnly = false;
    inList([&](TfrmHMDISPLN &list) {
        for (QAction *a : {list.actAdd, list.actDelete, list.actPrintReport, list.actPrintBlank}) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        EXPECT_TRUE(list.actView->isEnabled());
        onReport([&](TfrmHMDISPLNedit &w) {
            // All parts must hold together: the window's own state, the text field, a tick box,
            // the charges button and the save action. One that stayed open to changes makes the
            // whole result false.
            readOnly = w.ReadOnly() && w.mmoStatementOfFacts->isReadOnly() && !w.Editor(QStringLiteral("HEARING_WITHIN5"))->isEnabled() &&
                       !w.btnCharges->isEnabled() && !w.actSaveSoFar->isEnabled();
            EXPECT_TRUE(w.actPrintCompleted->isEnabled());
            w.actPrintCompleted->trigger();
            w.actCancel->trigger();
        });
        list.btnView->click();
        list.btnClose->click();
    });
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(logRows(QStringLiteral("Print Completed Form (Disciplinary Report)"), QStringLiteral("DSP0001")), 1);
    // The count is asserted because first() below must not be called on an empty list.
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(textOf(m_printed.first()).contains(QStringLiteral("Refused to return to his cell."))) << textOf(m_printed.first()).toStdString();
    EXPECT_EQ(column(QStringLiteral("STMT_OF_FACTS"), QStringLiteral("D-1")), QStringLiteral("Refused to return to his cell."));
}

// The close box of a changed report asks; Yes stores it, No drops it.
// Deleting asks too, and only Yes deletes.
TEST_F(DisciplinaryReports, TheCloseBoxAsksAndDeletingConfirms)
{
    report(QStringLiteral("D-1"));
    openLists();
    // No comes before Yes because both rounds work on the same row. No has to leave the original
    // facts in place; after a Yes they would already be overwritten and the expectation for No
    // could not hold.
    for (const auto &[answer, stored] : {std::pair{Button::No, "Refused to return to his cell."}, {Button::Yes, "Spat at an officer."}}) {
        // Clearing the prompt drops the texts of the round before, so the count of one below
        // covers this round's question alone.
        m_prompt.clear();
        m_prompt.answerButton(answer);
        inList([&](TfrmHMDISPLN &list) {
            onReport([](TfrmHMDISPLNedit &w) {
                w.mmoStatementOfFacts->setPlainText(QStringLiteral("Spat at an officer."));
                // Closing the window directly, without the Cancel or Save action, is what brings
                // up the question about the unsaved facts.
                w.close();
            });
            list.btnView->click();
            list.btnClose->click();
        });
        EXPECT_EQ(m_prompt.texts().size(), 1);
        EXPECT_EQ(column(QStringLiteral("STMT_OF_FACTS"), QStringLiteral("D-1")), QLatin1String(stored));
        openLists();
    }

    m_prompt.clear();
    // Two answers are queued for three clicks. The first click is answered No and keeps the
    // report, the second Yes and deletes it, and the third finds an empty list and brings up the
    // kNoReportsToDelete text in place of the question.
    m_prompt.answerButton(Button::No).answerButton(Button::Yes);
    inList([&](TfrmHMDISPLN &list) {
        list.btnDelete->click();
        list.btnDelete->click();
        list.btnDelete->click();
        list.btnClose->click();
    });
    EXPECT_EQ(m_prompt.texts(), (QStringList{TDisciplinaryRules::kDeleteQuestion, TDisciplinaryRules::kDeleteQuestion,
                                             TDisciplinaryRules::kNoReportsToDelete}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMDISPLN")), 0);
    // One log row for three clicks: the refused deletion and the one without a report leave no
    // entry under this action.
    EXPECT_EQ(logRows(QStringLiteral("Delete Disciplinary Record"), QStringLiteral("DSP0001")), 1);
}

// From the event's detail window: its disciplinary button opens the list.
TEST_F(DisciplinaryReports, TheEventFrameOpensTheReports)
{
    // The detail window gets its event frame through this shared hook, so it is set before
    // ViewDetails and put back to its default afterwards to keep it from reaching other tests.
    DetailLegalFrames().CreateEventFrame = CreateEventFrame;
    report(QStringLiteral("D-1"));
    bool shown = false;
    // Three modal windows are nested here: the detail window, the list and the report. Each inner
    // handler is registered just before the click that opens its window, and the windows are
    // closed from the inside out.
    uitest::onModal([&](QWidget *dialog) {
        // The frame is a child inside the detail window and not the dialog itself, so it is
        // searched for instead of cast.
        auto *frame = dialog->findChild<TfraEvents *>();
        ASSERT_NE(frame, nullptr);
        frame->Actions()->update();
        uitest::onModal([&](QWidget *listShown) {
            auto *list = qobject_cast<TfrmHMDISPLN *>(listShown);
            ASSERT_NE(list, nullptr) << "no disciplinary list";
            onReport([&](TfrmHMDISPLNedit &w) {
                shown = true;
                // A picture of the form, scrolled a third of the way down, is saved only when the
                // environment variable names a file; an ordinary run skips this.
                if (const QString shot = qEnvironmentVariable("PARLANE_DISCIPLINARY_SCREENSHOT"); !shot.isEmpty()) {
                    w.sbxForm->verticalScrollBar()->setValue(w.sbxForm->verticalScrollBar()->maximum() / 3);
                    w.grab().save(shot);
                }
                w.actCancel->trigger();
            });
            list->btnView->click();
            list->btnClose->click();
        });
        // The click returns once the list has been closed, and only then is the detail window left
        // through its exit button.
        frame->bbDisciplinaryForms->click();
        frame->bbEXIT->click();
    });
    ViewDetails(tabEvents, false);
    DetailLegalFrames() = TDetailLegalFrames();
    EXPECT_TRUE(shown);
    EXPECT_EQ(logRows(QStringLiteral("View Disciplinary Forms")), 1);
}

// Every time editor of the report (the incident's, the delivery's, the
// signatures') stores exactly the time typed, typed over the time it held.
TEST_F(DisciplinaryReports, EveryTimeEditorStoresTheTimeTyped)
{
    // One row serves all typed forms, so from the second form on each time is typed over the one
    // saved in the round before.
    report(QStringLiteral("D-1"));
    QStringList fields;
    for (const auto &[typed, time] : uitest::typedTimeForms()) {
        SCOPED_TRACE(typed.toStdString());
        openLists();
        inList([&](TfrmHMDISPLN &list) {
            onReport([&](TfrmHMDISPLNedit &w) {
                // The list lives outside the loop so that it can be read after the window closes.
                // It is emptied here to hold the fields of the current round alone.
                fields.clear();
                for (const uitest::BoundTimeEditor &e : uitest::boundTimeEditors(&w)) {
                    // Editors that cannot be typed into are left out of the list too, so no stored
                    // time is expected for them.
                    if (e.edit->isReadOnly()) continue;
                    uitest::typeTime(e.edit, typed);
                    fields << e.field;
                }
                // Triggering a disabled action does nothing, so the actions are updated after the
                // typing and before the save.
                w.Actions()->update();
                w.actSaveAndExit->trigger();
            });
            list.btnView->click();
            list.btnClose->click();
        });
        // Makes sure that the editors were really found. With an empty list the loop below would
        // check nothing and the test would pass.
        EXPECT_TRUE(fields.contains(QStringLiteral("INCIDENT_TIME"), Qt::CaseInsensitive)) << fields.join(u',').toStdString();
        // The stored value is converted to a date and time first, then compared with the typed
        // time on the timeOnlyDay date, so a wrong day part fails as well as a wrong time.
        for (const QString &field : fields)
            EXPECT_EQ(plat::Values::fromDb(scalar(QStringLiteral("SELECT %1 FROM HMDISPLN WHERE UNIQUEKEY = 'D-1'").arg(field)),
                                           plat::DataType::DateTime)
                          .toDateTime(),
                      QDateTime(plat::Values::timeOnlyDay(), time))
                << field.toStdString();
    }
}
