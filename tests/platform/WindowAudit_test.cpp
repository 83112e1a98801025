#include "platform/ui/ActionList.h"
#include "tests/platform/UiDriver.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/WindowAudit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window of the program's own making, as far as the audit can tell.
class AuditedWindow : public QDialog {
    Q_OBJECT
public:
    AuditedWindow()
    {
        auto *layout = new QVBoxLayout(this);
        bar = new QMenuBar(this);
        layout->setMenuBar(bar);
        bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Close"));
        tabs = new QTabWidget(this);
        layout->addWidget(tabs);
        for (const char *page : {"&Visitors", "&Log"}) {
            auto *w = new QWidget;
            new QHBoxLayout(w);
            tabs->addTab(w, QLatin1String(page));
        }
    }
    // A widget on the window itself (no page) or on a page of the tabs.
    template <class W> W *put(W *w, int page = -1)
    {
        QWidget *on = page < 0 ? static_cast<QWidget *>(this) : tabs->widget(page);
        w->setParent(on);
        on->layout()->addWidget(w);
        return w;
    }
    QPushButton *button(const QString &caption, int page = -1) { return put(new QPushButton(caption), page); }

    QMenuBar *bar;
    QTabWidget *tabs;
};

QString clashes(QWidget &w) { return testsupport::mnemonicClashes(&w).join(u'\n'); }

// Lets the queued work of a shown window run.
void drain()
{
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

} // namespace

// Two owners of one Alt letter clash where the officer meets both at once:
// the window's own menus, commands and widgets with everything, a page's
// widgets with those of their page only. What is hidden or disabled owns
// no letter.
TEST(WindowAudit, AnAltLetterClashesWhereBothOwnersAreShownTogether)
{
    struct Case {
        const char *what;
        std::function<void(AuditedWindow &)> build;
        QString clash;
    };
    const QList<Case> cases{
        {"a command's key and a menu's letter",
         [](AuditedWindow &w) {
             auto *mark = new QAction(QStringLiteral("Mark Finished/Unfinished"), &w);
             mark->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
             w.addAction(mark);
         },
         QStringLiteral("Alt+F")},
        {"a button on a page and a menu",
         [](AuditedWindow &w) { w.button(QStringLiteral("&Find"), 1); }, QStringLiteral("Alt+F")},
        {"buttons on different pages", [](AuditedWindow &w) {
             w.button(QStringLiteral("&Add"), 0);
             w.button(QStringLiteral("&Add Log Entry"), 1);
         }, QString()},
        {"buttons on one page", [](AuditedWindow &w) {
             w.button(QStringLiteral("&Add"), 1);
             w.button(QStringLiteral("&Append"), 1);
         }, QStringLiteral("Alt+A")},
        {"a page's tab and a button", [](AuditedWindow &w) { w.button(QStringLiteral("&View")); }, QStringLiteral("Alt+V")},
        {"a hidden button", [](AuditedWindow &w) { w.button(QStringLiteral("&Find"))->hide(); }, QString()},
        {"a disabled button", [](AuditedWindow &w) { w.button(QStringLiteral("&Find"))->setEnabled(false); }, QString()},
        {"a group box and a label leading to a field",
         [](AuditedWindow &w) {
             w.put(new QGroupBox(QStringLiteral("&Officer")));
             auto *name = w.put(new QLineEdit);
             w.put(new QLabel(QStringLiteral("&Officer Name")))->setBuddy(name);
         },
         QStringLiteral("Alt+O")},
        {"a label that leads nowhere", [](AuditedWindow &w) { w.put(new QLabel(QStringLiteral("&Find"))); }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AuditedWindow w;
        c.build(w);
        const QString found = clashes(w);
        if (c.clash.isEmpty()) EXPECT_EQ(found.toStdString(), "");
        else EXPECT_TRUE(found.startsWith(c.clash + u':')) << found.toStdString();
    }
}

// A disabled command says what would enable it: an item of a menu (a
// pop-up one too), a push or tool button, or the panel holding a button.
// A button the window does not show is no command in front of the officer.
TEST(WindowAudit, ADisabledCommandMustSayWhatWouldEnableIt)
{
    AuditedWindow w;
    plat::ActionList actions(&w);
    QAction *told = actions.add("actTold", QStringLiteral("&Told"));
    QAction *silent = actions.add("actSilent", QStringLiteral("&Silent"));
    actions.bind(told, [] {}, [] { return false; });
    actions.explain(told, [] { return QStringLiteral("Needs the TOLD right at full access (FA)."); });
    actions.bind(silent, [] {}, [] { return false; });
    actions.update();
    w.bar->addMenu(QStringLiteral("&Edit"))->addActions({told, silent});
    auto *popup = new QMenu(&w);
    popup->addAction(QStringLiteral("Pop-up Item"))->setEnabled(false);
    auto *tool = w.put(new QToolButton);
    tool->setDefaultAction(silent);
    w.put(plat::ActionList::button("btnTold", QStringLiteral("Told"), told, &w));
    w.button(QStringLiteral("Plain"), 0)->setEnabled(false);
    auto *panel = w.put(new QWidget, 1);
    panel->setToolTip(QStringLiteral("The log is read-only."));
    (new QPushButton(QStringLiteral("In Panel"), panel))->setEnabled(false);
    auto *hidden = w.put(new QWidget);
    (new QPushButton(QStringLiteral("Hidden"), hidden))->setEnabled(false);
    hidden->hide();
    QStringList found = uitest::silentDisabledCommands(w);
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral(" Plain"), QStringLiteral(" Silent"), QStringLiteral("Pop-up Item"), QStringLiteral("Silent")}));
}

// A read-only entry in front of the officer must not look editable; one
// that is disabled looks disabled already.
TEST(WindowAudit, AReadOnlyEntryMustLookReadOnly)
{
    AuditedWindow w;
    auto *looked = w.put(new QLineEdit);
    looked->setObjectName(QStringLiteral("edtLooked"));
    looked->setReadOnly(true);
    auto *repainted = w.put(new QLineEdit, 1);
    repainted->setObjectName(QStringLiteral("edtRepainted"));
    repainted->setReadOnly(true);
    QPalette white = repainted->palette();
    white.setColor(QPalette::Base, Qt::white);
    repainted->setPalette(white);
    auto *disabled = w.put(new QLineEdit);
    disabled->setReadOnly(true);
    disabled->setPalette(white);
    disabled->setEnabled(false);
    EXPECT_EQ(testsupport::readOnlyFieldsThatLookEditable(w), QStringList{QStringLiteral("QLineEdit edtRepainted")});
}

// The audit looks at the program's windows only; a plain dialog put
// together by a test is none of them.
TEST(WindowAudit, LooksAtTheProgramsWindows)
{
    AuditedWindow ours;
    QDialog plain;
    QMenu menu;
    EXPECT_TRUE(testsupport::isProgramWindow(ours));
    EXPECT_FALSE(testsupport::isProgramWindow(plain));
    EXPECT_FALSE(testsupport::isProgramWindow(menu));
}

// A window of the program that a test shows is checked once its queued
// work has run, and again when it is hidden, destroyed while shown too: a
// fault found fails the test running.
TEST(WindowAudit, AShownWindowsFaultsFailTheTestRunning)
{
    const auto clashing = [](const char *name) {
        auto w = std::make_unique<AuditedWindow>();
        w->setObjectName(QLatin1String(name));
        w->button(QStringLiteral("&Find"));
        return w;
    };
    const std::unique_ptr<AuditedWindow> shown = clashing("shownWindow"), hidden = clashing("hiddenWindow");
    EXPECT_NONFATAL_FAILURE(
        {
            shown->show();
            drain();
        },
        "AuditedWindow shownWindow (shown): Alt letter with two owners: Alt+F");
    EXPECT_NONFATAL_FAILURE(
        {
            hidden->show();
            hidden->hide();
            drain();
        },
        "AuditedWindow hiddenWindow (hidden): Alt letter with two owners: Alt+F");
    shown->hide();
    std::unique_ptr<AuditedWindow> destroyed = clashing("destroyedWindow");
    destroyed->show();
    EXPECT_NONFATAL_FAILURE(destroyed.reset(), "AuditedWindow destroyedWindow (hidden): Alt letter with two owners: Alt+F");
}

// A window disabled as a whole is busy, a "Working..." display over it: it
// is checked once it is enabled again.
TEST(WindowAudit, ABusyWindowIsCheckedOnceEnabledAgain)
{
    AuditedWindow w;
    w.setObjectName(QStringLiteral("busyWindow"));
    QPushButton *silent = w.button(QStringLiteral("Silent"));
    silent->setObjectName(QStringLiteral("btnSilent"));
    silent->setEnabled(false);
    w.setEnabled(false);
    w.show();
    drain();
    EXPECT_NONFATAL_FAILURE(
        {
            w.setEnabled(true);
            drain();
        },
        "AuditedWindow busyWindow (shown): disabled without a reason: btnSilent Silent");
    w.hide();
}

#include "WindowAudit_test.moc"
