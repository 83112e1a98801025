#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QFont>
#include <QHash>
#include <QMargins>
#include <QRect>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "foundation/utWindowLeave.h"

// Where a themed form places itself when first shown.
enum class TFormPosition { Default, ScreenCenter, MainFormCenter };

// The font handling and placement of the program's windows, on a dialog or a
// main window. The form takes the system's message font, held to 8..9
// points, once before it is first shown and again whenever the system or
// application font changes; controls that were given the form's font at
// another size move along and keep their difference, other fonts and
// rich-text editors keep theirs.
template <class Base>
class TQelThemed : public Base {
public:
    explicit TQelThemed(QWidget *parent = nullptr, Qt::WindowFlags flags = {}) : Base(parent, flags) {}

    // Takes the system's message font, clamped, and passes it to the controls.
    virtual void ApplySystemFont();
    // Passes a change of the form's font from oldFont to newFont on to the
    // controls under control (all levels).
    virtual void UpdateChildFonts(QWidget *control, const QFont &oldFont, const QFont &newFont);

    void SetPosition(TFormPosition position) { m_position = position; }
    TFormPosition Position() const { return m_position; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class ThemeFormSupport;
    QHash<QWidget *, QFont> m_fontsBefore;
    TFormPosition m_position = TFormPosition::Default;
    bool m_placed = false;
    // The screen area the window is fitted into once its frame is known.
    QRect m_fitArea;
};

extern template class TQelThemed<QDialog>;
extern template class TQelThemed<QMainWindow>;

// How a window that edits records is left by Escape, its close box and a
// Close item that stands for them (AskLeave decides).
struct TLeaveRule {
    // The window as it stands now.
    std::function<TLeaveFacts()> Facts;
    // The window's save on the way out: it closes the window once the changes
    // are stored, or tells why not and keeps it.
    std::function<void()> Save;
    // Drops what is pending and closes the window (with nothing pending, the
    // window's plain close).
    std::function<void()> Discard;
    // The window kept over changes that lack a value: shows where the value goes.
    std::function<void()> ShowMissing;
};

// The base of the program's dialogs and child windows.
class TQelThemeForm : public TQelThemed<QDialog> {
    Q_OBJECT
public:
    explicit TQelThemeForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // The window edits records: Escape and the close box leave it by the rule.
    void SetLeaveRule(TLeaveRule rule) { m_leaveRule = std::move(rule); }
    // The same for the window a record frame sits on (where it is one of these).
    static void SetLeaveRuleOf(QWidget *frame, TLeaveRule rule);
    const TLeaveRule &LeaveRule() const { return m_leaveRule; }
    // Leaves the window as its rule says (without a rule, rejects it).
    void Leave();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A window that closes gives the window it was opened from back to the officer.
    void hideEvent(QHideEvent *event) override;

    // The OK and Cancel buttons of a small dialog ("bbOK", the default, and
    // "bbCancel"), right-aligned in the row answered. OK accepts and Cancel
    // rejects; a form that checks before accepting connects OK itself.
    QHBoxLayout *OkCancelRow(QPushButton *&ok, QPushButton *&cancel, bool okAccepts = true);
    // The same row for a dialog that stores what it shows: "&Save" ("bbSave",
    // the default, disabled until the form enables it) and "&Cancel".
    QHBoxLayout *SaveCancelRow(QPushButton *&save, QPushButton *&cancel);

private:
    TLeaveRule m_leaveRule;
    bool m_leaving = false;
};

// The base of the main window.
class TQelMainThemeForm : public TQelThemed<QMainWindow> {
    Q_OBJECT
public:
    explicit TQelMainThemeForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // The program's main window, when one exists.
    static TQelMainThemeForm *MainForm();
};

// The window a window opened now shows over and belongs to (its parent, so
// that it stays in front of its opener and closing it gives the opener back):
// the active modal dialog, else the active window; a window shown without
// activating (a progress window) stands for the window under it.
QWidget *DialogOwner();

// The frame the window manager draws around a window: the window's own once
// it is framed; before (a window about to show) that of the main window, which
// the window manager framed alike; none for a frameless window.
QMargins ExpectedFrameMargins(const QWidget *form);

// The base of the splash and login windows. They come before the main window
// is up (or while it is not active) and so are windows of their own, with
// their own taskbar entry, rather than dialogs over another window.
class TQelStartupForm : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TQelStartupForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
};
