/*
 * Makes a form's window editable in place. While active, an event filter on the window and its
 * widgets takes their mouse and key input and turns it into selecting, dragging, placing and
 * clipboard commands, so the controls themselves do not react. The edits work on the shared
 * selection, mostly through Movable, which leaves out locked controls and the menu bar. They end
 * by refreshing the overlay with grid and handles and by emitting changed(). Placing and pasting
 * first ask RoomFor, so a form over its limits is refused before it is altered.
 */
#include "custody/forms/UserFormCanvas.h"

#include "custody/forms/UserFormBuilder.h"
#include "platform/seam/Prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

// The selection handles and the grid, drawn over the window; it lets every
// mouse event through and is no control of the form (it has no kind).
class TUserFormOverlay : public QWidget {
public:
    // Being a child of the form's window, the overlay shares its coordinates and is deleted with
    // it.
    TUserFormOverlay(TUserFormCanvas *canvas, QWidget *root) : QWidget(root), m_canvas(canvas)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("qt_userform_overlay"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(Qt::black);
        const int g = TUserFormCanvas::GridSize;
        for (int x = 0; x < width(); x += g)
            for (int y = 0; y < height(); y += g) p.drawPoint(x, y);
        QWidget *root = parentWidget();
        for (QWidget *w : m_canvas->Selection()) {
            // A control inside a group has a position relative to the group, so it is mapped to
            // the window the overlay covers.
            const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
            const bool locked = m_canvas->IsLocked(w);
            p.setPen(Qt::NoPen);
            p.setBrush(locked ? Qt::gray : Qt::black);
            for (const QPoint &c : {r.topLeft(), QPoint(r.center().x(), r.top()), r.topRight(), QPoint(r.right(), r.center().y()),
                                    r.bottomRight(), QPoint(r.center().x(), r.bottom()), r.bottomLeft(), QPoint(r.left(), r.center().y())})
                p.drawRect(QRect(c - QPoint(2, 2), QSize(5, 5)));
        }
    }

private:
    TUserFormCanvas *m_canvas;
};

TUserFormCanvas::TUserFormCanvas(QWidget *root, QObject *parent) : QObject(parent), m_root(root)
{
    m_locked = UserFormLockedNames();
    m_overlay = new TUserFormOverlay(this, root);
}

// If the window went first, it took the overlay along, and there is nothing left to undo.
TUserFormCanvas::~TUserFormCanvas()
{
    if (m_root) {
        SetActive(false);
        delete m_overlay;
    }
}

// Rounds to the nearest grid point, halves away from zero. Were the grid 8, then 11 would give 8
// and 12 would give 16.
QPoint TUserFormCanvas::Snap(QPoint p)
{
    auto snap = [](int v) { return int(std::lround(double(v) / GridSize)) * GridSize; };
    return {snap(p.x()), snap(p.y())};
}

const char *TUserFormCanvas::MimeType() { return "application/x-parlane-form-controls"; }

void TUserFormCanvas::SetActive(bool on)
{
    if (!m_root || on == m_active) return;
    m_active = on;
    if (on) {
        Watch(m_root);
        // The window must be able to take the focus, or the key commands would not reach the
        // filter.
        m_root->setFocusPolicy(Qt::StrongFocus);
    } else {
        for (QWidget *w : m_root->findChildren<QWidget *>()) w->removeEventFilter(this);
        m_root->setFocusPolicy(Qt::NoFocus);
        m_root->removeEventFilter(this);
        // The selection is emptied without selectionChanged, unlike in ClearSelection.
        m_selection.clear();
    }
    Refresh();
}

// Qt delivers an event to the child under the mouse, so a filter on the window alone would miss
// it; each widget inside needs its own. Installing the filter again on the same widget does not
// make it run twice.
void TUserFormCanvas::Watch(QWidget *w)
{
    // Windows over the form (the designer among them) are not part of it.
    auto ofForm = [this](QWidget *x) { return x != m_overlay && x->window() == m_root->window(); };
    if (!ofForm(w)) return;
    w->installEventFilter(this);
    for (QWidget *child : w->findChildren<QWidget *>())
        if (ofForm(child)) child->installEventFilter(this);
}

// Needed after each change of size, stacking or selection: a control just added or raised would
// otherwise cover the overlay.
void TUserFormCanvas::Refresh()
{
    if (!m_overlay) return;
    m_overlay->setGeometry(m_root->rect());
    m_overlay->setVisible(m_active);
    m_overlay->raise();
    m_overlay->update();
}

// Climbs from the widget that was hit to the nearest one with a kind, so a press on a radio button
// selects its group. The menu bar has no kind but counts as a target; anything else falls back to
// the window.
QWidget *TUserFormCanvas::ControlAt(QWidget *w) const
{
    for (QWidget *x = w; x && x != m_root; x = x->parentWidget()) {
        if (!UserFormKindOf(x).isEmpty()) return x;
        if (qobject_cast<QMenuBar *>(x)) return x;
    }
    return m_root;
}

// The target itself counts if it can hold controls: a group answers itself, a label in the group
// answers the group, and a label on the window answers the window.
QWidget *TUserFormCanvas::ContainerFor(QWidget *target) const
{
    for (QWidget *x = target; x && x != m_root; x = x->parentWidget())
        if (const TUserFormKind *k = UserFormKind(UserFormKindOf(x)); k && k->Container) return x;
    return m_root;
}

// Guarded pointers turn null when a control is deleted elsewhere; such entries are skipped here,
// so callers get live widgets.
QList<QWidget *> TUserFormCanvas::Selection() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : m_selection)
        if (w) out << w;
    return out;
}

QList<QWidget *> TUserFormCanvas::Movable() const
{
    QList<QWidget *> out;
    for (QWidget *w : Selection())
        if (!UserFormKindOf(w).isEmpty() && !IsLocked(w)) out << w;
    return out;
}

// With `add` a control already selected is taken out again; without it the control becomes the
// whole selection. Null or the window itself selects nothing. Order matters, as Align takes the
// first entry as its model.
void TUserFormCanvas::Select(QWidget *control, bool add)
{
    if (!add) m_selection.clear();
    if (control && control != m_root) {
        const qsizetype at = m_selection.indexOf(control);
        if (at >= 0 && add) m_selection.removeAt(at);
        else if (at < 0) m_selection << control;
    }
    Refresh();
    emit selectionChanged();
}

void TUserFormCanvas::ClearSelection() { Select(nullptr); }

void TUserFormCanvas::SelectAll()
{
    m_selection.clear();
    // Takes only the controls directly on the window. Those inside a group move with it and would
    // shift twice if selected as well.
    for (QObject *child : m_root->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !UserFormKindOf(w).isEmpty()) m_selection << w;
    Refresh();
    emit selectionChanged();
}

// Locks are kept by object name, so a lock belongs to the name and not to the widget.
void TUserFormCanvas::SetLocked(QWidget *control, bool locked)
{
    const QString name = control->objectName();
    if (locked && !m_locked.contains(name)) m_locked << name;
    if (!locked) m_locked.removeAll(name);
    Refresh();
}

bool TUserFormCanvas::IsLocked(const QWidget *control) const { return control && m_locked.contains(control->objectName()); }

// Drops the leading T and takes the lowest free number: TDBText gives DBText1, then DBText2. Names
// in `alsoTaken` must be in lower case, as the candidate is lowered before it is looked up there.
QString TUserFormCanvas::NewName(const QString &kind, const QSet<QString> &alsoTaken) const
{
    const QString stem = kind.startsWith(u'T') ? kind.mid(1) : kind;
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (m_root->objectName() != name && !m_root->findChild<QObject *>(name) && !alsoTaken.contains(name.toLower())) return name;
    }
}

// `count` is the number of controls to be added and `depth` the levels they bring. In a group that
// lies in a panel the level is 2, so a single label there needs a depth of 3. On refusal the user
// is warned and nothing has changed.
bool TUserFormCanvas::RoomFor(QWidget *container, int count, int depth) const
{
    int level = 0;
    for (QWidget *x = container; x && x != m_root; x = x->parentWidget())
        if (!UserFormKindOf(x).isEmpty()) ++level;
    const int controls = UserFormControlCount(UserFormTreeOf(m_root).Root);
    if (controls + count > kUserFormMaxControls) {
        plat::Prompt::current().warning(
            QStringLiteral("A form may hold %1 controls at most, its menu included: this one has no room for more.").arg(kUserFormMaxControls));
        return false;
    }
    if (level + depth > kUserFormMaxDepth) {
        plat::Prompt::current().warning(
            QStringLiteral("A form may nest controls %1 deep at most: there is no room for more inside this one.").arg(kUserFormMaxDepth));
        return false;
    }
    return true;
}

// The point is in the container's coordinates. Returns null when there is no room; otherwise the
// new control is the whole selection before placed() and changed() go out.
QWidget *TUserFormCanvas::Place(const QString &kind, QWidget *container, QPoint at)
{
    if (!container) container = m_root;
    if (!RoomFor(container, 1, 1)) return nullptr;
    QWidget *w = NewUserFormControl(kind, NewName(kind), container);
    w->move(Snap(at));
    w->show();
    if (m_active) Watch(w);
    Select(w);
    emit placed(w);
    emit changed();
    return w;
}

void TUserFormCanvas::MoveSelection(QPoint delta)
{
    // The target is snapped, not the distance. On a grid of 8, a control at 16 moved by 3 stays at
    // 16, and moved by 5 goes to 24.
    for (QWidget *w : Movable()) w->move(Snap(w->pos() + delta));
    Refresh();
    emit changed();
}

void TUserFormCanvas::ResizeControl(QWidget *control, QSize size)
{
    if (IsLocked(control) || UserFormKindOf(control).isEmpty()) return;
    // The far corner is snapped rather than the size, so the right and bottom edges meet the grid
    // even if the control starts off it. On a grid of 8, x = 5 and width 20 put the corner at 25,
    // snapped to 24, which makes the width 19. At least one grid step remains.
    const QPoint corner = Snap(control->pos() + QPoint(size.width(), size.height()));
    control->resize(qMax(GridSize, corner.x() - control->x()), qMax(GridSize, corner.y() - control->y()));
    Refresh();
    emit changed();
}

void TUserFormCanvas::AlignToGrid()
{
    for (QWidget *w : Movable()) w->move(Snap(w->pos()));
    Refresh();
    emit changed();
}

void TUserFormCanvas::BringToFront()
{
    const QList<QWidget *> selected = Selection();
    // Raised from the last to the first, so the control selected first ends on top. Stacking is
    // also the order in which controls are saved.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) (*it)->raise();
    Refresh();
    emit changed();
}

void TUserFormCanvas::SendToBack()
{
    const QList<QWidget *> selected = Selection();
    // The control selected first is lowered last and so ends at the very bottom.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) (*it)->lower();
    Refresh();
    emit changed();
}

void TUserFormCanvas::DeleteSelection()
{
    const QList<QWidget *> gone = Movable();
    m_selection.clear();
    for (QWidget *w : gone) delete w;
    Refresh();
    emit selectionChanged();
    emit changed();
}

// Writes the selected controls as a small form of their own, with the usual root name, so Paste
// can read them through the normal loader. A container brings its contents along. With no control
// selected the clipboard keeps what it had.
void TUserFormCanvas::Copy()
{
    TUserFormTree tree;
    tree.Root.Class = QStringLiteral("QWidget");
    tree.Root.Name = QLatin1String(kUserFormRoot);
    tree.Root.Properties = {{QStringLiteral("geometry"), QRect(QPoint(0, 0), m_root->size())}};
    for (QWidget *w : Selection())
        if (!UserFormKindOf(w).isEmpty()) tree.Root.Children << UserFormNodeOf(w);
    if (tree.Root.Children.isEmpty()) return;
    auto *data = new QMimeData;
    data->setData(QLatin1String(MimeType()), WriteUserForm(QStringLiteral("Clipboard"), tree, m_columns).toUtf8());
    QApplication::clipboard()->setMimeData(data);
}

// Locked controls in the selection are copied but stay on the form, because the deletion goes by
// Movable.
void TUserFormCanvas::Cut()
{
    Copy();
    DeleteSelection();
}

void TUserFormCanvas::Paste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Only this class's own format is taken; ordinary text on the clipboard is ignored.
    if (!data || !data->hasFormat(QLatin1String(MimeType()))) return;
    // The pasted text is checked as a stored form is.
    std::unique_ptr<QWidget> pasted(
        LoadUserFormWindow(QStringLiteral("Clipboard"), QString::fromUtf8(data->data(QLatin1String(MimeType()))), m_columns));
    QWidget *container = ContainerFor(Current());
    QList<QWidget *> added;
    int count = 0, depth = 0;
    for (QObject *child : pasted->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || UserFormKindOf(w).isEmpty()) continue;
        added << w;
        const TUserFormNode node = UserFormNodeOf(w);
        // The added 1 stands for the control itself, on top of what the rules count for its node.
        count += 1 + UserFormControlCount(node);
        depth = std::max(depth, 1 + UserFormDepth(node));
    }
    // On this return the pasted window is destroyed together with the controls found in it.
    if (!RoomFor(container, count, depth)) return;
    // A pasted control keeps its name where the window has none such, else
    // gets a free one: free of the window's names and of the other pasted
    // controls' (a group pasted with a group inside gets two new names).
    QList<QWidget *> named;
    for (QWidget *w : added) {
        named << w;
        for (QWidget *n : w->findChildren<QWidget *>())
            if (!UserFormKindOf(n).isEmpty()) named << n;
    }
    QSet<QString> taken;
    QList<QWidget *> renamed;
    // Names that may stay are gathered before new ones are given, so a new name cannot hit one
    // kept further on. If the window has Label1 and the clipboard brings Label1 and Label2, Label2
    // stays and the other becomes Label3.
    for (QWidget *n : named) {
        if (m_root->findChild<QObject *>(n->objectName()) || m_root->objectName() == n->objectName()) renamed << n;
        else taken.insert(n->objectName().toLower());
    }
    for (QWidget *n : renamed) {
        n->setObjectName(NewName(UserFormKindOf(n), taken));
        // The pasted controls are not in the window yet, so NewName learns of their names only
        // through this set.
        taken.insert(n->objectName().toLower());
    }
    m_selection.clear();
    for (QWidget *w : added) {
        // The new parent takes over ownership, so the control outlives the pasted window. Changing
        // the parent also hides a widget, which is why it is shown again below.
        w->setParent(container);
        w->move(Snap(w->pos() + QPoint(GridSize, GridSize)));
        w->show();
        if (m_active) Watch(w);
        m_selection << w;
    }
    Refresh();
    emit selectionChanged();
    emit changed();
}

// The control selected first is the model and stays put, even if it is locked; the other movable
// ones are set against it. The results are not snapped to the grid.
void TUserFormCanvas::Align(Alignment how)
{
    const QList<QWidget *> selected = Selection();
    if (selected.size() < 2) return;
    const QRect first = selected.first()->geometry();
    for (QWidget *w : Movable()) {
        if (w == selected.first()) continue;
        QRect r = w->geometry();
        switch (how) {
        case Alignment::Lefts: r.moveLeft(first.left()); break;
        case Alignment::Rights: r.moveRight(first.right()); break;
        case Alignment::Tops: r.moveTop(first.top()); break;
        case Alignment::Bottoms: r.moveBottom(first.bottom()); break;
        // For a model at x = 10 and 21 wide the centre is 20, so a control 10 wide goes to x = 15.
        case Alignment::HorizontalCentres: r.moveLeft(first.center().x() - r.width() / 2); break;
        case Alignment::VerticalCentres: r.moveTop(first.center().y() - r.height() / 2); break;
        }
        w->move(r.topLeft());
    }
    Refresh();
    emit changed();
}

void TUserFormCanvas::SizeSelection(Sizing how)
{
    const QList<QWidget *> movable = Movable();
    if (movable.isEmpty()) return;
    // The extremes are taken over the movable controls alone, so a locked one does not influence
    // the size. For widths 80 and 120, ShrinkWidth makes both 80 and GrowWidth both 120.
    int minW = INT_MAX, maxW = 0, minH = INT_MAX, maxH = 0;
    for (QWidget *w : movable) {
        minW = qMin(minW, w->width());
        maxW = qMax(maxW, w->width());
        minH = qMin(minH, w->height());
        maxH = qMax(maxH, w->height());
    }
    for (QWidget *w : movable) {
        switch (how) {
        case Sizing::ShrinkWidth: w->resize(minW, w->height()); break;
        case Sizing::GrowWidth: w->resize(maxW, w->height()); break;
        case Sizing::ShrinkHeight: w->resize(w->width(), minH); break;
        case Sizing::GrowHeight: w->resize(w->width(), maxH); break;
        }
    }
    Refresh();
    emit changed();
}

// The order is kept as stacking: raising the sorted controls one after another leaves them in that
// order among the children, which is how UserFormTreeOf lists them. Each container is ordered for
// itself.
void TUserFormCanvas::TabOrderByPlace()
{
    QList<QWidget *> containers{m_root};
    for (QWidget *w : m_root->findChildren<QWidget *>())
        if (const TUserFormKind *k = UserFormKind(UserFormKindOf(w)); k && k->Container) containers << w;
    for (QWidget *container : containers) {
        QList<QWidget *> controls;
        for (QObject *child : container->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && !UserFormKindOf(w).isEmpty()) controls << w;
        // Decorations first (beneath), then the controls that take focus, each in reading order.
        std::stable_sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) {
            const bool fa = a->focusPolicy() != Qt::NoFocus, fb = b->focusPolicy() != Qt::NoFocus;
            // When just one of the two takes focus, the one that does not comes first. Otherwise
            // the upper goes first, and x decides only when y is exactly equal.
            if (fa != fb) return fb;
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        for (QWidget *w : controls) w->raise();
    }
    Refresh();
    emit changed();
}

// True swallows the event, so the control under the mouse never sees it; false lets it go its
// normal way.
bool TUserFormCanvas::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!m_active || !w || !m_root) return false;
    switch (event->type()) {
    // Children that appear later need the filter too, or presses on them would reach the control.
    case QEvent::ChildAdded:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
            child && child != m_overlay && !child->isWindow() && m_active)
            child->installEventFilter(this);
        return false;
    case QEvent::Resize:
        if (w == m_root) Refresh();
        return false;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Positions are kept in window coordinates, so a drag measures the same whichever widget
        // reports the event.
        const QPoint pos = w->mapTo(m_root, e->position().toPoint());
        QWidget *target = ControlAt(w);
        // Brings the focus back to the window, so that the next key press comes through this
        // filter.
        m_root->setFocus();
        if (e->button() != Qt::LeftButton) return true;
        if (!m_placingKind.isEmpty()) {
            QWidget *container = ContainerFor(target);
            Place(m_placingKind, container, container->mapFrom(m_root, pos));
            return true;
        }
        if (target == m_root) {
            ClearSelection();
            return true;
        }
        const bool add = e->modifiers() & Qt::ShiftModifier;
        // A plain press on a control that is already selected keeps the selection, so several
        // controls can be dragged together.
        if (add || !Selection().contains(target)) Select(target, add);
        const QRect r(target->mapTo(m_root, QPoint(0, 0)), target->size());
        // A press within 8 pixels of the lower right corner, across and down added up, resizes a
        // lone control: 5 and 3 away resizes, 5 and 4 moves.
        m_sizing = Selection().size() == 1 && (r.bottomRight() - pos).manhattanLength() <= 8;
        m_dragging = true;
        m_moved = false;
        m_dragStart = pos;
        // The starting geometries are kept because each move is reckoned from them. Adding step to
        // step would lose small movements to the snapping.
        m_dragOrigins.clear();
        for (QWidget *s : Selection()) m_dragOrigins.append({s, s->geometry()});
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_dragging) return true;
        const QPoint delta = w->mapTo(m_root, e->position().toPoint()) - m_dragStart;
        for (const auto &[s, origin] : m_dragOrigins) {
            if (!s || IsLocked(s) || UserFormKindOf(s).isEmpty()) continue;
            if (m_sizing) {
                // Same rule as in ResizeControl: the corner goes to the grid and one grid step is
                // the smallest size.
                const QPoint corner = Snap(origin.topLeft() + QPoint(origin.width(), origin.height()) + delta);
                s->resize(qMax(GridSize, corner.x() - origin.x()), qMax(GridSize, corner.y() - origin.y()));
            } else {
                s->move(Snap(origin.topLeft() + delta));
            }
            m_moved = true;
        }
        Refresh();
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A drag is reported once, when the button is released, and not for each step on the way.
        if (m_dragging && m_moved) emit changed();
        m_dragging = m_sizing = false;
        return true;
    // Swallowed so that, for instance, the wheel does not change the value of a combo box being
    // designed.
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::ContextMenu:
        emit contextMenuRequested(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        // Other modifiers are masked out, since Insert and Delete on the numeric keypad carry a
        // keypad flag that would spoil the comparison.
        const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (e->key() == Qt::Key_Insert && mods == Qt::ShiftModifier) Paste();
        else if (e->key() == Qt::Key_Insert && mods == Qt::ControlModifier) Copy();
        else if (e->key() == Qt::Key_Delete && mods == Qt::ShiftModifier) Cut();
        else if (e->key() == Qt::Key_Delete && mods == Qt::NoModifier) DeleteSelection();
        // Keys without a command are swallowed as well, so nothing can be typed into a control
        // while designing.
        return true;
    }
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}
