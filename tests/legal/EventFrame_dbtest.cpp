/*
 * Opens the event frame inside the modal detail window against a seeded test database, presses its
 * buttons and keys, and then reads the prompts, the action log and the tables to see what was
 * really done. A few tests skip the window and call the rule and link classes behind the frame
 * directly with plain state values. The dataset module, the prompt recorder and the hook objects
 * are shared between a test and the window it opens, so rights, query contents and prompt answers
 * have to be set before the step that uses them. Work on the frame runs in a callback registered
 * before the window opens, and each callback ends by leaving that window. Lists and flags filled
 * in the callback are mostly compared after the window has closed.
 */
#include "foundation/utWindowLeave.h"
#include "foundation/QvDataSetLib.h"
#include "legal/events/EventLinks.h"
#include "legal/events/EventPersons.h"
#include "legal/events/faEvents.h"
#include "legal/events/fmEvnPersonsSelec.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/report/Page.h"
#include "recordview/detail/fmDetails.h"
#include "reports/ReportScreen.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "tests/legal/LegalSite.h"
#include "tests/support/PdfText.h"
#include "tests/support/TextFits.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using legaltest::LegalSite;
using plat::Button;

// Fixture holding booking B24-0001 with its event EV-1 open and a user who may edit it fully.
// Tests that need less lower one level or switch the user afterwards, so the starting point has to
// keep both access levels at "FA".
class EventFrame : public LegalSite {
protected:
    // The base set-up runs first because everything here needs its database and module. The
    // movement row gives the location list its "Recreation Yard" entry; its key MV-YARD is what
    // the save test later expects in FK_CFGMOVE. The frame factory is registered before a window
    // can open, since inFrame looks for the frame it creates.
    void SetUp() override
    {
        LegalSite::SetUp();
        exec(QStringLiteral("INSERT INTO CFGMOVE (MOVEMENT, DESCRIPT, IsMovement, UNIQUEKEY) VALUES ('YARD', 'Recreation Yard', 0, 'MV-YARD')"));
        DetailLegalFrames().CreateEventFrame = CreateEventFrame;
        TdtmHoldmark &m = module();
        m.xsHMAccessLevel = QStringLiteral("FA");
        m.xsHMINSIDAccessLevel = QStringLiteral("FA");
        ReopenAllWithParam({m.qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    }
    // The frame hooks are reached through a global accessor, so they are put back to a
    // default-constructed set before the base takes its part down. Hooks a test adds to this set
    // go with them.
    void TearDown() override
    {
        DetailLegalFrames() = TDetailLegalFrames();
        LegalSite::TearDown();
    }
    // Shows the event in the detail window, runs `act` on its frame; answers the window's result.
    int inFrame(const std::function<void(TfraEvents &)> &act)
    {
        // The callback is registered before ViewDetails because that call returns only with the
        // window's result; code after it runs when the window is gone. A failing ASSERT inside act
        // leaves only the lambda, so the test body still continues with its own checks.
        uitest::onModal([act](QWidget *dialog) {
            auto *frame = dialog->findChild<TfraEvents *>();
            ASSERT_NE(frame, nullptr) << "no event frame";
            // Enabled states and captions are brought up to date by hand before act reads them.
            // Acts that change the event and then look at an action repeat this call for the same
            // reason.
            frame->Actions()->update();
            act(*frame);
        });
        // The tests expect 3 whether the window was left by bbEXIT, by Save And Exit or by Escape.
        // The result therefore cannot tell a saved event from a dropped one; that has to be read
        // from the tables or the log.
        return ViewDetails(tabEvents, false);
    }
    int logRows(const char *note)
    {
        // Counts over the whole log table by exact note text, not per window or per booking. A
        // test that opens the window several times sees the sum, as the print test does when it
        // expects 2.
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), QLatin1String(note)}});
    }
    // Delivers one key press straight to the widget, whether or not it has the focus, and returns
    // after it was handled. The event carries a key code and no text, so a handler has to go by
    // the code. Because sendEvent takes no ownership, the event may live on the stack.
    static void key(QWidget *to, int code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    }
};

// Full editing needs both levels "FA", a current booking and a record that
// is not view only; anything less leaves the frame read-only.
TEST_F(EventFrame, FullEditingNeedsBothLevelsAndACurrentBooking)
{
    struct Case {
        const char *hm, *insid;
        bool released, viewOnly, full;
    };
    // The first row meets all four conditions and each later row breaks exactly one of them:
    // incident level, booking level, released booking, view-only record. A rule that forgot one
    // condition would thus fail on one identifiable row.
    for (const Case &c : {Case{"FA", "FA", false, false, true}, Case{"FA", "LA", false, false, false}, Case{"LA", "FA", false, false, false},
                          Case{"FA", "FA", true, false, false}, Case{"FA", "FA", false, true, false}}) {
        TEventFrameState s;
        s.HMAccessLevel = QLatin1String(c.hm);
        s.INSIDAccessLevel = QLatin1String(c.insid);
        s.IsRelease = c.released;
        s.ViewMode = c.viewOnly;
        EXPECT_EQ(TEventRecordRules::FullEditing(s), c.full) << c.hm << '/' << c.insid << ' ' << c.released << c.viewOnly;
    }
    // The location list's entry, else the old typed one, counts as a location.
    TEventMinimalInfo info{QStringLiteral("06/13/2024"), QStringLiteral("E100"), QStringLiteral("PAT OFFICER"), QString(), QStringLiteral("YARD")};
    // The last two members are the list's location and the old typed one. Here the first is empty
    // and the second is "YARD", which is enough; with both empty the information is incomplete,
    // and a list entry alone completes it again.
    EXPECT_TRUE(TEventRecordRules::HasMinimalInfo(info));
    info.OldLocation.clear();
    EXPECT_FALSE(TEventRecordRules::HasMinimalInfo(info));
    info.Location = QStringLiteral("Recreation Yard");
    EXPECT_TRUE(TEventRecordRules::HasMinimalInfo(info));
    // A location and an officer do not make up for a missing date: clearing this one member turns
    // the answer to false.
    info.OccurFromDate.clear();
    EXPECT_FALSE(TEventRecordRules::HasMinimalInfo(info));

    // What is missing is named, in the frame's order; nothing missing, nothing named.
    const struct {
        TEventMinimalInfo info;
        const char *told;
    } missing[] = {
        {{QStringLiteral("06/13/2024"), QStringLiteral("E100"), QStringLiteral("PAT OFFICER"), QString(), QStringLiteral("YARD")},
         "Not all info has been entered."},
        {{QString(), QStringLiteral("E100"), QStringLiteral("PAT OFFICER"), QStringLiteral("Recreation Yard"), QString()},
         "Not all info has been entered.\n\nMissing: Occur From Date."},
        {{QStringLiteral("06/13/2024"), QStringLiteral(" "), QString(), QString(), QString()},
         "Not all info has been entered.\n\nMissing: Report Officer No, Report Officer Name, Location of Incident."},
        {{}, "Not all info has been entered.\n\nMissing: Occur From Date, Report Officer No, Report Officer Name, Location of Incident."},
    };
    // The first row lacks nothing and gets the bare sentence without a "Missing:" part. The third
    // has a single space as officer number and is still told "Report Officer No", so blanks count
    // as empty. Location is named once although two members can supply it.
    for (const auto &m : missing) EXPECT_EQ(TEventRecordRules::NotAllInfoText(m.info), QLatin1String(m.told));
}

// Booking "FA" with incident "LA": the event shows read-only; only Cancel works.
TEST_F(EventFrame, ALimitedIncidentLevelShowsTheEventReadOnly)
{
    // Lowered before the window opens, while the booking level stays "FA". This is the second row
    // of the table of cases above, now seen through the real frame.
    module().xsHMINSIDAccessLevel = QStringLiteral("LA");
    EXPECT_EQ(inFrame([](TfraEvents &f) {
                  EXPECT_FALSE(f.actEdit->isEnabled());
                  EXPECT_FALSE(f.actSaveSoFar->isEnabled());
                  EXPECT_FALSE(f.actSaveAndExit->isEnabled());
                  EXPECT_TRUE(f.actCancel->isEnabled());
                  EXPECT_FALSE(f.grpInfo->isEnabled());
                  EXPECT_FALSE(f.pgUseOfForce->isEnabled());
                  EXPECT_FALSE(f.actAddPerson->isEnabled());
                  // Read-only must not mean empty: the date, the old location and the officer's
                  // name are still loaded from the event.
                  EXPECT_EQ(f.dtpOccurFromDate->value().date(), QDate(2024, 6, 13));
                  EXPECT_EQ(f.edtLocation->text(), QStringLiteral("YARD"));
                  EXPECT_EQ(f.dlsReportOff->currentText(), QStringLiteral("PAT OFFICER"));
                  f.bbEXIT->click();
              }),
              3);
    // Merely opening the window writes no edit row; that row comes from the Edit button, as the
    // save test shows with its count of 1.
    EXPECT_EQ(logRows("Edit Incidents"), 0);
}

// The old typed location is kept for reading only: in an event being edited
// it wears the read-only look and typing into it changes nothing, while the
// location list beside it is the one to use.
TEST_F(EventFrame, TheOldTypedLocationLooksReadOnly)
{
    EXPECT_EQ(inFrame([](TfraEvents &f) {
                  f.bbEdtEvent->click();
                  ASSERT_TRUE(f.grpInfo->isEnabled());
                  // The group is enabled at this point, so the field's own read-only flag is what
                  // stops the typing, not a disabled parent. That is why the group is asserted
                  // first.
                  EXPECT_TRUE(f.edtLocation->isReadOnly());
                  // The read-only look is recognised by the field's Base colour being equal to its
                  // ToolTipBase colour. The memo checked below must differ in the same comparison;
                  // otherwise a palette with two equal roles would let this pass for an ordinary
                  // field.
                  EXPECT_EQ(f.edtLocation->palette().color(QPalette::Base), f.edtLocation->palette().color(QPalette::ToolTipBase));
                  QTest::keyClicks(f.edtLocation, QStringLiteral("GYM"));
                  EXPECT_EQ(f.edtLocation->text(), QStringLiteral("YARD"));
                  EXPECT_NE(f.mmoComments->palette().color(QPalette::Base), f.mmoComments->palette().color(QPalette::ToolTipBase));
                  f.bbEXIT->click();
              }),
              3);
}

// The event's report date and time are stamped, never typed: in an event
// being edited they look read-only, as the occurrence they stand beside
// does not.
TEST_F(EventFrame, TheReportDateAndTimeLookReadOnly)
{
    EXPECT_EQ(inFrame([](TfraEvents &f) {
                  f.bbEdtEvent->click();
                  ASSERT_TRUE(f.grpInfo->isEnabled());
                  const auto infoLook = [](const QWidget *w) { return w->palette().color(QPalette::Base) == w->palette().color(QPalette::ToolTipBase); };
                  for (plat::DateTimeEdit *stamp : {f.dtpReportDate, f.dtpReportTime}) {
                      SCOPED_TRACE(stamp->objectName().toStdString());
                      EXPECT_TRUE(stamp->isReadOnly());
                      EXPECT_TRUE(infoLook(stamp));
                  }
                  // The counter-check for infoLook: the occurrence date is editable, so its two
                  // colours must differ. Without it a palette where both roles match would make
                  // the stamps look right by accident.
                  EXPECT_FALSE(infoLook(f.dtpOccurFromDate));
                  f.bbEXIT->click();
              }),
              3);
}

// On an officer's small screen the reporting officer's and the supervisor's
// names show whole, beside their personnel numbers.
TEST_F(EventFrame, TheOfficersNamesShowWholeOnASmallScreen)
{
    m_access.addEmployee({QStringLiteral("E400"), QStringLiteral("ALEXANDRA"), QStringLiteral("M"), QStringLiteral("JOHNSON"), QString(),
                          QString(), QString(), QString(), QString(), QString(), QString()});
    exec(QStringLiteral("UPDATE HMEVENT SET REPOFFNAME = 'ALEXANDRA M JOHNSON', REPOFFNO = 'E400', SUPOFFNAME = 'SAM SERGEANT', "
                        "SUPOFFNO = 'E300' WHERE EVENTNO = 'EVN0001'"));
    // The event list was opened in SetUp, before the UPDATE went directly to the table. It is read
    // again so that the frame shows the long name and not the row fetched earlier.
    ReopenAllWithParam({module().qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    EXPECT_EQ(inFrame([](TfraEvents &f) {
                  f.window()->resize(testsupport::smallScreenWindow());
                  // Resizing takes effect on the child widgets through events. They are processed
                  // here so that the widths measured below belong to the small window and not to
                  // the former size.
                  QApplication::processEvents();
                  EXPECT_EQ(f.dlsReportOff->currentText(), QStringLiteral("ALEXANDRA M JOHNSON"));
                  EXPECT_EQ(f.dlsSupervisorName->currentText(), QStringLiteral("SAM SERGEANT"));
                  for (QComboBox *c : {f.dlsReportOff, f.dlsSupervisorName})
                      EXPECT_TRUE(testsupport::showsWhole(c)) << c->objectName().toStdString() << ' ' << c->width();
                  for (QLineEdit *e : {f.edtReportOffNo, f.edtSupervisorNo})
                      EXPECT_TRUE(testsupport::showsWhole(e)) << e->objectName().toStdString() << ' ' << e->width();
                  f.bbEXIT->click();
              }),
              3);
}

// "Save And Exit" with an empty occurrence date says so and keeps the window;
// filled, the event is posted with its log row and the window closes.
TEST_F(EventFrame, SaveAndExitNeedsTheMinimalInformation)
{
    bool stayed = false;
    EXPECT_EQ(inFrame([&](TfraEvents &f) {
                  f.bbEdtEvent->click();
                  EXPECT_TRUE(f.grpInfo->isEnabled());
                  EXPECT_EQ(logRows("Edit Incidents"), 1);
                  // An invalid QDateTime is how the editor is emptied. The date is the one thing
                  // removed, so the message checked below names that field and nothing else.
                  f.dtpOccurFromDate->setValue(QDateTime());
                  // Reaching the button by the keyboard saves nothing.
                  f.bbSaveAndExit->setFocus();
                  EXPECT_EQ(logRows("Save and Exit"), 0);
                  f.bbSaveAndExit->click();
                  // Visibility is read right after the refused save, while the callback still
                  // runs. Once ViewDetails has returned the window is closed in either case, so
                  // the check could not be made there.
                  stayed = f.window()->isVisible();
                  EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Not all info has been entered.\n\nMissing: Occur From Date."));
                  EXPECT_EQ(logRows("Save and Exit"), 0);
                  // The stored date is June 13, so June 12 shows in the table only if this save
                  // really wrote the edited value.
                  f.dtpOccurFromDate->setValue(QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
                  f.mmoComments->setPlainText(QStringLiteral("Both inmates separated."));
                  f.dlsIncidentLocation->setCurrentIndex(f.dlsIncidentLocation->findText(QStringLiteral("Recreation Yard")));
                  // Setting the index from code opens no drop-down, so the close-up step is called
                  // by hand, as if the officer had picked the entry. The expected result, key
                  // MV-YARD stored and the typed "YARD" gone, depends on the selection having been
                  // taken over.
                  f.dlsIncidentLocationCloseUp();
                  f.bbSaveAndExit->click();
              }),
              3);
    EXPECT_TRUE(stayed);
    // Save And Exit was clicked twice and logged once, so the refused attempt left no row.
    EXPECT_EQ(logRows("Save and Exit"), 1);
    // The trailing "-" comes from COALESCE and appears only when LOCATION is null; an empty string
    // would leave nothing after the last slash. COALESCE also keeps a null from turning the whole
    // joined text into null.
    EXPECT_EQ(text(QStringLiteral("SELECT COMMENTS || '/' || FK_CFGMOVE || '/' || COALESCE(LOCATION, '-') FROM HMEVENT WHERE UNIQUEKEY = 'EV-1'")),
              QStringLiteral("Both inmates separated./MV-YARD/-"))
        << "a location from the list clears the typed one";
    EXPECT_EQ(scalar(QStringLiteral("SELECT OCCURFROMD FROM HMEVENT WHERE UNIQUEKEY = 'EV-1'")).toDateTime().date(), QDate(2024, 6, 12));
}

// With full editing the saves wait for "&Edit Record": before it there is
// nothing to save; after it both are offered.
TEST_F(EventFrame, TheSavesAreOfferedOnceTheEventIsEdited)
{
    QList<bool> before, after;
    inFrame([&](TfraEvents &f) {
        // The states are collected as a list and compared after the window has closed: both saves
        // off and Edit on. The second reading needs its own update after the Edit click.
        before << f.actSaveSoFar->isEnabled() << f.actSaveAndExit->isEnabled() << f.actEdit->isEnabled();
        f.bbEdtEvent->click();
        f.Actions()->update();
        after << f.actSaveSoFar->isEnabled() << f.actSaveAndExit->isEnabled();
        f.bbEXIT->click();
    });
    EXPECT_EQ(before, (QList<bool>{false, false, true}));
    EXPECT_EQ(after, (QList<bool>{true, true}));
}

// The use-of-force page: each of the seven questions has its comments in a
// group captioned with the question's number.
TEST_F(EventFrame, EachUseOfForceQuestionHasItsCommentsGroup)
{
    QList<std::pair<QString, QString>> groups;
    inFrame([&](TfraEvents &f) {
        const QList<QPlainTextEdit *> memos{f.mmoStaffInjuries, f.mmoInmateInjuries, f.mmoPriorInjuries, f.mmoTreatmentOffered,
                                            f.mmoTreatmentPersonal, f.mmoJustification, f.mmoInterview};
        for (QPlainTextEdit *memo : memos) {
            // A memo placed outside a group box yields an empty title here instead of a null
            // access. The mismatch then shows in the comparison below together with the memo's
            // name.
            auto *group = qobject_cast<QGroupBox *>(memo->parentWidget());
            groups.append({memo->objectName(), group ? group->title() : QString()});
        }
        f.bbEXIT->click();
    });
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("mmoStaffInjuries"), QStringLiteral("Question (1) Comments")},
        {QStringLiteral("mmoInmateInjuries"), QStringLiteral("Question (2) Comments")},
        {QStringLiteral("mmoPriorInjuries"), QStringLiteral("Question (3) Comments")},
        {QStringLiteral("mmoTreatmentOffered"), QStringLiteral("Question (4) Comments")},
        {QStringLiteral("mmoTreatmentPersonal"), QStringLiteral("Question (5) Comments")},
        {QStringLiteral("mmoJustification"), QStringLiteral("Question (6) Comments")},
        {QStringLiteral("mmoInterview"), QStringLiteral("Question (7) Comments")}};
    EXPECT_EQ(groups, expected);
}

// Deleting a person needs HMDELETEEVENTS "FA": without it nothing is deleted
// and nothing logged. With it the row is logged first and, once the officer
// agrees, goes with his incident row and his copy of the event. The Delete
// key deletes; a full stop does not.
TEST_F(EventFrame, DeletingAPersonNeedsTheRight)
{
    incident(QStringLiteral("HCS24JIN000009"), QStringLiteral("EV-1"));
    exec(QStringLiteral("INSERT INTO HMINCPER (INCIDENTNO, EVNT_UNIQUEKEY, PERVORNID, PERSONTYPE, UNIQUEKEY) "
                        "VALUES ('HCS24JIN000009', 'EV-1', 'E200', 'O', 'IP-1')"));
    // The officer's copy of the event has its own key but points to the original through
    // LINK_TO_HMEVNPER, and VORNID names its owner. The deletion has to go by that link and owner;
    // EV-1 itself must survive, which the last count of this test checks.
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, LINK_TO_HMEVNPER, UNIQUEKEY) "
                        "VALUES ('', 'E200', '', 0, 'EV-1', 'EV-COPY')"));
    const auto persons = [this] { return count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1'")); };
    inFrame([&](TfraEvents &f) {
        f.bbEdtEvent->click();
        // The Delete command works on the row the list stands on, so the officer's row is made
        // current first. The assertion keeps the test from deleting some other person if he is not
        // listed.
        ASSERT_TRUE(module().qryEvnPer->locate(QStringLiteral("PERVORNID"), QStringLiteral("E200")));
        f.pbDelInc_Per->click();
        EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("You do not have access to delete events."));
        EXPECT_EQ(logRows("Delete Persons Involved"), 0);
        EXPECT_EQ(persons(), 3);

        // The user changes while the window stays open, and the next deletion succeeds. The right
        // must therefore be looked up when the deletion is asked for, not remembered from the
        // opening of the frame.
        m_accessModule->SetUserName(QStringLiteral("SERGEANT"), true);
        key(f.dgrdEVNPer, Qt::Key_Period);
        EXPECT_EQ(logRows("Delete Persons Involved"), 0) << "a full stop deletes nothing";
        m_prompt.answerButton(Button::Yes);
        key(f.dgrdEVNPer, Qt::Key_Delete);
        f.bbEXIT->click();
    });
    EXPECT_EQ(logRows("Delete Persons Involved"), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'Delete Persons Involved'")), QStringLiteral("E200"));
    // Three persons were listed, P1, E200 and V7, and one is gone. His incident row and his copy
    // are checked separately because they lie in other tables.
    EXPECT_EQ(persons(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER WHERE UNIQUEKEY = 'IP-1'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE UNIQUEKEY = 'EV-COPY'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE UNIQUEKEY = 'EV-1'")), 1);
}

// A person's deletion, his incident row, his copy of the event and the log
// row are one transaction: a No writes nothing, a follow-up deletion that
// fails leaves all of them, and the failure is shown.
TEST_F(EventFrame, DeletingAPersonIsOneTransactionWithItsLogRow)
{
    incident(QStringLiteral("HCS24JIN000009"), QStringLiteral("EV-1"));
    exec(QStringLiteral("INSERT INTO HMINCPER (INCIDENTNO, EVNT_UNIQUEKEY, PERVORNID, PERSONTYPE, UNIQUEKEY) "
                        "VALUES ('HCS24JIN000009', 'EV-1', 'E200', 'O', 'IP-1')"));
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, LINK_TO_HMEVNPER, UNIQUEKEY) "
                        "VALUES ('', 'E200', '', 0, 'EV-1', 'EV-COPY')"));
    const auto persons = [this] { return count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1'")); };
    inFrame([&](TfraEvents &f) {
        f.bbEdtEvent->click();
        m_accessModule->SetUserName(QStringLiteral("SERGEANT"), true);
        ASSERT_TRUE(module().qryEvnPer->locate(QStringLiteral("PERVORNID"), QStringLiteral("E200")));
        m_prompt.answerButton(Button::No);
        f.pbDelInc_Per->click();
        // Exactly one text means that the question was put and the No led to no further message.
        EXPECT_EQ(m_prompt.texts().size(), 1) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(logRows("Delete Persons Involved"), 0) << "nothing deleted, nothing logged";
        EXPECT_EQ(persons(), 3);

        // Only the deletion of the incident row is made to fail, a step other than the removal of
        // the person's own row. This shows whether the other steps are undone too.
        refuse(QStringLiteral("HMINCPER"), QStringLiteral("DELETE"));
        m_prompt.clear();
        m_prompt.answerButton(Button::Yes);
        // The officer's row is made current again before the second try, since the button takes
        // whichever row is in hand. The prompt texts were cleared just above, so the count below
        // covers this try alone: the question and the failure message.
        ASSERT_TRUE(module().qryEvnPer->locate(QStringLiteral("PERVORNID"), QStringLiteral("E200")));
        f.pbDelInc_Per->click();
        EXPECT_EQ(m_prompt.texts().size(), 2) << "the failure is shown: " << m_prompt.texts().join(u'\n').toStdString();
        allow(QStringLiteral("HMINCPER"), QStringLiteral("DELETE"));
        f.bbEXIT->click();
    });
    // The log row is written before the rows are deleted, so a count of 0 shows it was rolled back
    // with them. Logging it outside the transaction would leave a record of a deletion that never
    // happened.
    EXPECT_EQ(logRows("Delete Persons Involved"), 0);
    EXPECT_EQ(persons(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER WHERE UNIQUEKEY = 'IP-1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE UNIQUEKEY = 'EV-COPY'")), 1);
}

// Escape inside a memo keeps the window; outside the memos it leaves the
// window, asking about the changes (No drops them, as "Cancel" does).
// The persons grid marks the event's own inmate and colours by type.
TEST_F(EventFrame, EscapeInAMemoDoesNotClose)
{
    bool openAfterMemoEscape = false;
    EXPECT_EQ(inFrame([&](TfraEvents &f) {
                  f.bbEdtEvent->click();
                  f.pgctrlEvents->setCurrentIndex(1);
                  f.bgUseOfForce->button(5)->click();
                  f.SetFocusOnUseOfForcetab();
                  // Typing gives the event an unsaved change. Without one, the later Escape would
                  // have nothing to ask about and the last checks of this test would not show that
                  // the change was dropped.
                  f.mmoJustification->insertPlainText(QStringLiteral("Inmate refused to return to his cell."));
                  key(f.mmoJustification, Qt::Key_Escape);
                  openAfterMemoEscape = f.window()->isVisible();
                  EXPECT_TRUE(module().qryEvent->isEditing());
                  // A picture of the window is saved only when the environment variable holds a
                  // file path. With the variable unset nothing is written, and the checks do not
                  // depend on it.
                  if (const QString shot = qEnvironmentVariable("PARLANE_EVENT_FRAME_SCREENSHOT"); !shot.isEmpty()) {
                      f.Actions()->update();
                      f.window()->grab().save(shot);
                  }

                  // The grid: the inmate who owns the event grey, officers green.
                  const plat::Dataset &rows = *module().qryEvnPer;
                  const int idField = rows.fieldByName(QStringLiteral("PERVORNID")).index();
                  QStringList seen;
                  // The rows are read by number, so the loop need not step the list's current
                  // record. The same number addresses the grid's model, which relies on the grid
                  // showing the rows in the dataset's order.
                  for (int r = 0; r < rows.rowCountForView(); ++r) {
                      const QString id = rows.valueAt(r, idField).toString().trimmed();
                      const QModelIndex date = f.dgrdEVNPer->model()->index(r, 1);
                      const QModelIndex name = f.dgrdEVNPer->model()->index(r, 5);
                      seen << id;
                      if (id == u"P1") {
                          EXPECT_EQ(date.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
                      }
                      if (id == u"E200") {
                          EXPECT_EQ(name.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
                      }
                  }
                  // The colour checks stand inside conditions and would be skipped silently if a
                  // person were not listed. This check makes sure that both the inmate's and the
                  // officer's rows were really met.
                  EXPECT_TRUE(seen.contains(QStringLiteral("P1")) && seen.contains(QStringLiteral("E200"))) << seen.join(u' ').toStdString();
                  f.dgrdEVNPer->setFocus();
                  // The No is queued just before the Escape that should ask. The list of texts
                  // compared below holds that single question, which also proves that the earlier
                  // Escape in the memo asked nothing.
                  m_prompt.answerButton(Button::No);
                  key(f.window(), Qt::Key_Escape);
              }),
              3);
    EXPECT_TRUE(openAfterMemoEscape);
    EXPECT_EQ(m_prompt.texts(), QStringList{kLeaveSaveQuestion});
    // The dash stands for a null column: the typed justification was dropped and did not reach the
    // table, not even as empty text.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(USEOFFORCEJUSTIF, '-') FROM HMEVENT WHERE UNIQUEKEY = 'EV-1'")), QStringLiteral("-"))
        << "cancelled: nothing stored";
}

// The event's persons dialog: the facility's current inmates only, a visitor's
// address with the quadrant, an officer from the employee master, and an id
// the event lists already refused.
TEST_F(EventFrame, PersonsAreAddedToTheEventOnce)
{
    // Two inmates the search must leave out, each for one reason: COLE is held in facility NORTH,
    // and DEAN is in MAIN but has a release time of February 1, 2023. That leaves B24-0001 and
    // B24-0002.
    store({QStringLiteral("B24-0003"), QStringLiteral("P3"), QStringLiteral("COLE"), QStringLiteral("CARL"), {}, QStringLiteral("NORTH")});
    store({QStringLiteral("B23-0009"), QStringLiteral("P4"), QStringLiteral("DEAN"), QStringLiteral("DAN"), {}, QStringLiteral("MAIN"),
           QDate(2023, 1, 1), 1, 0, QDate(1990, 1, 1), 0, {}, QDateTime(QDate(2023, 2, 1), QTime(9, 0))});
    TdtmHoldmark &m = module();
    // The event number and the list of persons are in place before a person is added. The number
    // comes back as LINKTOEVN in the new row, and the list is what the duplicate check is asked
    // about.
    m.xsHMEVNNO = QStringLiteral("EVN0001");
    ReopenAllWithParam({m.qryEvnPer}, QStringLiteral("EVNT_UNIQUEKEY"), QStringLiteral("EV-1"));
    TEventPersons persons(m, QStringLiteral("EV-1"));
    using T = TEventPersons::TPersonType;

    plat::Dataset &inmates = persons.OpenSearch(T::Inmate);
    QStringList books;
    for (inmates.first(); !inmates.eof(); inmates.next()) books << inmates.fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
    // Sorted so that the comparison tests which inmates are found and not the order the search
    // returns them in.
    books.sort();
    EXPECT_EQ(books, (QStringList{QStringLiteral("B24-0001"), QStringLiteral("B24-0002")})) << "current inmates of the facility only";
    ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), QStringLiteral("B24-0002")));
    EXPECT_FALSE(persons.PersonAlreadyOnList(persons.ChosenId(T::Inmate)));
    ASSERT_TRUE(persons.AddSelectedPerson(persons.PersonFromSearch(T::Inmate)));
    // The row keeps two bookings apart: B24-0002 is the added inmate's own, while EVN0001,
    // B24-0001 and P1 name the event, its booking and the inmate it belongs to. Mixing them up
    // would tie the person to the wrong booking.
    EXPECT_EQ(text(QStringLiteral("SELECT PERSONTYPE || '/' || INVOVLED_BOOKNO || '/' || LINKTOEVN || '/' || LINKTOHM || '/' || LINKINMNI "
                                  "FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1' AND PERVORNID = 'P2'")),
              QStringLiteral("I/B24-0002/EVN0001/B24-0001/P1"));
    EXPECT_TRUE(persons.PersonAlreadyOnList(QStringLiteral("P2")));
    // The search still stands on the same inmate, and the add is called without asking
    // PersonAlreadyOnList first. Callers may ask beforehand to warn the officer, but the write
    // refuses a duplicate by itself.
    EXPECT_FALSE(persons.AddSelectedPerson(persons.PersonFromSearch(T::Inmate))) << "refused inside the write too";

    exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, UNIQUEKEY) "
                        "VALUES ('B24-0002', 'P2', 'V8', 'WEST', 'WANDA', 1, 'VI-8')"));
    person(QStringLiteral("V8"), QStringLiteral("WEST"), QStringLiteral("WANDA"));
    exec(QStringLiteral("INSERT INTO MNI_Add (VORNID, HouseNu, Quad, Street, City, State, Zip, CurrentAdd, UNIQUEKEY) "
                        "VALUES ('V8', '40', 'SW', 'OAK AVE', 'HARBOR', 'FL', '33102', 1, 'AD-8')"));
    plat::Dataset &visitors = persons.OpenSearch(T::Visitor);
    ASSERT_TRUE(visitors.locate(QStringLiteral("VVORNID"), QStringLiteral("V8")));
    const TInvolvedPerson wanda = persons.PersonFromSearch(T::Visitor);
    // The address is house number, quadrant and street joined by spaces: "40", "SW" and "OAK AVE".
    // City, state and zip were stored as well but do not belong in this text.
    EXPECT_EQ(wanda.Address, QStringLiteral("40 SW OAK AVE"));
    ASSERT_TRUE(persons.AddSelectedPerson(wanda));

    plat::Dataset &officers = persons.OpenSearch(T::Officer);
    ASSERT_TRUE(officers.locate(QStringLiteral("PERNO"), QStringLiteral("E100")));
    ASSERT_TRUE(persons.AddSelectedPerson(persons.PersonFromSearch(T::Officer)));
    // Type and last name are joined without a separator, so "OOFFICER" is the type "O" followed by
    // the name "OFFICER". The dash shows that an officer's HAIR stays null.
    EXPECT_EQ(text(QStringLiteral("SELECT PERSONTYPE || LNAME || '/' || COALESCE(HAIR, '-') FROM HMEVNPER WHERE PERVORNID = 'E100'")),
              QStringLiteral("OOFFICER/-"));
    persons.CloseSearch();
    // Three persons to begin with plus P2, V8 and E100 make 6; the refused second try for P2 added
    // no row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1'")), 6);
}

// The dialog: a person the event lists already is refused and the dialog
// stays for another choice; a cancelled list keeps it open too; an added
// person closes it.
TEST_F(EventFrame, TheEventPersonsDialogKeepsItsChoiceOpenUntilAPersonIsAdded)
{
    TdtmHoldmark &m = module();
    m.xsHMEVNNO = QStringLiteral("EVN0001");
    ReopenAllWithParam({m.qryEvnPer}, QStringLiteral("EVNT_UNIQUEKEY"), QStringLiteral("EV-1"));
    legaltest::PickByValue lists;
    // The scope is declared after the scripted picker it uses and so is destroyed before it.
    // Reversing the two would leave the scope holding a picker that no longer exists.
    plat::LookupDialogScope scope(lists);
    // One entry for each press of Button1, in order: E200 is already listed and refused, the empty
    // pair stands for a cancelled list, and E100 is new and gets added.
    lists.answers = {{QStringLiteral("PERNO"), QStringLiteral("E200")}, {QString(), QString()}, {QStringLiteral("PERNO"), QStringLiteral("E100")}};
    bool openAfterRefusal = false, openAfterCancel = false;
    uitest::onModal([&](QWidget *dialog) {
        auto *persons = qobject_cast<TfrmEvnPersonsSelection *>(dialog);
        ASSERT_NE(persons, nullptr);
        EXPECT_EQ(persons->windowTitle(), QStringLiteral("Persons"));
        persons->rgTypeOfPerson->rbOfficer->setChecked(true);
        persons->Button1->click();
        openAfterRefusal = persons->isVisible();
        EXPECT_EQ(m_prompt.texts().last(), TEventPersons::kAlreadyOnList);
        persons->Button1->click();
        openAfterCancel = persons->isVisible();
        persons->Button1->click();
    });
    EXPECT_EQ(ViewEventPersonsSelection(QStringLiteral("EV-1")), 2);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(lists.captions, QStringList(3, QStringLiteral("Search for Officers")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1' AND PERVORNID = 'E100'")), 1);
    // The test does not reopen the query itself, so a count of 4, the three persons from before
    // plus E100, shows that the dialog had the list read again.
    EXPECT_EQ(m.qryEvnPer->recordCount(), 4) << "the list shows the new person";
}

// "&Add Person" copies the event to the persons it lists without a copy: the
// officer just added and those listed before, but not the event's own inmate.
TEST_F(EventFrame, AddingAPersonCopiesTheEventToItsPersons)
{
    exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, UNIQUEKEY) "
                        "VALUES ('B24-0002', 'P2', 'V7', 'VANCE', 'VERA', 1, 'VI-7')"));
    legaltest::PickByValue lists;
    plat::LookupDialogScope scope(lists);
    lists.answers = {{QStringLiteral("PERNO"), QStringLiteral("E100")}};
    inFrame([&](TfraEvents &f) {
        f.bbEdtEvent->click();
        // The persons dialog opens from within the detail window, so its handler is registered
        // inside the outer callback and before the click. That click returns only after the person
        // was added and the dialog closed.
        uitest::onModal([](QWidget *dialog) {
            auto *persons = qobject_cast<TfrmEvnPersonsSelection *>(dialog);
            ASSERT_NE(persons, nullptr);
            persons->rgTypeOfPerson->rbOfficer->setChecked(true);
            persons->Button1->click();
        });
        f.pbAddInc_Per->click();
        EXPECT_EQ(module().qryEvnPer->recordCount(), 4);
        f.bbEXIT->click();
    });
    // Four persons are listed and three copies exist. The next count finds the same three among
    // E100, E200 and V7, so none belongs to P1, the event's own inmate.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1' AND VORNID IN ('E100', 'E200', 'V7')")), 3);
    EXPECT_EQ(logRows("View Event Persons Involved"), 1);
}

// ---------------------------------------------------------------- outside the event

// The treatment place of the incident's narrative is the first place ticked,
// "N/A" without one; memos reach the narrative as plain text.
TEST_F(EventFrame, TheIncidentNarrativeNamesWhereTheInmateWasTreated)
{
    struct Case {
        bool jail, ems, er, clinic;
        const char *place;
    };
    // With several places ticked the order jail, E.M.S., hospital, clinic decides: all four give
    // "JAIL HOSPITAL", and E.M.S. with hospital gives "E.M.S.". Reordering the checks would change
    // what the narrative says.
    for (const Case &c : {Case{false, false, false, false, "N/A"}, Case{false, false, true, false, "HOSPITAL_ER"},
                          Case{true, true, true, true, "JAIL HOSPITAL"}, Case{false, true, true, false, "E.M.S."},
                          Case{false, false, false, true, "MEDICAL CLINIC"}})
        EXPECT_EQ(TEventLinks::TreatmentPlace(c.jail, c.ems, c.er, c.clinic), QLatin1String(c.place)) << c.place;

    exec(QStringLiteral("UPDATE HMEVENT SET HOSPITAL_ER = 1, STAFFINJURIES = '<p>Cut <b>lip</b></p>', INMATEINTERVIEW = 'Refused' "
                        "WHERE UNIQUEKEY = 'EV-1'"));
    // The table was changed behind the open query, and the narrative is built from the dataset's
    // row. Without the refresh it would be built from the values fetched in SetUp.
    RefreshDataSet(*module().qryEvent);
    const QStringList sections = TEventLinks::IncidentNarrative(*module().qryEvent).split(QStringLiteral("\r\n\r\n"));
    // A blank line separates the sections, and there are ten whether or not the memos are filled.
    // An unanswered question keeps its heading, as sections[1] shows with nothing after the colon.
    // The assertion also guards the indexing below.
    ASSERT_EQ(sections.size(), 10);
    EXPECT_EQ(sections[0], QStringLiteral("INJURIES SUFFERED BY STAFF: Cut lip"));
    EXPECT_EQ(sections[1], QStringLiteral("INJURIES SUSTAINED BY THE INMATE DURING THE INCIDENT: "));
    EXPECT_EQ(sections[4], QStringLiteral("WHERE WAS TREATMENT RECEIVED?: HOSPITAL_ER"));
    EXPECT_EQ(sections[8], QStringLiteral("ORAL INTERVIEW WITH INMATE INVOLVED: Refused"));
    EXPECT_EQ(sections[9], QStringLiteral("EVENT COMMENTS: Fight in the yard"));
}

// "&Add Incident Report" makes the report of the event with its narrative;
// the button then reads "Incident Report Exist" and stays off, and "View
// Linked Incident Report" opens that report. Both are logged.
TEST_F(EventFrame, AnAddedIncidentReportIsViewedFromTheEvent)
{
    QStringList shown;
    // Takes the place of the report window and notes which report the incident module stands on
    // when it is asked to show one. Reading the number there, and not from a parameter, checks
    // that the caller moved to the right report first.
    IncidentWindows().ShowIncidentReport = [&shown] {
        shown << dtmHMIncident()->tblIncide->fieldByName(QStringLiteral("INCIDENTNO")).asString().trimmed();
        return 1;
    };
    exec(QStringLiteral("UPDATE HMEVENT SET HOSPITAL_ER = 1 WHERE UNIQUEKEY = 'EV-1'"));
    RefreshDataSet(*module().qryEvent);
    inFrame([&](TfraEvents &f) {
        EXPECT_FALSE(f.actViewIncident->isEnabled());
        EXPECT_EQ(f.bbAddIncident->text(), QStringLiteral("&Add Incident Report"));
        f.bbEdtEvent->click();
        ASSERT_TRUE(f.actAddIncident->isEnabled());
        // Answers are used in the order they are queued, so both go in before the click that
        // raises the questions: Yes first, then No.
        m_prompt.answerButton(Button::Yes);
        m_prompt.answerButton(Button::No);
        f.bbAddIncident->click();
        f.Actions()->update();
        EXPECT_EQ(f.bbAddIncident->text(), QStringLiteral("Incident Report Exist"));
        EXPECT_FALSE(f.bbAddIncident->isEnabled());
        ASSERT_TRUE(f.bbViewIncident->isEnabled());
        f.bbViewIncident->click();
        f.bbEXIT->click();
    });
    EXPECT_TRUE(m_prompt.texts().contains(TEventLinks::kAddQuestion));
    // The same number appears twice because the report is shown once when it is added and once
    // more through the View button.
    EXPECT_EQ(shown, QStringList(2, QStringLiteral("HCS24JIN000001")));
    EXPECT_TRUE(text(QStringLiteral("SELECT NARRATIVE FROM HMINCIDE WHERE EVNT_UNIQUEKEY = 'EV-1'"))
                    .contains(QStringLiteral("\r\n\r\nWHERE WAS TREATMENT RECEIVED?: HOSPITAL_ER\r\n\r\n")));
    EXPECT_EQ(text(QStringLiteral("SELECT KEY3 || '/' || EVENT_TABLE FROM JAILTRANSLOG WHERE NOTE2 = 'Add Incident Report'")),
              QStringLiteral("HCS24JIN000001/HMINCIDE"));
    EXPECT_EQ(logRows("View Incident Reports"), 1);
}

// A report that could not be made leaves "&Add Incident Report" to try again;
// the try is logged all the same.
TEST_F(EventFrame, AFailedIncidentReportLeavesTheAddCommand)
{
    // The refused insert is on the incident's persons, not on the report table. HMINCIDE being
    // empty at the end shows that a report is not kept when its person rows cannot be written.
    refuse(QStringLiteral("HMINCPER"), QStringLiteral("INSERT"));
    inFrame([&](TfraEvents &f) {
        f.bbEdtEvent->click();
        m_prompt.answerButton(Button::Yes);
        m_prompt.answerButton(Button::No);
        f.bbAddIncident->click();
        f.Actions()->update();
        EXPECT_EQ(f.bbAddIncident->text(), QStringLiteral("&Add Incident Report"));
        EXPECT_TRUE(f.bbAddIncident->isEnabled());
        EXPECT_FALSE(f.bbViewIncident->isEnabled());
        f.bbEXIT->click();
    });
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / Procedure : TdtmHMIncident.AddIncidentFromOutside")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCIDE")), 0);
    // Unlike the log row of a person's deletion, which is rolled back with its failure, this one
    // survives the failed attempt.
    EXPECT_EQ(logRows("Add Incident Report"), 1);
}

// "Adjust Gain Or Loss Days" follows ADJUST_SENTENCE and the booking level,
// never on a view-only record, on a released booking only with EDIT_RELEASED;
// it hands the sentencing library 0, the booking number, an empty case and
// the login.
TEST_F(EventFrame, TheAdjustmentGoesToTheSentencingLibrary)
{
    struct Case {
        const char *hm, *adjust, *editReleased;
        bool released, viewOnly, allowed;
    };
    // The last two rows differ only in the released-booking right, which alone decides for a
    // released booking. The first row shows that on a current booking this right is not needed:
    // "XX" there still allows the adjustment.
    for (const Case &c : {Case{"FA", "FA", "XX", false, false, true}, Case{"FA", "LA", "FA", false, false, false},
                          Case{"LA", "FA", "FA", false, false, false}, Case{"FA", "FA", "FA", false, true, false},
                          Case{"FA", "FA", "XX", true, false, false}, Case{"FA", "FA", "FA", true, false, true}}) {
        // The incident access level is left unset on purpose of the comparison: the first row is
        // still allowed, so this command does not depend on it, unlike full editing.
        TEventFrameState s;
        s.HMAccessLevel = QLatin1String(c.hm);
        s.IsRelease = c.released;
        s.ViewMode = c.viewOnly;
        EXPECT_EQ(TEventLinks::AdjustmentAllowed(s, QLatin1String(c.editReleased), QLatin1String(c.adjust)), c.allowed)
            << c.hm << '/' << c.adjust << '/' << c.editReleased << ' ' << c.released << c.viewOnly;
    }

    grant("SENTENCING", "ADJUST_SENTENCE");
    inFrame([&](TfraEvents &f) {
        EXPECT_FALSE(f.btnAdjustGain->isEnabled()) << "in the Info group, locked until Edit";
        f.bbEdtEvent->click();
        f.Actions()->update();
        ASSERT_TRUE(f.btnAdjustGain->isEnabled());
        f.btnAdjustGain->click();
        f.bbEXIT->click();
    });
    // Read between the bars: the call, 0, the booking number, an empty case and the login. The two
    // bars in a row are the empty case, which must be passed and not left out.
    EXPECT_EQ(lastSentencingCall(), QStringLiteral("AddAdjustment|0|B24-0001||POFFICER"));
}

// "&Print Event" needs the event report: without it the command is off. A
// current booking's events go through the signed road under key "5" when the
// site signs them; a released booking's print from HMHISTO unsigned; a
// booking without events prints nothing.
TEST_F(EventFrame, PrintEventPrintsTheBookingsEvents)
{
    inFrame([](TfraEvents &f) {
        EXPECT_FALSE(f.actPrintEvent->isEnabled());
        f.bbEXIT->click();
    });

    InstallBookingReports();
    QTemporaryDir pdfs;
    QStringList printed, signedKeys;
    // Both report hooks are global, so their present values are kept and put back at the end.
    // Otherwise later tests would call lambdas that refer to this test's local lists and folder.
    const TReportScreen savedScreen = ReportScreen();
    const TSignedReportRunner savedRunner = SignedReportRunner();
    ReportScreen() = [&](const plat::report::Document &doc) {
        printed << pdfs.filePath(QStringLiteral("printed-%1.pdf").arg(printed.size() + 1));
        plat::report::writePdf(doc, printed.last());
    };
    // Signing is reported as in use for whatever report is asked about, and the site setting below
    // turns capture on. The released booking is therefore printed unsigned because it is released,
    // not because signing was off.
    SignedReportRunner().ReportsUsed = [](const QString &) { return true; };
    SignedReportRunner().AddSignatureDataSets = [](const QList<plat::Dataset *> &) {};
    SignedReportRunner().RunBuiltInReport = [&](const QString &, const QString &key, plat::report::Report *, const QString &owner,
                                                const std::vector<int> &) { signedKeys << key + u'/' + owner; };
    m_shared->WriteBooleanValue(QStringLiteral("JailReports"), QStringLiteral("CaptureSignatures"), true);

    inFrame([](TfraEvents &f) {
        ASSERT_TRUE(f.actPrintEvent->isEnabled());
        f.bbPrintEvent->click();
        f.bbEXIT->click();
    });
    EXPECT_EQ(signedKeys, QStringList{QStringLiteral("5/B24-0001")});
    EXPECT_TRUE(printed.isEmpty());

    // A released booking of another inmate with one event.
    const QString key = store({QStringLiteral("B23-0009"), QStringLiteral("P4"), QStringLiteral("DEAN"), QStringLiteral("DAN"), {},
                               QStringLiteral("MAIN"), QDate(2023, 1, 1), 1, 0, QDate(1990, 1, 1), 0, {},
                               QDateTime(QDate(2023, 2, 1), QTime(9, 0))});
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, OCCURFROMD, COMMENTS, REPOFFNAME, REPOFFNO, LOCATION, UNIQUEKEY) "
                        "VALUES ('B23-0009', 'P4', 'EVN0001', 1, :D, 'Contraband found', 'PAT OFFICER', 'E100', 'CELL', 'EV-9')"),
             {{QStringLiteral("D"), QDateTime(QDate(2023, 1, 20), QTime(0, 0))}});
    view(QStringLiteral("B23-0009"), key, true);
    TdtmHoldmark &m = module();
    // The module's booking number, inmate number and event list are moved to the released booking
    // together. Leaving one of them on B24-0001 would mix two bookings in one report.
    m.xsHMNO = QStringLiteral("B23-0009");
    m.xsHMMNINO = QStringLiteral("P4");
    ReopenAllWithParam({m.qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B23-0009"));
    inFrame([](TfraEvents &f) {
        f.bbPrintEvent->click();
        f.bbEXIT->click();
    });
    EXPECT_EQ(signedKeys.size(), 1) << "a released booking is never signed";
    // Guards the access to printed[0]. It also shows that this report went to the screen road,
    // while the signed list kept its single entry from the current booking.
    ASSERT_EQ(printed.size(), 1);
    const QString pdf = testsupport::pdfPages(printed[0]).join(u'\f');
    EXPECT_TRUE(pdf.contains(QStringLiteral("DEAN, DAN"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Contraband found")));
    // One row comes from the signed print and one from the released booking's print, so both roads
    // are logged under the same note.
    EXPECT_EQ(logRows("Inmate Reports, Incidents"), 2);

    // A booking without events.
    view(QStringLiteral("B24-0002"), text(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = 'B24-0002'")));
    m.xsHMNO = QStringLiteral("B24-0002");
    // Called directly, without the event frame, so the check for an empty booking is seen to lie
    // in the report command itself. Neither the printed files nor the log rows grow after the
    // message.
    BookingNeighbours().PrintEventReport();
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("No events were found for this inmate."));
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(logRows("Inmate Reports, Incidents"), 2);

    ReportScreen() = savedScreen;
    SignedReportRunner() = savedRunner;
}
