#include "foundation/utThemeSupport.h"

#include "foundation/QvThemeFont.h"
#include "platform/ui/ActionList.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>
#include <utility>

// The font handling and placement shared by the dialog and main-window bases.
class ThemeFormSupport {
public:
    template <class Form>
    static void applySystemFont(Form *form)
    {
        const QFont oldFont = form->font();
        QFont newFont = QvThemeFont::FormFont(QvThemeFont::SystemMessageFont());
        newFont.setResolveMask(QFont::AllPropertiesResolved);
        // Controls with a font of their own are read before the form's font
        // changes under them; Qt would otherwise pass part of it on already.
        form->m_fontsBefore.clear();
        for (QWidget *w : form->template findChildren<QWidget *>())
            if (w->testAttribute(Qt::WA_SetFont)) form->m_fontsBefore.insert(w, w->font());
        form->setFont(newFont);
        form->UpdateChildFonts(form, oldFont, newFont);
        form->m_fontsBefore.clear();
    }

    template <class Form>
    static void updateChildFonts(Form *form, QWidget *control, const QFont &oldFont, const QFont &newFont)
    {
        for (QObject *child : control->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            // Windows owned by this one are forms of their own.
            if (!w || w->isWindow()) continue;
            const auto before = form->m_fontsBefore.constFind(w);
            if (before != form->m_fontsBefore.cend() || w->testAttribute(Qt::WA_SetFont)) {
                QFont font = before != form->m_fontsBefore.cend() ? *before : w->font();
                if (!isRichTextEditor(w)) QvThemeFont::AdjustFont(font, oldFont, newFont);
                font.setResolveMask(QFont::AllPropertiesResolved);
                w->setFont(font);
            }
            adjustFontProperties(w, oldFont, newFont);
            updateChildFonts(form, w, oldFont, newFont);
        }
    }

    template <class Form>
    static void handleEvent(Form *form, QEvent *event)
    {
        switch (event->type()) {
        case QEvent::Polish:                 // once, after the form is built and before it shows
        case QEvent::ApplicationFontChange:  // the program's or the system's font changed
        case QEvent::ThemeChange:
            form->ApplySystemFont();
            break;
        default:
            break;
        }
    }

    static void place(QWidget *form, TFormPosition position, bool &placed, QRect &fitArea)
    {
        if (placed) return;
        placed = true;
        const QWidget *owner = form->parentWidget() ? form->parentWidget()->window() : form;
        const QScreen *screen = owner->screen();
        const QRect screenArea = screen ? screen->availableGeometry() : QRect();
        // A window is never larger than the screen's free area (a window made
        // for a larger screen would run off a small one).
        if (!screenArea.isNull()) fitInto(form, screenArea);
        QRect area;
        if (position == TFormPosition::MainFormCenter) {
            const TQelMainThemeForm *main = TQelMainThemeForm::MainForm();
            if (main && main != form && main->isVisible()) area = main->frameGeometry();
        }
        if (position != TFormPosition::Default && area.isNull()) area = screenArea;
        // A window manager that keeps the asked place sends no move once it has
        // framed the window: the frame it will draw is reckoned with now, so
        // that a tall window's title bar does not start above the screen.
        const QRect expected = form->geometry().marginsAdded(ExpectedFrameMargins(form));
        QRect frame = expected;
        if (!area.isNull()) frame.moveCenter(area.center());
        if (!screenArea.isNull()) frame = keptInside(frame, screenArea);
        if (frame.topLeft() != expected.topLeft()) form->move(form->pos() + (frame.topLeft() - expected.topLeft()));
        if (screenArea.isNull()) return;
        // The window manager's frame is known only once the window is up (a
        // move or resize tells it): then the window is fitted again, frame and all.
        fitArea = screenArea;
    }

    // A move or resize of the window: once its frame is known, it is fitted
    // into the area kept at placing, and that is done.
    static void refit(QWidget *form, QRect &fitArea)
    {
        if (fitArea.isNull() || !form->isVisible()) return;
        const QWindow *window = form->windowHandle();
        if (!window || window->frameMargins().isNull()) return;
        const QRect area = std::exchange(fitArea, QRect());
        if (form->isMaximized() || form->isFullScreen() || area.contains(frameOf(form))) return;
        fitInto(form, area);
        keepInside(form, area);
    }

    static void keepInside(QWidget *form, const QRect &area)
    {
        const QRect frame = frameOf(form);
        const QRect f = keptInside(frame, area);
        if (f.topLeft() != frame.topLeft()) form->move(form->pos() + (f.topLeft() - frame.topLeft()));
    }

    // The frame moved into the area, its top left corner first.
    static QRect keptInside(QRect f, const QRect &area)
    {
        f.moveRight(qMin(f.right(), area.right()));
        f.moveBottom(qMin(f.bottom(), area.bottom()));
        f.moveLeft(qMax(f.left(), area.left()));
        f.moveTop(qMax(f.top(), area.top()));
        return f;
    }

    // The window with the window manager's frame, as the window system tells it
    // now (the widget's own idea of its frame may not have caught up yet).
    static QRect frameOf(const QWidget *form)
    {
        const QWindow *window = form->windowHandle();
        return window ? form->geometry().marginsAdded(window->frameMargins()) : form->frameGeometry();
    }

    // Shrinks the window (within its minimum size) so that it fits the area
    // with its frame; the frame's size is known once the window is mapped.
    static void fitInto(QWidget *form, const QRect &area)
    {
        // Before it is first shown a window has no frame yet: the main window's
        // tells how large the window manager's frame will be.
        QSize frameExtra = frameOf(form).size() - form->geometry().size();
        const TQelMainThemeForm *main = TQelMainThemeForm::MainForm();
        if (frameExtra.isNull() && main && main != form && main->isVisible())
            frameExtra = frameOf(main).size() - main->geometry().size();
        const QSize room = area.size() - frameExtra;
        const QSize size = form->size();
        const QSize fitted = size.boundedTo(room).expandedTo(form->minimumSize());
        if (fitted != size) form->resize(fitted);
    }

private:
    // Rich-text editors carry their own formatting; their font stays.
    static bool isRichTextEditor(const QWidget *w)
    {
        const auto *edit = qobject_cast<const QTextEdit *>(w);
        return edit && edit->acceptRichText();
    }

    // Other font properties of a control (a caption font, a calendar's font)
    // follow the same rule as its own font.
    static void adjustFontProperties(QWidget *w, const QFont &oldFont, const QFont &newFont)
    {
        const QMetaObject *meta = w->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.metaType().id() != QMetaType::QFont || !property.isWritable()
                || qstrcmp(property.name(), "font") == 0)
                continue;
            QFont font = property.read(w).value<QFont>();
            if (QvThemeFont::AdjustFont(font, oldFont, newFont)) property.write(w, font);
        }
    }
};

// ---------------------------------------------------------------------------

template <class Base>
void TQelThemed<Base>::ApplySystemFont()
{
    ThemeFormSupport::applySystemFont(this);
}

template <class Base>
void TQelThemed<Base>::UpdateChildFonts(QWidget *control, const QFont &oldFont, const QFont &newFont)
{
    ThemeFormSupport::updateChildFonts(this, control, oldFont, newFont);
}

template <class Base>
bool TQelThemed<Base>::event(QEvent *event)
{
    const bool handled = Base::event(event);
    ThemeFormSupport::handleEvent(this, event);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) ThemeFormSupport::refit(this, m_fitArea);
    // A window manager that frames a window where it was asked to be sends no
    // move: by its first paint the window is framed, so it is fitted then
    // (after the paint, not inside it).
    if (event->type() == QEvent::Paint && !m_fitArea.isNull())
        QTimer::singleShot(0, this, [this] { ThemeFormSupport::refit(this, m_fitArea); });
    return handled;
}

template <class Base>
void TQelThemed<Base>::showEvent(QShowEvent *event)
{
    Base::showEvent(event);
    ThemeFormSupport::place(this, m_position, m_placed, m_fitArea);
}

template class TQelThemed<QDialog>;
template class TQelThemed<QMainWindow>;

// ---------------------------------------------------------------------------

TQelThemeForm::TQelThemeForm(QWidget *parent, Qt::WindowFlags flags) : TQelThemed<QDialog>(parent, flags) {}

void TQelThemeForm::SetLeaveRuleOf(QWidget *frame, TLeaveRule rule)
{
    if (auto *form = frame ? qobject_cast<TQelThemeForm *>(frame->window()) : nullptr) form->SetLeaveRule(std::move(rule));
}

void TQelThemeForm::Leave()
{
    if (!m_leaveRule.Facts) {
        reject();
        return;
    }
    // A question already up is the answer to a second Escape.
    if (m_leaving) return;
    m_leaving = true;
    plat::ActionList::guard([this] {
        const TLeaveFacts facts = m_leaveRule.Facts();
        switch (AskLeave(facts)) {
        case TLeaveAnswer::Close:
        case TLeaveAnswer::Discard:
            if (m_leaveRule.Discard) m_leaveRule.Discard();
            else QDialog::reject();
            break;
        case TLeaveAnswer::Save:
            if (m_leaveRule.Save) m_leaveRule.Save();
            break;
        case TLeaveAnswer::Stay:
            if (!facts.Missing.isEmpty() && m_leaveRule.ShowMissing) m_leaveRule.ShowMissing();
            break;
        }
    });
    m_leaving = false;
}

void TQelThemeForm::keyPressEvent(QKeyEvent *event)
{
    if (m_leaveRule.Facts && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Leave();
        return;
    }
    TQelThemed<QDialog>::keyPressEvent(event);
}

void TQelThemeForm::closeEvent(QCloseEvent *event)
{
    if (!m_leaveRule.Facts || !isVisible()) {
        TQelThemed<QDialog>::closeEvent(event);
        return;
    }
    Leave();
    if (isVisible()) event->ignore();
    else event->accept();
}

void TQelThemeForm::hideEvent(QHideEvent *event)
{
    TQelThemed<QDialog>::hideEvent(event);
    // The opener comes back in front with the focus, so that a window closed
    // never leaves the one it came from under another.
    // (By the time of this event the window system may have taken the
    // activation away already: only another window active keeps the focus.)
    const QWidget *active = QApplication::activeWindow();
    if (!isWindow() || event->spontaneous() || (active && active != this)) return;
    // An opener closed meanwhile hands the focus on to its own.
    QWidget *opener = parentWidget() ? parentWidget()->window() : nullptr;
    while (opener && !opener->isVisible()) opener = opener->parentWidget() ? opener->parentWidget()->window() : nullptr;
    if (!opener) return;
    opener->raise();
    opener->activateWindow();
    // Asked again once the window system has taken this window's activation
    // away, which may come after the request above and undo it.
    QTimer::singleShot(0, opener, [opener = QPointer<QWidget>(opener)] {
        // Not when another window came up meanwhile (the next dialog of a command).
        if (opener && opener->isVisible() && !QApplication::activeWindow() &&
            (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == opener))
            opener->activateWindow();
    });
}

namespace {

QHBoxLayout *ButtonRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, const QString &okCaption, const char *okName,
                       const QString &cancelCaption, bool okAccepts)
{
    ok = new QPushButton(okCaption, dialog);
    ok->setObjectName(QLatin1String(okName));
    ok->setDefault(true);
    cancel = new QPushButton(cancelCaption, dialog);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    if (okAccepts) QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

QHBoxLayout *TQelThemeForm::OkCancelRow(QPushButton *&ok, QPushButton *&cancel, bool okAccepts)
{
    return ButtonRow(this, ok, cancel, tr("OK"), "bbOK", tr("Cancel"), okAccepts);
}

QHBoxLayout *TQelThemeForm::SaveCancelRow(QPushButton *&save, QPushButton *&cancel)
{
    QHBoxLayout *row = ButtonRow(this, save, cancel, tr("&Save"), "bbSave", tr("&Cancel"), true);
    save->setEnabled(false);
    return row;
}

TQelMainThemeForm::TQelMainThemeForm(QWidget *parent, Qt::WindowFlags flags) : TQelThemed<QMainWindow>(parent, flags) {}

TQelMainThemeForm *TQelMainThemeForm::MainForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TQelMainThemeForm *>(w)) return main;
    return nullptr;
}

QWidget *DialogOwner()
{
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    // A progress or working window, which comes and goes by itself, stands
    // for the window it shows over: a window owned by it would go with it.
    // So does a window that has just closed and is still told as the active one.
    while (owner && (owner->testAttribute(Qt::WA_ShowWithoutActivating) || !owner->isVisible()))
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    // Between a window closing and its opener taking the focus back no window
    // is active: the next one still belongs over the main window.
    if (!owner) {
        TQelMainThemeForm *main = TQelMainThemeForm::MainForm();
        if (main && main->isVisible()) owner = main;
    }
    return owner;
}

QMargins ExpectedFrameMargins(const QWidget *form)
{
    if (!form || form->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    if (const QWindow *window = form->windowHandle(); window && !window->frameMargins().isNull()) return window->frameMargins();
    const TQelMainThemeForm *main = TQelMainThemeForm::MainForm();
    if (!main || main == form || !main->isVisible() || !main->windowHandle()) return {};
    return main->windowHandle()->frameMargins();
}

// ---------------------------------------------------------------------------

TQelStartupForm::TQelStartupForm(QWidget *parent, Qt::WindowFlags flags) : TQelThemeForm(parent, flags)
{
    const TQelMainThemeForm *main = TQelMainThemeForm::MainForm();
    if (!main || !main->isActiveWindow()) setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
}
