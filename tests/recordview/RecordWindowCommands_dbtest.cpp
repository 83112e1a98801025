#include "booking/fmChangeJurisdiction.h"
#include "foundation/QvHtmlHelp.h"
#include "platform/os/DocumentViewer.h"
#include "recordview/InmateRecord.h"
#include "recordview/JurisdictionCommand.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "platform/ui/HelpBrowser.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <utility>

using plat::Button;
using recordtest::RecordSite;

namespace {

// Watches for the jurisdiction window while it lives: each time the window is
// up it notes what the database holds then and closes it, so a window that
// should not open is counted rather than left hanging.
class JurisdictionWindowWatch {
public:
    explicit JurisdictionWindowWatch(std::function<QString()> stored) : m_stored(std::move(stored))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *window = qobject_cast<TfrmChangeJurisdiction *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || m_closing == window) return;
            m_closing = window;
            shown << m_stored();
            QTimer::singleShot(0, window, [window] { window->reject(); });
        });
        m_timer.start(10);
    }
    // What the database held each time the window came up.
    QStringList shown;

private:
    std::function<QString()> m_stored;
    QTimer m_timer;
    QObject *m_closing = nullptr;
};

} // namespace

// Booking B24-0001 of ADAMS, JOHN (P1) on the record window.
class RecordWindowCommands : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        view(QStringLiteral("B24-0001"), m_key);
    }
    QString storedReligion() { return scalar(QStringLiteral("SELECT RELIGION FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toString(); }
    // An entry the officer typed and has not saved.
    static void typeReligion(TfrmHMInmRecView &w, const QString &religion)
    {
        plat::Dataset &row = w.Record().Booking();
        row.edit();
        row.fieldByName(QStringLiteral("RELIGION")).setValue(religion);
    }
    QString m_key;
};

// Any CHANGE_JURIS level but "XX" opens the jurisdiction window, by its
// button on the Info tab and by the command (Ctrl+J); the button keeps the
// caption the booking's rights give it. With "XX" the command and its button
// are off. (Rights are read once per program run: one level per test.)
class JurisdictionRight : public RecordWindowCommands, public testing::WithParamInterface<std::pair<const char *, bool>> {};

TEST_P(JurisdictionRight, OpensTheJurisdictionWindowForAnyLevelButNone)
{
    const auto [level, opens] = GetParam();
    grant("HOLDMARK", "CHANGE_JURIS", QLatin1String(level));
    JurisdictionWindowWatch watch([this] { return storedReligion(); });
    bool enabled = !opens, buttonEnabled = !opens;
    QKeySequence key;
    QString tip;
    QString caption;
    inWindow([&](TfrmHMInmRecView &w) {
        enabled = w.actChangeJurisdiction->isEnabled();
        key = w.actChangeJurisdiction->shortcut();
        QPushButton *button = w.fraHMInmRecView1->tbsInfo->btnJurisdiction;
        buttonEnabled = button->isEnabled();
        caption = button->text();
        tip = button->toolTip();
        button->click();
        w.actChangeJurisdiction->trigger();
        w.fraJailButton->click();
    });
    EXPECT_EQ(enabled, opens);
    EXPECT_EQ(buttonEnabled, opens);
    EXPECT_EQ(key, QKeySequence(QStringLiteral("Ctrl+J")));
    EXPECT_EQ(caption, QStringLiteral("Pick")) << "a current booking with the full booking level";
    if (!opens) {
        EXPECT_EQ(tip, QStringLiteral("Your access level does not allow changing an inmate's jurisdiction."))
            << "a disabled command says what would enable it";
    }
    EXPECT_EQ(watch.shown.size(), opens ? 2 : 0);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Levels, JurisdictionRight,
                         testing::Values(std::pair{"LA", true}, std::pair{"XX", false}),
                         [](const testing::TestParamInfo<std::pair<const char *, bool>> &info) { return std::string(info.param.first); });

// Changes the officer has not saved: Cancel on the question keeps them in the
// window, stores nothing and opens nothing; Yes stores them before the window
// opens. A save the database refuses is shown with the command's name, and
// the window stays closed.
TEST_F(RecordWindowCommands, UnsavedChangesAreStoredFirstOnlyAfterYes)
{
    grant("HOLDMARK", "CHANGE_JURIS");
    struct Case {
        const char *name;
        Button answer;
        bool refused;
        QString storedWhenShown; // empty: the window stays closed
        QString storedAfter;
        bool editingAfter;
    };
    const QList<Case> cases{
        {"cancel", Button::Cancel, false, {}, {}, true},
        {"yes", Button::Yes, false, QStringLiteral("BAPTIST"), QStringLiteral("BAPTIST"), false},
        {"yes, refused", Button::Yes, true, {}, {}, true},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("UPDATE HOLDMARK SET RELIGION = NULL"));
        m_prompt.clear();
        m_prompt.answerButton(c.answer);
        JurisdictionWindowWatch watch([this] { return storedReligion(); });
        bool editingAfter = !c.editingAfter;
        QString shownAfter;
        inWindow([&](TfrmHMInmRecView &w) {
            typeReligion(w, QStringLiteral("BAPTIST"));
            if (c.refused) refuse(QStringLiteral("HOLDMARK"));
            w.actChangeJurisdiction->trigger();
            if (c.refused) allow(QStringLiteral("HOLDMARK"));
            editingAfter = w.Record().Booking().isEditing();
            shownAfter = w.Record().Value(QStringLiteral("RELIGION")).toString();
            if (editingAfter) w.Record().Booking().cancel();
            w.fraJailButton->click();
        });
        EXPECT_EQ(m_prompt.calls().value(0).text, TJurisdictionCommand::SaveFirstQuestion) << c.name;
        EXPECT_EQ(m_prompt.calls().value(0).buttons, (QList<Button>{Button::Yes, Button::Cancel})) << c.name;
        EXPECT_EQ(watch.shown, c.storedWhenShown.isEmpty() ? QStringList() : QStringList{c.storedWhenShown}) << c.name;
        EXPECT_EQ(storedReligion(), c.storedAfter) << c.name;
        EXPECT_EQ(editingAfter, c.editingAfter) << c.name;
        EXPECT_EQ(shownAfter, QStringLiteral("BAPTIST")) << c.name << ": what the officer typed stays";
        const QStringList shown = m_prompt.texts();
        const bool failureShown = std::any_of(shown.begin(), shown.end(), [](const QString &text) {
            return text.contains(QStringLiteral("row locked for audit")) &&
                   text.endsWith(QStringLiteral(" / procedure: TfrmHMInmRecView.actChangeJurisdictionExecute"));
        });
        EXPECT_EQ(failureShown, c.refused) << c.name << ": " << shown.join(u'|').toStdString();
    }
}

// A new booking still without its person: the flags group stays closed, and
// the jurisdiction command, after Yes, stores nothing (a booking of nobody)
// and opens nothing. Once the booking is stored with its person the group opens.
TEST_F(RecordWindowCommands, ANewBookingWithoutPersonIsNotStoredForTheJurisdiction)
{
    grant("HOLDMARK", "CHANGE_JURIS");
    TdtmHoldmark &m = module();
    // Add? Yes; the save-first question: Yes.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes);
    JurisdictionWindowWatch watch([] { return QString(); });
    bool flagsBefore = true;
    uitest::onModal([&](QWidget *dialog) {
        auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
        ASSERT_NE(window, nullptr);
        flagsBefore = window->fraHMInmRecView1->tbsInfo->grpStatus->isEnabled();
        window->actChangeJurisdiction->trigger();
        window->fraJailButton->click();
    });
    EXPECT_TRUE(m.AddInmateRecord());
    EXPECT_FALSE(flagsBefore);
    EXPECT_TRUE(watch.shown.isEmpty());
    EXPECT_TRUE(m_prompt.texts().contains(TInmateRecord::NoInmateWarning)) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK")), 1) << "only B24-0001";

    view(QStringLiteral("B24-0001"), m_key);
    bool flagsStored = false;
    inWindow([&](TfrmHMInmRecView &w) {
        flagsStored = w.fraHMInmRecView1->tbsInfo->grpStatus->isEnabled();
        w.fraJailButton->click();
    });
    EXPECT_TRUE(flagsStored);
}

// "Inmate Worker" is stored as soon as it changes; cleared, the worker status
// goes with it.
TEST_F(RecordWindowCommands, InmateWorkerIsStoredAtOnce)
{
    exec(QStringLiteral("UPDATE HOLDMARK SET TRUSTYSTATUS = 'KITCHEN'"));
    const auto stored = [this] {
        return scalar(QStringLiteral("SELECT TRUSTY FROM HOLDMARK")).toInt() * 10 +
               (scalar(QStringLiteral("SELECT TRUSTYSTATUS FROM HOLDMARK")).isNull() ? 0 : 1);
    };
    QList<int> after;
    bool editing = true;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabClassification);
        QCheckBox *box = w.fraHMInmRecView1->tbsClassification->chkbxTrusty;
        ASSERT_TRUE(box->isEnabled());
        box->click();
        after << stored();
        editing = w.Record().Booking().isEditing();
        box->click();
        after << stored();
        w.fraJailButton->click();
    });
    EXPECT_EQ(after, (QList<int>{11, 0}));
    EXPECT_FALSE(editing);
}

// "Sex Predator" by the space bar as by the mouse: the box turns red and the
// header shows "Sexual Predator" while it is ticked.
TEST_F(RecordWindowCommands, SexPredatorBoxShowsItsWarningByKeyAndMouse)
{
    QList<std::pair<bool, bool>> shown;
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabClassification);
        TfaHMRecClassificationTab &tab = *w.fraHMInmRecView1->tbsClassification;
        tab.pgctrlClassification->setCurrentWidget(tab.tsSpecials);
        QCheckBox *box = tab.dbchkbxSexPredator;
        const auto note = [&] {
            shown << std::pair{w.fraHMInmRecView1->lblSexualPredator->isVisibleTo(&w),
                               box->palette().color(QPalette::Window) == QColor(0xFF, 0x00, 0x00)};
        };
        box->setFocus();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(box, &space);
        }
        note();
        box->click();
        note();
        box->click();
        note();
        w.Record().Booking().cancel();
        w.fraJailButton->click();
    });
    EXPECT_EQ(shown, (QList<std::pair<bool, bool>>{{true, true}, {false, false}, {true, true}}));
}

// "Help" shows the booking side's help from the workstation's help folder
// (the HTML pages stand in for the named help file); without a folder the
// officer is told where it is set.
TEST_F(RecordWindowCommands, HelpShowsTheBookingHelp)
{
    struct Recorder : plat::DocumentViewer {
        QStringList opened;
        qint64 open(const QString &fileName) override
        {
            opened << fileName;
            return 0;
        }
    } viewer;
    plat::DocumentViewer::setCurrent(&viewer);
    InitHtmlHelp();
    const auto restore = qScopeGuard([] {
        DoneHtmlHelp();
        plat::DocumentViewer::setCurrent(nullptr);
    });
    TQvCustomConfigInfo &config = *m_jailCfg->QvConfigInfo;
    config.SetOverrideSettings(true);
    config.SetHelpFilePath(QString());
    m_prompt.clear();
    TfrmHMInmRecView::actHelpExecute();
    EXPECT_EQ(m_prompt.texts(),
              QStringList{QStringLiteral("No help folder is set for this workstation ([Paths] HelpPath of its settings file).")});
    EXPECT_TRUE(viewer.opened.isEmpty());

    const QString folder = m_access.tmp.path() + QStringLiteral("/Help/");
    QDir().mkpath(folder);
    QFile page(folder + QStringLiteral("Belvatori_Booking.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><title>The inmate record</title></html>");
    page.close();
    config.SetHelpFilePath(folder);
    TfrmHMInmRecView::actHelpExecute();
    EXPECT_EQ(viewer.opened, QStringList{QFileInfo(folder + QStringLiteral("Belvatori_Booking.html")).absoluteFilePath()});

    // F1 in the window, which the desk's help key answers, names the booking
    // side's page, not the page of the window it was opened from.
    QStringList asked;
    plat::HelpKey::setHandler([&](const QString &topic) { asked << topic; });
    const auto noHandler = qScopeGuard([] { plat::HelpKey::setHandler({}); });
    inWindow([&](TfrmHMInmRecView &w) {
        QWidget *in = w.fraHMInmRecView1->tbsInfo->btnJurisdiction;
        QApplication::setActiveWindow(&w);
        in->setFocus();
        QTest::keyClick(in, Qt::Key_F1);
        w.fraJailButton->click();
    });
    EXPECT_EQ(asked, QStringList{QStringLiteral("Belvatori_Booking")});
}

// Every command of the record window that is disabled says what would enable
// it, in its menus, its button column and on its tabs: for an officer who may
// change the booking but not assign, reserve or transfer, on a site without
// fingerprints or arm-band labels, on the current booking and on a released
// one shown for viewing.
TEST_F(RecordWindowCommands, EveryDisabledCommandSaysWhatWouldEnableIt)
{
    const auto walk = [this] {
        QStringList silent;
        inWindow([&](TfrmHMInmRecView &w) {
            // Every tab built, then the enabling, which runs once the events queued now are handled.
            for (int tab = 0; tab < w.TabJumps.size(); ++tab) w.NavigateTabs(tab);
            w.NavigateTabs(0);
            QCoreApplication::processEvents();
            silent = uitest::silentDisabledCommands(w);
            w.fraJailButton->click();
        });
        return silent;
    };
    QStringList silent = walk();
    EXPECT_TRUE(silent.isEmpty()) << "current booking, disabled without a reason: " << silent.join(QStringLiteral(" | ")).toStdString();

    holdmarktest::HoldmarkSite::Booking released{QStringLiteral("B23-0042"), QStringLiteral("P1"), QStringLiteral("ADAMS"),
                                                 QStringLiteral("JOHN"), {}};
    released.released = QDateTime(QDate(2023, 12, 1), QTime(9, 0));
    view(QStringLiteral("B23-0042"), store(released), true);
    module().xbViewMode = true;
    silent = walk();
    EXPECT_TRUE(silent.isEmpty()) << "released booking for viewing, disabled without a reason: "
                                  << silent.join(QStringLiteral(" | ")).toStdString();
}
