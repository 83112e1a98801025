#pragma once

#include "custody/forms/utUserFormRules.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QWidget;
class TUserFormOverlay;

// The live editing of a form's window: selecting, moving and sizing its
// controls on a grid, placing a control of the palette's kind, the lock list,
// a clipboard of our own type, alignment, size and tab order. It works on the
// window's own widgets through an event filter, so what is designed is what
// is saved; controls of the window do not react to the mouse or keys while
// it is designed. Only controls with a kind are moved, sized or deleted; the
// menu never is.
class TUserFormCanvas : public QObject {
    Q_OBJECT
public:
    explicit TUserFormCanvas(QWidget *root, QObject *parent = nullptr);
    ~TUserFormCanvas() override;

    QWidget *Root() const { return m_root; }
    static constexpr int GridSize = 8;
    static QPoint Snap(QPoint p);
    // The columns a pasted control may bind (the form type's).
    void SetColumns(const TUserFormColumns &columns) { m_columns = columns; }

    // Turns designing on or off; off, the window's controls work again.
    void SetActive(bool on);
    bool Active() const { return m_active; }

    // Placing: the palette's kind, or empty for the arrow.
    void SetPlacingKind(const QString &kind) { m_placingKind = kind; }
    QString PlacingKind() const { return m_placingKind; }
    // A new control of that kind in the container (the window or a group or
    // panel), at the grid point nearest `at`; selected. None, after a
    // message, where the form would pass its bounds (kUserFormMaxControls,
    // kUserFormMaxDepth): the designer never lays out a form the reader refuses.
    QWidget *Place(const QString &kind, QWidget *container, QPoint at);

    QList<QWidget *> Selection() const;
    QWidget *Current() const { return Selection().value(0); }
    void Select(QWidget *control, bool add = false);
    void ClearSelection();
    void SelectAll();

    // The names of the controls that stay where they are.
    QStringList LockedControls() const { return m_locked; }
    void SetLocked(QWidget *control, bool locked);
    bool IsLocked(const QWidget *control) const;

    // Commands on the selection; locked controls are never moved, sized or deleted.
    void MoveSelection(QPoint delta);
    void ResizeControl(QWidget *control, QSize size);
    void AlignToGrid();
    void BringToFront();
    void SendToBack();
    void DeleteSelection();
    void Copy();
    void Cut();
    void Paste();
    enum class Alignment { Lefts, Rights, Tops, Bottoms, HorizontalCentres, VerticalCentres };
    // The selection lined up with its first control.
    void Align(Alignment how);
    enum class Sizing { ShrinkWidth, GrowWidth, ShrinkHeight, GrowHeight };
    void SizeSelection(Sizing how);
    // The controls that take focus in reading order (top to bottom, left to
    // right), the decorations beneath them.
    void TabOrderByPlace();

    // The clipboard's type for controls of a form.
    static const char *MimeType();
    // A free name for a new control of a kind ("DBEdit3"), also none of
    // `alsoTaken` (lower case: names of controls not on the window yet).
    QString NewName(const QString &kind, const QSet<QString> &alsoTaken = {}) const;

signals:
    void selectionChanged();
    void placed(QWidget *control);
    void changed();
    void contextMenuRequested(QPoint globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Watch(QWidget *w);
    // The control the widget is part of, the menu bar, or the window.
    QWidget *ControlAt(QWidget *w) const;
    QWidget *ContainerFor(QWidget *target) const;
    // Whether `count` more controls, nesting `depth` deep below the
    // container, keep the form within its bounds; tells the officer when not.
    bool RoomFor(QWidget *container, int count, int depth) const;
    QList<QWidget *> Movable() const;
    void Refresh();

    QPointer<QWidget> m_root;
    TUserFormOverlay *m_overlay = nullptr;
    TUserFormColumns m_columns;
    bool m_active = false;
    QString m_placingKind;
    QList<QPointer<QWidget>> m_selection;
    QStringList m_locked;
    // A drag in progress: where it began (window co-ordinates), the
    // controls' places then, and whether it sizes the current control.
    bool m_dragging = false, m_sizing = false, m_moved = false;
    QPoint m_dragStart;
    QList<std::pair<QPointer<QWidget>, QRect>> m_dragOrigins;
};
