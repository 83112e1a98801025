#include "foundation/utWindowLeave.h"
#include "recordview/InmateFromIndex.h"
#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

using plat::Button;
using recordtest::RecordSite;

// The booking of ADAMS, JOHN (P1) in view, as a current booking of an
// officer with full booking and classification levels.
class BookingEditing : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        b.dob = QDate();
        m_key = store(b);
        view(QStringLiteral("B24-0001"), m_key);
    }
    int logRows(const QString &note)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), note}});
    }
    QVariant column(const char *name) { return scalar(QStringLiteral("SELECT %1 FROM HOLDMARK").arg(QLatin1String(name))); }
    void require(bool on)
    {
        m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("InmateJurisdictionMandatory"), on);
        m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("InmateStatusMandatory"), on);
    }
    QString m_key;
};

// Both values required and both empty. Nothing changed: the Close button,
// File > Close, the close box and Escape each close the window, asking
// nothing and logging nothing. A change: the saves tell both values and store
// nothing, ending on the Classification tab's Specials page; leaving names
// both values and offers to drop the change: No stays; the close box asks
// again, and Yes drops the change and closes.
TEST_F(BookingEditing, MissingJurisdictionAndStatusHoldTheSaveNeverTheWindow)
{
    require(true);
    const QList<std::function<void(TfrmHMInmRecView &)>> roads{
        [](TfrmHMInmRecView &w) { w.fraJailButton->click(); },
        [](TfrmHMInmRecView &w) { w.findChild<QAction *>(QStringLiteral("mmiFileClose"))->trigger(); },
        [](TfrmHMInmRecView &w) { w.close(); },
        [](TfrmHMInmRecView &w) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&w, &escape);
        },
    };
    for (int road = 0; road < roads.size(); ++road) {
        SCOPED_TRACE(road);
        bool open = true;
        inWindow([&](TfrmHMInmRecView &w) {
            roads[road](w);
            open = w.isVisible();
        });
        EXPECT_FALSE(open);
    }
    EXPECT_EQ(m_prompt.texts(), QStringList());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), 0);

    const QString jurisdiction = QStringLiteral("Inmate Jurisdiction is required."), status = QStringLiteral("Inmate Status is required.");
    // The warnings pass as notices; the leave question is answered No, then Yes.
    m_prompt.answerButton(Button::No).answerButton(Button::Yes);
    int tab = -1;
    QWidget *page = nullptr, *specials = nullptr;
    bool openAfterNo = false, openAfterYes = true;
    inWindow([&](TfrmHMInmRecView &w) {
        auto *religion = qobject_cast<QLineEdit *>(w.fraHMInmRecView1->tbsInfo->Editor(QStringLiteral("RELIGION")));
        ASSERT_NE(religion, nullptr);
        religion->setText(QStringLiteral("QUAKER"));
        religion->textEdited(religion->text());
        QCoreApplication::processEvents();
        w.actSaveInmateSoFar->trigger();
        w.actSaveAndExit->trigger();
        tab = w.fraHMInmRecView1->pgctrlInmateRecView->currentIndex();
        page = w.fraHMInmRecView1->tbsClassification->pgctrlClassification->currentWidget();
        specials = w.fraHMInmRecView1->tbsClassification->tsSpecials;
        w.close();
        openAfterNo = w.isVisible();
        w.close();
        openAfterYes = w.isVisible();
    });
    const QString question = LeaveDiscardQuestion({jurisdiction, status});
    EXPECT_EQ(m_prompt.texts(), (QStringList{jurisdiction, status, jurisdiction, status, question, question}));
    EXPECT_EQ(tab, int(tabClassification));
    EXPECT_EQ(page, specials);
    EXPECT_TRUE(openAfterNo);
    EXPECT_FALSE(openAfterYes);
    EXPECT_TRUE(column("RELIGION").toString().trimmed().isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("Save So Far")) + logRows(QStringLiteral("Save and Exit")), 0);
    EXPECT_EQ(logRows(QStringLiteral("Close Booking Record")), 1);
    EXPECT_EQ(m_prompt.failures(), QStringList());
    EXPECT_EQ(m_prompt.pendingAnswers(), 0);
}

// Ctrl+Tab steps to the next tab shown and Ctrl+Shift+Tab back, each tab
// activated as a tab jump activates it; the Sentence tab, a command, is passed.
TEST_F(BookingEditing, CtrlTabStepsThroughTheTabs)
{
    QList<int> shown;
    QKeySequence next, previous;
    inWindow([&](TfrmHMInmRecView &w) {
        QTabWidget *tabs = w.fraHMInmRecView1->pgctrlInmateRecView;
        auto *forward = w.findChild<QAction *>(QStringLiteral("actNextTab"));
        auto *back = w.findChild<QAction *>(QStringLiteral("actPreviousTab"));
        ASSERT_TRUE(forward && back);
        next = forward->shortcut();
        previous = back->shortcut();
        forward->trigger();
        shown << tabs->currentIndex();
        for (int i = 0; i < 5; ++i) forward->trigger();
        shown << tabs->currentIndex();
        back->trigger();
        shown << tabs->currentIndex();
        back->trigger();
        shown << tabs->currentIndex();
        w.fraJailButton->click();
    });
    EXPECT_EQ(next, QKeySequence(Qt::CTRL | Qt::Key_Tab));
    EXPECT_EQ(previous, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
    // Info, Property, Medical Screening, Classification, Visitors, Cases, (Sentence passed) Events; back: Cases, Visitors.
    EXPECT_EQ(shown, (QList<int>{int(tabProperty), int(tabEvents), int(tabCases), int(tabVisitors)}));
}

// A save the database refuses keeps the window, the change and the edit;
// nothing is logged. Once the database takes it, Save So Far stores the change
// and its row together.
TEST_F(BookingEditing, ARefusedSaveKeepsTheWindowAndTheChange)
{
    refuse(QStringLiteral("HOLDMARK"));
    bool openAfterExit = false, editingAfter = false;
    QString religionAfter;
    inWindow([&](TfrmHMInmRecView &w) {
        auto *religion = qobject_cast<QLineEdit *>(w.fraHMInmRecView1->tbsInfo->Editor(QStringLiteral("RELIGION")));
        ASSERT_NE(religion, nullptr);
        ASSERT_FALSE(religion->isReadOnly());
        religion->setText(QStringLiteral("QUAKER"));
        religion->textEdited(religion->text());
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.actSaveAndExit->isEnabled());
        w.actSaveAndExit->trigger();
        openAfterExit = w.isVisible();
        w.actSaveInmateSoFar->trigger();
        editingAfter = w.Record().Booking().isEditing();
        religionAfter = w.Record().Value(QStringLiteral("RELIGION")).toString();
        allow(QStringLiteral("HOLDMARK"));
        w.actSaveInmateSoFar->trigger();
        w.fraJailButton->click();
    });
    EXPECT_TRUE(openAfterExit);
    EXPECT_TRUE(editingAfter);
    EXPECT_EQ(religionAfter, QStringLiteral("QUAKER"));
    EXPECT_EQ(m_prompt.texts().size(), 2) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(logRows(QStringLiteral("Save and Exit")), 0);
    EXPECT_EQ(logRows(QStringLiteral("Save So Far")), 1);
    EXPECT_EQ(column("RELIGION").toString().trimmed(), QStringLiteral("QUAKER"));
}

// Without a date of birth the person counts as an adult: choosing Juvenile is
// asked about (the question of the box used), choosing Adult is not; No keeps
// the pair as the date gives it, posted.
TEST_F(BookingEditing, AgeClassAgainstAMissingDateOfBirthIsAskedAbout)
{
    m_prompt.answerButton(Button::No).answerButton(Button::Yes);
    QList<bool> afterNo, afterYes, afterAdult;
    inWindow([&](TfrmHMInmRecView &w) {
        TfaHMRecInfoTab &info = *w.fraHMInmRecView1->tbsInfo;
        ASSERT_TRUE(info.chkJuvenile->isEnabled());
        info.chkJuvenile->click();
        afterNo = {info.chkAdult->isChecked(), info.chkJuvenile->isChecked(), column("ADULT").toBool(), column("JUVENILE").toBool()};
        info.chkAdult->click();
        afterYes = {info.chkAdult->isChecked(), info.chkJuvenile->isChecked(), column("ADULT").toBool(), column("JUVENILE").toBool()};
        info.chkAdult->click();
        afterAdult = {info.chkAdult->isChecked(), info.chkJuvenile->isChecked(), column("ADULT").toBool(), column("JUVENILE").toBool()};
        w.fraJailButton->click();
    });
    EXPECT_EQ(m_prompt.texts(),
              (QStringList{QStringLiteral("This person is not a juvenile. \r\n\r\nDo you still want to change the age classification?"),
                           QStringLiteral("This person is an adult. \r\n\r\nDo you still want to change the age classification?")}));
    EXPECT_EQ(afterNo, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(afterYes, (QList<bool>{false, true, false, true}));
    EXPECT_EQ(afterAdult, (QList<bool>{true, false, true, false}));
}

// With the warning labels switched off a ticked box still turns red and its
// label stays hidden; switched on, the label follows the box.
TEST_F(BookingEditing, WarningBoxesTurnRedAndTheirLabelsFollowTheSetting)
{
    const QString ini = m_access.tmp.path() + QStringLiteral("/Quorvane.Cfg/JailConfig.Ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[GUI]\nShowWarningLabels=0\n");
    file.close();
    QColor ticked;
    bool labelOff = true, labelOn = false;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabClassification);
        TfaHMRecClassificationTab &c = *w.fraHMInmRecView1->tbsClassification;
        c.dbchkSuicide->click();
        ticked = c.dbchkSuicide->palette().color(QPalette::Window);
        labelOff = w.fraHMInmRecView1->lblSuicidalRisk->isVisibleTo(&w);
        QFile::remove(ini);
        w.fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
        labelOn = w.fraHMInmRecView1->lblSuicidalRisk->isVisibleTo(&w);
        w.fraJailButton->click();
    });
    EXPECT_EQ(ticked, QColor(0xFF, 0x00, 0x00));
    EXPECT_FALSE(labelOff);
    EXPECT_TRUE(labelOn);
}

// The header's warning labels show the stored flags as the window opens,
// before the Classification tab whose boxes they follow is made; made, its
// boxes show the same flags, the ticked ones red.
TEST_F(BookingEditing, WarningLabelsShowTheStoredFlagsBeforeTheirBoxesAreMade)
{
    exec(QStringLiteral("UPDATE HOLDMARK SET SUICIDEW = 1, VIOLENT = 1, ESCAPERISK = 0, SEXOFFENDER = 0, SexualPredator = 0"));
    module().tblHoldmark->refresh();
    bool madeAtOpen = true;
    QList<bool> labels, boxes;
    QList<QColor> colours;
    inWindow([&](TfrmHMInmRecView &w) {
        TfraHMInmRecView &f = *w.fraHMInmRecView1;
        madeAtOpen = f.tbsClassification.IfBuilt() != nullptr;
        for (QLabel *label : {f.lblSuicidalRisk, f.lblViolent, f.lblEscapeRisk, f.lblSexualOffender, f.lblSexualPredator})
            labels << label->isVisibleTo(&w);
        w.NavigateTabs(tabClassification);
        const TfaHMRecClassificationTab &c = *f.tbsClassification;
        for (QCheckBox *box : {c.dbchkSuicide, c.dbchkbxViolent, c.dbChkEscaperisk, c.dbchkbxSexOffender, c.dbchkbxSexPredator}) {
            boxes << box->isChecked();
            colours << box->palette().color(QPalette::Window);
        }
        w.fraJailButton->click();
    });
    EXPECT_FALSE(madeAtOpen);
    EXPECT_EQ(labels, (QList<bool>{true, true, false, false, false}));
    EXPECT_EQ(boxes, labels);
    EXPECT_EQ(colours.mid(0, 2), QList<QColor>(2, QColor(0xFF, 0x00, 0x00)));
    EXPECT_FALSE(colours.mid(2).contains(QColor(0xFF, 0x00, 0x00)));
}

// A mug-shot type the person index has no picture of: the data module says
// so and the list goes back to the type it showed; the picture stays.
TEST_F(BookingEditing, AMugTypeWithoutAPictureRevertsTheList)
{
    exec(QStringLiteral("UPDATE HOLDMARK SET IMAGE_TYPE = 'F'"));
    module().tblHoldmark->refresh();
    QString shownAfter;
    inWindow([&](TfrmHMInmRecView &w) {
        QComboBox *types = w.fraHMInmRecView1->tbsInfo->dlstMugType;
        ASSERT_TRUE(types->isEnabled());
        const int injury = types->findData(QStringLiteral("I"));
        types->setCurrentIndex(injury);
        types->activated(injury);
        shownAfter = types->currentData().toString();
        w.fraJailButton->click();
    });
    EXPECT_EQ(shownAfter, QStringLiteral("F"));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("There is no mugshot of Type [ INJURY ] available.")});
    EXPECT_EQ(column("IMAGE_TYPE").toString().trimmed(), QStringLiteral("F"));
}

// A classification code brings its description, the empty choice clears
// both; the change is saved by Save So Far.
TEST_F(BookingEditing, TheClassificationCodeCarriesItsDescription)
{
    exec(QStringLiteral("INSERT INTO CFGCLASS (CODE, CLASSDESC, UNIQUEKEY) VALUES ('MED', 'MEDIUM RISK', 'CC1')"));
    QString chosen, cleared;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabClassification);
        QComboBox *codes = w.fraHMInmRecView1->tbsClassification->dlcClassCode;
        ASSERT_TRUE(codes->isEnabled());
        const int med = codes->findData(QStringLiteral("MED"));
        codes->setCurrentIndex(med);
        codes->activated(med);
        chosen = w.Record().Value(QStringLiteral("CLASSCODEDESC")).toString();
        QCoreApplication::processEvents();
        w.actSaveInmateSoFar->trigger();
        codes->setCurrentIndex(0);
        codes->activated(0);
        cleared = w.Record().Value(QStringLiteral("CLASSCODEDESC")).toString();
        w.fraJailButton->click();
    });
    EXPECT_EQ(chosen, QStringLiteral("MEDIUM RISK"));
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(column("CLASSCODE").toString().trimmed(), QStringLiteral("MED"));
    EXPECT_EQ(column("CLASSCODEDESC").toString().trimmed(), QStringLiteral("MEDIUM RISK"));
    EXPECT_EQ(logRows(QStringLiteral("Close Booking Record")), 1) << "the cleared code was dropped by Close";
}

// A released booking with EDIT_RELEASED: only the jurisdiction, ICE number
// and SID open on the Info tab, the button reads "Pick"; without it "View".
class ReleasedBookingEditing : public BookingEditing {
protected:
    // The Info tab's editors open on the released booking for that EDIT_RELEASED level, and the button's caption.
    std::pair<QStringList, QString> shownFor(const QString &level)
    {
        const QString released = store({QStringLiteral("B23-0009"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {},
                                        QStringLiteral("MAIN"), QDate(2023, 1, 1), 1, 0, QDate(1990, 1, 1), 0, {},
                                        QDateTime(QDate(2023, 2, 1), QTime(9, 0))});
        grant("HOLDMARK", "EDIT_RELEASED", level);
        view(QStringLiteral("B23-0009"), released, true);
        QStringList open;
        QString caption;
        inWindow([&](TfrmHMInmRecView &w) {
            TfaHMRecInfoTab &info = *w.fraHMInmRecView1->tbsInfo;
            for (const char *field : {"ADULT", "RELIGION", "BOOKBY", "IMAGE_TYPE", "JURISDICTION", "INSNUMBER", "SID"})
                if (info.Editor(QLatin1String(field))->isEnabled()) open << QLatin1String(field);
            caption = info.btnJurisdiction->text();
            w.fraJailButton->click();
        });
        return {open, caption};
    }
};

TEST_F(ReleasedBookingEditing, WithEditReleasedOnlyTheJurisdictionEditorsOpen)
{
    const auto [open, caption] = shownFor(QStringLiteral("FA"));
    EXPECT_EQ(open, (QStringList{QStringLiteral("JURISDICTION"), QStringLiteral("INSNUMBER"), QStringLiteral("SID")}));
    EXPECT_EQ(caption, QStringLiteral("Pick"));
}

TEST_F(ReleasedBookingEditing, WithoutEditReleasedNothingOpens)
{
    const auto [open, caption] = shownFor(QStringLiteral("LA"));
    EXPECT_TRUE(open.isEmpty()) << open.join(u',').toStdString();
    EXPECT_EQ(caption, QStringLiteral("View"));
}

// A new booking made from the booking main window's "New Booking" and
// completed by "Add Inmate From MNI".
class AddingFromIndex : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        // EVANS, EVE (P5), born in Jalisco, Mexico, with two earlier stays that share a skill.
        person(QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"));
        exec(QStringLiteral("UPDATE MNI SET B_STATE = 'JA' WHERE VORNID = 'P5'"));
        exec(QStringLiteral("INSERT INTO CFGSTATE (CODE, DESCRIPT, UNIQUEKEY) VALUES ('MX', 'MEXICO', 'C-MX'), ('US', 'UNITED STATES', 'C-US')"));
        exec(QStringLiteral("INSERT INTO CFGSTATE (CODE, DESCRIPT, CountryFKey, UNIQUEKEY) VALUES ('JA', 'JALISCO', 'C-MX', 'S-JA'), "
                            "('FL', 'FLORIDA', 'C-US', 'S-FL')"));
        const QDateTime out(QDate(2023, 3, 1), QTime(9, 0));
        const QString first = store({QStringLiteral("B22-0001"), QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"), {},
                                     QStringLiteral("MAIN"), QDate(2022, 1, 1), 1, 0, QDate(1990, 1, 1), 0, {}, out});
        const QString second = store({QStringLiteral("B23-0001"), QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"), {},
                                      QStringLiteral("MAIN"), QDate(2023, 1, 1), 1, 0, QDate(1990, 1, 1), 0, {}, out});
        exec(QStringLiteral("INSERT INTO InmateSkillsXRef (UniqueKey, SkillFKey, InmateFKey) VALUES ('X1', 'SK1', :A), ('X2', 'SK1', :B), "
                            "('X3', 'SK2', :B)"),
             {{QStringLiteral("A"), first}, {QStringLiteral("B"), second}});
        pick(QStringLiteral("P5"));
    }
    int count(const QString &sql) { return RecordSite::count(sql); }
};

// The person is taken: the booking is stored flagged ICE (a birth place in
// Mexico), with each skill of the earlier stays once and one log row; the
// window leaves insert mode.
TEST_F(AddingFromIndex, ThePersonComesWithTheImmigrationFlagAndTheSkillsOfEarlierStays)
{
    TdtmHoldmark &m = module();
    // Add? Yes; no date of birth: continue? Yes; the arrival.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerDateTime(QDateTime(QDate(2024, 6, 15), QTime(9, 15)));
    bool insertAfter = true;
    uitest::onModal([&](QWidget *dialog) {
        auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->acAddInmate->isEnabled());
        window->acAddInmate->trigger();
        insertAfter = m.xbInsertMode;
        window->fraJailButton->click();
    });
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
    EXPECT_FALSE(insertAfter);
    EXPECT_EQ(scalar(QStringLiteral("SELECT INS FROM HOLDMARK WHERE VORNID = 'P5'")).toInt(), 1);
    const QString key = scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE VORNID = 'P5'")).toString();
    EXPECT_EQ(RecordSite::count(QStringLiteral("SELECT COUNT(*) FROM InmateSkillsXRef WHERE InmateFKey = :K AND SkillFKey = 'SK1'"),
                                {{QStringLiteral("K"), key}}),
              1);
    EXPECT_EQ(RecordSite::count(QStringLiteral("SELECT COUNT(*) FROM InmateSkillsXRef WHERE InmateFKey = :K"), {{QStringLiteral("K"), key}}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Inmate From MNI' AND KEY2 = 'P5'")), 1);
}

// Cancel in the fingerprint retry ends the booking: no booking, no log row,
// the ordinary cursor.
TEST_F(AddingFromIndex, CancelInTheFingerprintRetryStopsTheBooking)
{
    TdtmHoldmark &m = module();
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_CAPTURE_FILE), m_lib + QStringLiteral("/libZuDaZudedUviri.so")));
    void *keep = dlopen((m_lib + QStringLiteral("/libZuDaZudedUviri.so")).toUtf8().constData(), RTLD_NOW);
    ASSERT_NE(keep, nullptr);
    reinterpret_cast<void (*)(int32_t)>(dlsym(keep, "SampleSetResult"))(0);
    m_shared->WriteBooleanValue(QStringLiteral("Holdmark"), QStringLiteral("CaptureFingerPrints"), true);
    // Add? Yes; capture? Yes; not captured: again? Yes; not captured: Cancel.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerButton(Button::Yes).answerButton(Button::Cancel);
    bool busyAfter = true;
    uitest::onModal([&](QWidget *dialog) {
        auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
        ASSERT_NE(window, nullptr);
        window->acAddInmate->trigger();
        busyAfter = QGuiApplication::overrideCursor() != nullptr;
        window->fraJailButton->click();
    });
    EXPECT_TRUE(m.AddInmateRecord());
    dlclose(keep);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
    EXPECT_FALSE(busyAfter);
    EXPECT_EQ(m_prompt.texts().count(QStringLiteral("A fingerprint was not captured.  Do you want to try again?  \r\n\r\nClick Yes to try to "
                                                     "capture a fingerprint again.\r\nClick No to skip fingerprint capture and continue "
                                                     "booking.\r\nClick Cancel to stop booking the inmate.")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE VORNID = 'P5'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Inmate From MNI'")), 0);
}

// Another workstation books the person while this one is filling the new
// booking: the booking is refused inside its transaction and nothing of it is stored.
TEST_F(AddingFromIndex, APersonBookedMeanwhileIsRefusedInsideTheTransaction)
{
    TdtmHoldmark &m = module();
    // Add? Yes; no date of birth: continue? Yes; the arrival.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerDateTime(QDateTime(QDate(2024, 6, 15), QTime(9, 15)));
    bool appended = true;
    uitest::onModal([&](QWidget *dialog) {
        auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
        ASSERT_NE(window, nullptr);
        store({QStringLiteral("B24-0777"), QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"), {}});
        appended = m.AppendInmateFromMNI(QStringLiteral("P5"));
        window->fraJailButton->click();
    });
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_FALSE(appended);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("This person is already in jail.")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE VORNID = 'P5'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CheckInOut")), 0);
}

// "View Inmate MNI" waits in the window until the new booking row is stored;
// asked of a new booking without a person, it says there is nothing to show
// and still logs the view.
TEST_F(AddingFromIndex, ViewingTheIndexRecordOfANewBookingWithoutAPersonIsLogged)
{
    TdtmHoldmark &m = module();
    m_prompt.answerButton(Button::Yes);
    bool enabled = true;
    int loggedByCommand = -1;
    const QString logged = QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'View Inmate MNI Record'");
    uitest::onModal([&](QWidget *dialog) {
        auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
        ASSERT_NE(window, nullptr);
        enabled = window->acViewInmate->isEnabled() || window->bbViewInmateMNI->isEnabled();
        window->acViewInmate->trigger();
        loggedByCommand = count(logged);
        TInmateFromIndex(window->Record()).ViewInmate();
        window->fraJailButton->click();
    });
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_FALSE(enabled);
    EXPECT_EQ(loggedByCommand, 0);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("No inmate has been assigned yet.  There is nothing to show.")));
    EXPECT_EQ(count(logged), 1);
}
