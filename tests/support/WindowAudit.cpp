#include "tests/support/WindowAudit.h"

#include "platform/ui/BoundEditors.h"

#include "tests/platform/UiDriver.h"
#include "tests/support/Mnemonics.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

bool isQtClass(const char *name) { return name[0] == 'Q' && !std::strchr(name, ':'); }

// A read-only input field as the officer meets it: a line edit (not the
// one inside a date or number editor, which is checked as that editor), a
// date, time or number editor, a memo; a text browser shows a document and
// is no field.
bool isReadOnlyField(const QWidget *w)
{
    if (auto *line = qobject_cast<const QLineEdit *>(w)) {
        const QWidget *owner = line->parentWidget();
        if (qobject_cast<const QAbstractSpinBox *>(owner) || qobject_cast<const QComboBox *>(owner)) return false;
        return line->isReadOnly();
    }
    if (auto *box = qobject_cast<const QAbstractSpinBox *>(w)) return box->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w)) return plain->isReadOnly();
    if (qobject_cast<const QTextBrowser *>(w)) return false;
    if (auto *text = qobject_cast<const QTextEdit *>(w)) return text->isReadOnly();
    return false;
}

bool hasInfoBackground(const QWidget *w)
{
    const QPalette &p = w->palette();
    return p.color(QPalette::Active, QPalette::Base) == p.color(QPalette::Active, QPalette::ToolTipBase);
}

// The class a window was shown as: a window destroyed while shown is hidden
// by QWidget's destructor, when its own class is gone.
constexpr const char *kAuditedClass = "auditedWindowClass";

QString classOf(const QWidget &w)
{
    const QVariant shownAs = w.property(kAuditedClass);
    return shownAs.isValid() ? shownAs.toString() : QLatin1String(w.metaObject()->className());
}

QString describe(const QWidget &w) { return QStringLiteral("%1 %2").arg(classOf(w), w.objectName()); }

// The program's classes a window is made of, for the list of windows the tests show.
void noteClasses(QWidget &window)
{
    static const QByteArray file = qgetenv("PARLANE_WINDOW_AUDIT_LOG");
    if (file.isEmpty()) return;
    static QSet<QString> noted;
    QStringList fresh;
    const auto note = [&](const QObject *o) {
        for (const QMetaObject *m = o->metaObject(); m; m = m->superClass()) {
            const QString name = QLatin1String(m->className());
            if (isQtClass(m->className()) || noted.contains(name)) continue;
            noted << name;
            fresh << name;
        }
    };
    note(&window);
    if (const QString shownAs = classOf(window); !noted.contains(shownAs)) {
        noted << shownAs;
        fresh << shownAs;
    }
    for (QWidget *w : window.findChildren<QWidget *>())
        if (w->window() == &window) note(w);
    if (fresh.isEmpty()) return;
    QFile out(QString::fromLocal8Bit(file));
    if (out.open(QIODevice::Append | QIODevice::Text)) out.write((fresh.join(u'\n') + u'\n').toUtf8());
}

void audit(QWidget &window, const char *when)
{
    if (!window.property(kAuditedClass).isValid()) return;
    noteClasses(window);
    const QStringList faults = windowFaults(window);
    if (faults.isEmpty()) return;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString running = test ? QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name()) : QString();
    static QSet<QString> told;
    for (const QString &fault : faults) {
        const QString key = running + u'\n' + describe(window) + u'\n' + fault;
        if (told.contains(key)) continue;
        told << key;
        ADD_FAILURE() << "window " << describe(window).toStdString() << " (" << when << "): " << fault.toStdString();
    }
}

// Queued calls run in the order they were asked for: the window's commands,
// worked out once the events queued at its showing are handled (and what
// those ask for in turn), are settled after a few rounds.
constexpr int kSettlingRounds = 3;

// A window disabled as a whole is busy (a "Working..." display stands over
// it): it is checked once it is enabled again.
constexpr const char *kAuditWaitsForEnabled = "auditWaitsForEnabled";

void auditWhenSettled(const QPointer<QWidget> &window, int rounds)
{
    QTimer::singleShot(0, qApp, [window, rounds] {
        if (!window || !window->isVisible()) return;
        if (rounds > 1) auditWhenSettled(window, rounds - 1);
        else if (!window->isEnabled()) window->setProperty(kAuditWaitsForEnabled, true);
        else audit(*window, "shown");
    });
}

class WindowAuditFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::EnabledChange) return false;
        if (!watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || qobject_cast<QMenu *>(w)) return false;
        if (type == QEvent::EnabledChange) {
            if (w->isEnabled() && w->property(kAuditWaitsForEnabled).toBool()) {
                w->setProperty(kAuditWaitsForEnabled, QVariant());
                auditWhenSettled(QPointer<QWidget>(w), kSettlingRounds);
            }
        } else if (type == QEvent::Show) {
            if (!isProgramWindow(*w)) return false;
            w->setProperty(kAuditedClass, QLatin1String(w->metaObject()->className()));
            auditWhenSettled(QPointer<QWidget>(w), kSettlingRounds);
        } else {
            audit(*w, "hidden");
        }
        return false;
    }
};

} // namespace

QStringList readOnlyFieldsThatLookEditable(QWidget &window)
{
    QStringList found;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->window() != &window || !isReadOnlyField(w) || !w->isEnabled() || !shownScope(w, &window)) continue;
        if (!hasInfoBackground(w)) found << describe(*w);
    }
    return found;
}

QStringList unnamedRecordFields(QWidget &window)
{
    QStringList found;
    for (const plat::FieldBinding *binding : window.findChildren<plat::FieldBinding *>()) {
        const QWidget *editor = binding->editor();
        if (!editor || editor->window() != &window || !shownScope(editor, &window) || !binding->caption().isEmpty()) continue;
        found << QStringLiteral("%1 (%2)").arg(describe(*editor), binding->fieldName());
    }
    return found;
}

QStringList windowFaults(QWidget &window)
{
    QStringList faults;
    for (const QString &clash : mnemonicClashes(&window)) faults << QStringLiteral("Alt letter with two owners: ") + clash;
    for (const QString &command : uitest::silentDisabledCommands(window))
        faults << QStringLiteral("disabled without a reason: ") + command;
    for (const QString &field : readOnlyFieldsThatLookEditable(window))
        faults << QStringLiteral("read-only field that looks editable: ") + field;
    for (const QString &field : unnamedRecordFields(window)) faults << QStringLiteral("field no label names: ") + field;
    return faults;
}

bool isProgramWindow(const QWidget &window)
{
    if (qobject_cast<const QMenu *>(&window)) return false;
    for (const QMetaObject *m = window.metaObject(); m; m = m->superClass())
        if (!isQtClass(m->className())) return true;
    return false;
}

void installWindowAudit()
{
    qApp->installEventFilter(new WindowAuditFilter(qApp));
}

} // namespace testsupport
