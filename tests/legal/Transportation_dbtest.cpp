#include "foundation/faJailButton.h"
#include "legal/transport/faTrasportation.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "recordview/InmateRecord.h"
#include "recordview/detail/fmDetails.h"
#include "tests/legal/LegalSite.h"
#include "tests/support/WindowAudit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QToolButton>

using legaltest::LegalSite;

namespace {

QDateTime transportDay(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
QDateTime transportClock(int h, int min) { return QDateTime(plat::Values::timeOnlyDay(), QTime(h, min)); }

} // namespace

// The record window's site with transportation rights: DRIVER (E500) holds
// every JAILTRANS right and sees juveniles; CLERK (E600) may run and edit
// moves and cancel them, but not mark them completed, and sees no juveniles.
// A court "CIRCUIT" of HARBOR, FL and the destination "COURT HOUSE" are
// configured. The module's booking user is DRIVER.
class Transportation : public LegalSite {
protected:
    void SetUp() override
    {
        LegalSite::SetUp();
        user(QStringLiteral("DRIVER"), QStringLiteral("E500"), QStringLiteral("DAN"),
             {"RUN", "EDIT", "MARK_COMPLETE", "MARK_CANCEL"}, true);
        user(QStringLiteral("CLERK"), QStringLiteral("E600"), QStringLiteral("CARL"), {"RUN", "EDIT", "MARK_CANCEL"}, false);
        exec(QStringLiteral("INSERT INTO CFGMOVE (MOVEMENT, DESCRIPT, IsMovement, UNIQUEKEY) VALUES ('COURT HOUSE', 'Court house', 1, 'MV-1')"));
        exec(QStringLiteral("INSERT INTO CFGCOURT (COURT, CITY, STATE, UNIQUEKEY) VALUES ('CIRCUIT', 'HARBOR', 'FL', 'CO-1')"));
        module().xsHMUserName = QStringLiteral("DRIVER");
        ReopenAllWithParam({module().qryHMMove}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    }

    void user(const QString &login, const QString &perNo, const QString &last, std::initializer_list<const char *> rights, bool juveniles)
    {
        m_access.addEmployee({perNo, QStringLiteral("OFFICER"), QString(), last, QString(), QString(), QString(), QString(), QString(),
                              QString(), QString()});
        m_access.addLogin({login, perNo, QString()});
        for (const char *right : rights)
            m_access.grant(perNo, QStringLiteral("JAIL"), QStringLiteral("JAILTRANS"), QLatin1String(right), QStringLiteral("FA"));
        m_access.grant(perNo, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("RUN"), QStringLiteral("FA"));
        m_access.grant(perNo, QStringLiteral("JAIL"), QStringLiteral("ALL_APPS"), QStringLiteral("VIEWJUV"),
                       juveniles ? QStringLiteral("FA") : QStringLiteral("XX"));
    }
    // A transportation move of the booking in view, its flags as given.
    void move(const QString &number, int integer, const QString &key, bool canceled = false, bool complete = false)
    {
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, DATE, SCHMOVDATE, SCHMOVTIME, DEST, MOVETYPE, "
                            "CANCELED, COMPLETE, COMMENTS, UNIQUEKEY) VALUES ('B24-0001', 'P1', :N, :I, :D, :SD, :ST, 'COURT HOUSE', "
                            "'O', :C, :F, 'old', :K)"),
             {{QStringLiteral("N"), number},
              {QStringLiteral("I"), integer},
              {QStringLiteral("D"), transportDay(2024, 6, 1)},
              {QStringLiteral("SD"), transportDay(2024, 6, 20)},
              {QStringLiteral("ST"), transportClock(9, 0)},
              {QStringLiteral("C"), canceled ? 1 : 0},
              {QStringLiteral("F"), complete ? 1 : 0},
              {QStringLiteral("K"), key}});
        ReopenAllWithParam({module().qryHMMove}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
        module().qryHMMove->locate(QStringLiteral("UNIQUEKEY"), QVariant(key));
    }
    // The detail window of kind 8 with `act` run on its frame; its result.
    int inFrame(bool add, const std::function<void(QDialog &, TfraTrasportation &)> &act)
    {
        uitest::onModal([act](QWidget *dialog) {
            auto *frame = dialog->findChild<TfraTrasportation *>();
            ASSERT_NE(frame, nullptr) << "no transportation frame";
            frame->Actions()->update();
            act(*qobject_cast<QDialog *>(dialog), *frame);
        });
        return ViewDetails(tabTransportation, add);
    }
    static void run(TfraTrasportation &f, QAction *action)
    {
        f.Actions()->update();
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
    }
    static plat::Field &field(TfraTrasportation &f, const char *name)
    {
        return f.Record()->qrySelectedInmateMoveRecord->fieldByName(QLatin1String(name));
    }
    QString stored(const char *column, const QString &number)
    {
        return text(QStringLiteral("SELECT %1 FROM HMMOVE WHERE MOVENO = :N").arg(QLatin1String(column)), {{QStringLiteral("N"), number}});
    }
};

// No to "Add new MOVE record?" creates nothing and opens nothing; Yes opens
// a new move of type "O" that is stored with the booking's next number, the
// creator's employee key, the facility and the chosen court's city and state.
TEST_F(Transportation, AddingAsksAndStoresANewMoveOfTheBooking)
{
    m_prompt.answerButton(plat::Button::No);
    EXPECT_EQ(ViewDetails(tabTransportation, true), 2);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Add new MOVE record?")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE")), 0);
    EXPECT_TRUE(frmDetails.isNull());
    m_prompt.clear();

    m_prompt.answerButton(plat::Button::Yes);
    const int result = inFrame(true, [this](QDialog &window, TfraTrasportation &f) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Transportation Record # [MOV0001] / Inmate: [ADAMS, JOHN] Book No # [B24-0001 ]"));
        EXPECT_EQ(f.Record()->qrySelectedInmateMoveRecord->state(), plat::Dataset::State::Insert);
        EXPECT_EQ(f.fraClose->ButtonType(), btCancel);
        EXPECT_FALSE(f.grpInfo->isEnabled());
        EXPECT_FALSE(f.chkCompleted->isChecked());
        run(f, f.actEdit);
        EXPECT_TRUE(f.grpInfo->isEnabled());
        field(f, "SCHMOVDATE").setValue(transportDay(2024, 6, 20));
        field(f, "SCHMOVTIME").setValue(transportClock(8, 30));
        f.cboCourt->setCurrentIndex(f.cboCourt->findText(QStringLiteral("CIRCUIT")));
        f.cboCourtCloseUp();
        EXPECT_EQ(f.edtCity->text(), QStringLiteral("HARBOR"));
        run(f, f.actSaveAndExit);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Add new MOVE record?")});
    const QString number = QStringLiteral("MOV0001");
    EXPECT_EQ(stored("MOVETYPE", number), QStringLiteral("O"));
    EXPECT_EQ(stored("MOVEInt", number), QStringLiteral("1"));
    EXPECT_EQ(stored("VORNID", number), QStringLiteral("P1"));
    EXPECT_EQ(stored("FACICODE", number), QStringLiteral("MAIN"));
    EXPECT_EQ(stored("FACILITY", number), QStringLiteral("Main Jail"));
    EXPECT_EQ(stored("CITY", number) + u' ' + stored("STATE", number), QStringLiteral("HARBOR FL"));
    EXPECT_EQ(stored("CreatedByFKey", number), text(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = 'E500'")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT M.DATE FROM HMMOVE M")).toDateTime().date(), QDate(2024, 6, 15));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE COMPLETE = 0 AND CANCELED = 0 AND FIRSTAPPEAR = 0")), 1);
    // The record window's list shows it.
    EXPECT_EQ(module().qryHMMove->recordCount(), 1);
}

// A schedule before now asks; No keeps the window with its edits, Yes
// stores them. A save the database refuses keeps the window too.
TEST_F(Transportation, APastScheduleAsksAndADeclinedOrFailedSaveKeepsTheWindow)
{
    move(QStringLiteral("MOV0001"), 1, QStringLiteral("MV-A"));
    const int result = inFrame(false, [this](QDialog &window, TfraTrasportation &f) {
        EXPECT_EQ(f.fraClose->ButtonType(), btClose);
        run(f, f.actEdit);
        EXPECT_EQ(f.fraClose->ButtonType(), btCancel);
        field(f, "COMMENTS").setValue(QStringLiteral("Bring the file"));
        field(f, "SCHMOVDATE").setValue(transportDay(2024, 6, 15));
        field(f, "SCHMOVTIME").setValue(transportClock(9, 59));
        m_prompt.answerButton(plat::Button::No);
        run(f, f.actSaveAndExit);
        EXPECT_EQ(m_prompt.texts().last(), TTransportationRecord::kPastDate);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(f.Record()->Editing());
        EXPECT_EQ(stored("COMMENTS", QStringLiteral("MOV0001")), QStringLiteral("old"));

        // Another workstation deleted the move meanwhile: the message names
        // the command, the window and the edits stay.
        exec(QStringLiteral("DELETE FROM HMMOVE WHERE UNIQUEKEY = 'MV-A'"));
        m_prompt.answerButton(plat::Button::Yes);
        run(f, f.actSaveAndExit);
        EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / procedure: TfraTrasportation.bbSaveAndExitClick")))
            << m_prompt.texts().last().toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(field(f, "COMMENTS").asString(), QStringLiteral("Bring the file"));
        move(QStringLiteral("MOV0001"), 1, QStringLiteral("MV-A"));

        m_prompt.answerButton(plat::Button::Yes);
        run(f, f.actSaveSoFar);
        EXPECT_FALSE(f.Record()->Editing());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(f.fraClose->ButtonType(), btClose);
        f.fraClose->bbButton->click();
    });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(stored("COMMENTS", QStringLiteral("MOV0001")), QStringLiteral("Bring the file"));
}

// Which schedules ask before a save: only one before now (the clock stands
// at 15 June 2024 10:00); an empty date asks nothing, an empty time counts
// as midnight.
TEST_F(Transportation, OnlyAScheduleBeforeNowAsks)
{
    move(QStringLiteral("MOV0001"), 1, QStringLiteral("MV-A"));
    struct Case {
        const char *what;
        QVariant date, time;
        bool asks;
    };
    const QVariant none(QMetaType::fromType<QDateTime>());
    const Case cases[] = {
        {"a minute ago", transportDay(2024, 6, 15), transportClock(9, 59), true},
        {"in a minute", transportDay(2024, 6, 15), transportClock(10, 1), false},
        {"today without a time", transportDay(2024, 6, 15), none, true},
        {"tomorrow without a time", transportDay(2024, 6, 16), none, false},
        {"no date", none, transportClock(8, 0), false},
    };
    for (const Case &c : cases) {
        TTransportationRecord record(module());
        ASSERT_TRUE(record.InitializeMoveRecordForViewing(QStringLiteral("MV-A"), QStringLiteral("B24-0001"), QStringLiteral("P1")));
        record.Edit();
        plat::Dataset &row = *record.qrySelectedInmateMoveRecord;
        row.fieldByName(QStringLiteral("SCHMOVDATE")).setValue(c.date);
        row.fieldByName(QStringLiteral("SCHMOVTIME")).setValue(c.time);
        m_prompt.clear();
        if (c.asks) m_prompt.answerButton(plat::Button::Yes);
        EXPECT_EQ(record.SaveMoveRecord(), TTransportationRecord::TSaveResult::Saved) << c.what;
        EXPECT_EQ(m_prompt.texts().size(), c.asks ? 1 : 0) << c.what;
    }
}

// Completed and canceled exclude each other; without MARK_COMPLETE the
// "Completed" box cannot be changed, while "Canceled" still can.
TEST_F(Transportation, CompletedAndCanceledExcludeEachOther)
{
    move(QStringLiteral("MOV0001"), 1, QStringLiteral("MV-A"), true);
    inFrame(false, [](QDialog &, TfraTrasportation &f) {
        run(f, f.actEdit);
        ASSERT_TRUE(f.chkCompleted->isEnabled());
        ASSERT_TRUE(f.chkCanceled->isChecked());
        f.chkCompleted->click();
        EXPECT_TRUE(field(f, "COMPLETE").asBoolean());
        EXPECT_FALSE(field(f, "CANCELED").asBoolean());
        EXPECT_FALSE(f.chkCanceled->isChecked());
        f.chkCanceled->click();
        EXPECT_TRUE(field(f, "CANCELED").asBoolean());
        EXPECT_FALSE(field(f, "COMPLETE").asBoolean());
        EXPECT_FALSE(f.chkCompleted->isChecked());
        // Unticking a mark leaves the other as it is.
        f.chkCanceled->click();
        EXPECT_FALSE(field(f, "CANCELED").asBoolean());
        EXPECT_FALSE(field(f, "COMPLETE").asBoolean());
        run(f, f.actSaveSoFar);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE COMPLETE = 0 AND CANCELED = 0")), 1);

    module().xsHMUserName = QStringLiteral("CLERK");
    inFrame(false, [](QDialog &, TfraTrasportation &f) {
        run(f, f.actEdit);
        EXPECT_FALSE(f.chkCompleted->isEnabled());
        EXPECT_TRUE(f.chkCanceled->isEnabled());
    });
}

// In edit mode the move's identity (the inmate's booking, names, race, sex,
// SSN and birth date) and its stamped date, time, city and state stay
// read-only and look it: the officer sees at once that typing goes
// nowhere there.
TEST_F(Transportation, TheIdentityFieldsLookReadOnlyInEditMode)
{
    move(QStringLiteral("MOV0001"), 1, QStringLiteral("MV-A"), false);
    inFrame(false, [](QDialog &window, TfraTrasportation &f) {
        run(f, f.actEdit);
        ASSERT_TRUE(f.grpInfo->isEnabled());
        for (QWidget *w : std::initializer_list<QWidget *>{f.edtBookNo, f.edtVornId, f.edtFName, f.edtLName, f.edtMName, f.edtTitle, f.edtRace,
                                                           f.edtSex, f.edtSSN, f.dtpDOB, f.dtpDate, f.dtpTime, f.edtCity, f.edtState}) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_EQ(w->palette().color(QPalette::Base), w->palette().color(QPalette::ToolTipBase));
        }
        EXPECT_EQ(testsupport::readOnlyFieldsThatLookEditable(window), QStringList());
        EXPECT_TRUE(f.dtpSchMovDate->isEnabled() && !f.dtpSchMovDate->isReadOnly()) << "the schedule is typed";
        EXPECT_NE(f.dtpSchMovDate->palette().color(QPalette::Base), f.dtpSchMovDate->palette().color(QPalette::ToolTipBase));
    });
}

// A released booking's move and a move opened for viewing only cannot be
// edited; a juvenile keep-from row shows only "[JUVENILE]" to a user with
// VIEWJUV "XX", and its details cannot be opened.
TEST_F(Transportation, LockedMovesAndJuvenileKeepFromRows)
{
    move(QStringLiteral("MOV0001"), 1, QStringLiteral("MV-A"));
    // A row written while the inmate was a juvenile, and one of his current booking.
    store({QStringLiteral("B19-0007"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    exec(QStringLiteral("UPDATE HOLDMARK SET JUVENILE = 1 WHERE BOOKNO = 'B19-0007'"));
    exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, FACILITY, CELLNO, KPFROM_COMMENTS, "
                        "UNIQUEKEY) VALUES ('B19-0007', 'P1', 'B19-0002', 'P2', 'BAKER', 'BOB', 'Main Jail', 'C-1', 'school fight', 'KF-1')"));
    exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, FACILITY, CELLNO, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'B24-0002', 'P2', 'BAKER', 'BOB', 'Main Jail', 'C-2', 'KF-2')"));
    const auto row = [](TfraTrasportation &f, const QString &key) {
        plat::Dataset &k = *f.Record()->qryInmateKeepFromList;
        k.locate(QStringLiteral("UNIQUEKEY"), QVariant(key));
        f.Actions()->update();
        return f.dgrdKeepFrom->shownTable(QString(), {k.currentViewRow()}).rows.value(0);
    };

    module().xsHMUserName = QStringLiteral("CLERK");
    inFrame(false, [&row](QDialog &, TfraTrasportation &f) {
        EXPECT_TRUE(f.actEdit->isEnabled());
        EXPECT_EQ(row(f, QStringLiteral("KF-1")),
                  (QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("[JUVENILE]"), QString()}));
        EXPECT_FALSE(f.actViewKeepFrom->isEnabled());
        EXPECT_TRUE(f.mmoKeepFromComments->toPlainText().isEmpty());
        EXPECT_EQ(row(f, QStringLiteral("KF-2")).value(2), QStringLiteral("BAKER"));
        EXPECT_TRUE(f.actViewKeepFrom->isEnabled());
    });
    module().xsHMUserName = QStringLiteral("DRIVER");
    inFrame(false, [&row](QDialog &, TfraTrasportation &f) {
        EXPECT_EQ(row(f, QStringLiteral("KF-1")).value(5), QStringLiteral("Main Jail"));
        EXPECT_TRUE(f.actViewKeepFrom->isEnabled());
        EXPECT_EQ(f.mmoKeepFromComments->toPlainText(), QStringLiteral("school fight"));
    });

    struct Case {
        const char *what;
        bool released, viewOnly;
    };
    for (const Case c : {Case{"released", true, false}, Case{"view only", false, true}}) {
        module().xbIsRelease = c.released;
        module().xbViewMode = c.viewOnly;
        inFrame(false, [&c](QDialog &, TfraTrasportation &f) {
            EXPECT_FALSE(f.actEdit->isEnabled()) << c.what;
            EXPECT_TRUE(f.Record()->Security.KeepFromViewOnly()) << c.what;
            EXPECT_FALSE(f.actSaveSoFar->isEnabled()) << c.what;
        });
    }
}

// The booking's warnings show as their captions.
TEST_F(Transportation, TheBookingsWarningsShow)
{
    move(QStringLiteral("MOV0001"), 1, QStringLiteral("MV-A"));
    exec(QStringLiteral("UPDATE HOLDMARK SET ESCAPERISK = 1, MEDICATION = 1, SUICIDEW = 0 WHERE BOOKNO = 'B24-0001'"));
    inFrame(false, [](QDialog &, TfraTrasportation &f) {
        EXPECT_FALSE(f.lblEscapeRisk->isHidden());
        EXPECT_FALSE(f.lblMedication->isHidden());
        EXPECT_TRUE(f.lblSuicideRisk->isHidden());
        EXPECT_EQ(f.lblMedication->text(), QStringLiteral("MEDICATION NEEDED"));
    });
}

// Two workstations adding a move to one booking at once store different
// numbers: the one that saves second draws again inside its save. A number
// that cannot be drawn creates nothing and says why.
TEST_F(Transportation, TwoWorkstationsGetDifferentNumbers)
{
    TTransportationRecord mine(module());
    QString number, key;
    m_prompt.answerButton(plat::Button::Yes);
    ASSERT_TRUE(mine.AddTransportationRecord(QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("MAIN"),
                                             QStringLiteral("Main Jail"), number, key));
    EXPECT_EQ(number, QStringLiteral("MOV0001"));
    // The other workstation stores MOV0001 first, on its own connection.
    std::shared_ptr<plat::Session> other = m_access.site.newWorkstation();
    other->exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, MOVETYPE, UNIQUEKEY) "
                               "VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'O', 'MV-OTHER')"));
    EXPECT_EQ(mine.SaveMoveRecord(), TTransportationRecord::TSaveResult::Saved);
    EXPECT_EQ(mine.MoveNo(), QStringLiteral("MOV0002"));
    EXPECT_EQ(text(QStringLiteral("SELECT MOVENO FROM HMMOVE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}), QStringLiteral("MOV0002"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT MOVENO) FROM HMMOVE WHERE BOOKNO = 'B24-0001'")), 2);

    exec(QStringLiteral("ALTER TABLE HMMOVE RENAME COLUMN MOVEInt TO MOVEIntGone"));
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    TTransportationRecord failing(module());
    EXPECT_FALSE(failing.AddTransportationRecord(QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("MAIN"),
                                                 QStringLiteral("Main Jail"), number, key));
    ASSERT_EQ(m_prompt.texts().size(), 2);
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / procedure: TdtmJailGetNextNumber.HMGetNextMoveNo")));
    EXPECT_FALSE(failing.Editing());
    exec(QStringLiteral("ALTER TABLE HMMOVE RENAME COLUMN MOVEIntGone TO MOVEInt"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE")), 2);
}
