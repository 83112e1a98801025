#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// A user at the modal dialogs that come up one after another while a test
// runs: each step acts on the next dialog, which must be of its class. A
// dialog with no step left, or one still open long after its step, is failed
// and closed, so no test hangs on a window.
class DialogScript {
public:
    DialogScript()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(5);
    }
    ~DialogScript()
    {
        if (!m_steps.isEmpty()) ADD_FAILURE() << m_steps.size() << " scripted dialog(s) never came up";
    }

    template <class Form>
    DialogScript &then(std::function<void(Form &)> act)
    {
        m_steps.append([act](QDialog &d) {
            auto *form = qobject_cast<Form *>(&d);
            if (!form) {
                ADD_FAILURE() << "expected a " << Form::staticMetaObject.className() << ", got "
                              << d.metaObject()->className();
                d.reject();
                return;
            }
            act(*form);
        });
        return *this;
    }
    int shown() const { return m_shown; }

    // Types into a line edit as a user would (the edit's validator sees it).
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        edit->insert(text);
    }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        if (!dialog->property("scriptedDialog").toBool()) {
            dialog->setProperty("scriptedDialog", true);
            m_current = dialog;
            m_ticks = 0;
            ++m_shown;
            if (m_steps.isEmpty()) {
                ADD_FAILURE() << "unexpected dialog " << dialog->metaObject()->className() << " \""
                              << qPrintable(dialog->windowTitle()) << '"';
                dialog->reject();
                return;
            }
            m_steps.takeFirst()(*dialog);
            return;
        }
        if (dialog == m_current && ++m_ticks > 1000) {
            ADD_FAILURE() << "dialog " << dialog->metaObject()->className() << " was left open";
            dialog->reject();
        }
    }

    QList<std::function<void(QDialog &)>> m_steps;
    QPointer<QDialog> m_current;
    QTimer m_poll;
    int m_ticks = 0;
    int m_shown = 0;
};
