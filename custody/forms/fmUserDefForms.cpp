/*
 * Runs the tool window in which a stored form is drawn: a toolbar, a palette of control kinds and
 * a property table, all working on one TUserFormCanvas. Commands go to the canvas, and its signals
 * come back to refresh the buttons and the table, so the canvas holds the selection and the kind
 * being placed. The first show loads the column names by field type, which fill the palette and
 * later limit the columns a control may name. Saving wires the controls again and hands the form's
 * tree to the data module. OpenFormDesigner sets canvas, data source and lookup before showing the
 * window.
 */
#include "custody/forms/fmUserDefForms.h"

#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/UserFormCanvas.h"
#include "custody/forms/dmUserDefForms.h"
#include "platform/db/DataSource.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// The one open designer. OpenFormDesigner does nothing while this points to a window, and the
// QPointer clears itself when that window is deleted.
QPointer<TfrmUserDefForms> g_designer;

const char kArrow[] = "";

// The field type whose columns a control kind binds.
int fieldTypeOf(const QString &kind)
{
    // A kind that UserFormKind does not find counts as uftNone, so WireControl gives it no data
    // source.
    const TUserFormKind *k = UserFormKind(kind);
    return k ? k->FieldType : uftNone;
}

// The commands on a selected control: off, they say what would turn them on;
// on, a toolbar command shows its hint again.
constexpr const char *kDesignerHint = "designerHint";

// An empty reason means the action is available. Only toolbar commands carry the stored hint; the
// popup menu's items have none, so the isValid test leaves their tooltips alone.
void designerOffer(QAction *a, bool on)
{
    plat::ActionList::setState(a, on ? QString() : QStringLiteral("Select a control on the form first."));
    if (on && a->property(kDesignerHint).isValid()) a->setToolTip(a->property(kDesignerHint).toString());
}

} // namespace

// Builds the window without a canvas: the palette stays empty until FormShow and the commands wait
// for a selection. SetDesignerControl has to follow before the commands are used, since several
// handlers call the canvas directly.
TfrmUserDefForms::TfrmUserDefForms(QWidget *parent) : TQelThemeForm(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmUserDefForms"));
    setWindowTitle(QStringLiteral("Dravencor Form Designer"));
    setModal(false);
    // Compared without regard to case in InspectedProperties. A name listed here is neither shown
    // in the inspector nor accepted by SetInspectedProperty.
    FHiddenProps = {QStringLiteral("DataSource")};
    FHiddenProps.sort();

    tbDesigner = new QToolBar(this);
    // Makes one toolbar command. The handler runs inside plat::Uncaught::run because Qt does not
    // support exceptions leaving a slot, and saving can raise one.
    auto command = [this](const char *name, const QString &text, const QString &hint, auto run) {
        QAction *a = tbDesigner->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint.isEmpty() ? text : hint);
        // Keeps the hint aside so that designerOffer can put it back when the command is turned on
        // again.
        a->setProperty(kDesignerHint, a->toolTip());
        connect(a, &QAction::triggered, this, [run] { plat::Uncaught::run(run); });
        return a;
    };
    sbtSave = command("sbtSave", QStringLiteral("Save"), QString(), [this] { SaveExecute(); });
    // Cut, Copy and Delete test their own action once more before they touch the canvas. Paste has
    // no such test: it is not among the actions switched by the selection.
    sbtCut = command("sbtCut", QStringLiteral("Cut"), QStringLiteral("Cut (Shift+Del)"), [this] { if (sbtCut->isEnabled()) cmpFormDesigner->Cut(); });
    sbtCopy = command("sbtCopy", QStringLiteral("Copy"), QStringLiteral("Copy (Ctrl+Ins)"), [this] { if (sbtCopy->isEnabled()) cmpFormDesigner->Copy(); });
    sbtPaste = command("sbtPaste", QStringLiteral("Paste"), QStringLiteral("Paste (Shift+Ins)"), [this] { cmpFormDesigner->Paste(); });
    sbtDelete = command("sbtDelete", QStringLiteral("Delete"), QStringLiteral("Delete (Del)"),
                        [this] { if (sbtDelete->isEnabled()) cmpFormDesigner->DeleteSelection(); });
    sbtLock = command("sbtLock", QStringLiteral("Lock"), QStringLiteral("Lock/Unlock"), [this] { LockExecute(false); });
    sbtLock->setCheckable(true);
    sbtLock->setChecked(true);
    sbtSelectAll = command("sbtSelectAll", QStringLiteral("Select All"), QStringLiteral("Select All"), [this] { cmpFormDesigner->SelectAll(); });
    sbtAlignToGrid = command("sbtAlignToGrid", QStringLiteral("Grid"), QStringLiteral("Align to grid"), [this] { cmpFormDesigner->AlignToGrid(); });
    sbtAlign = command("sbtAlign", QStringLiteral("Align"), QStringLiteral("Align"), [this] { AlignExecute(); });
    sbtSize = command("sbtSize", QStringLiteral("Size"), QStringLiteral("Size"), [this] { SizeExecute(); });
    sbtTabOrder = command("sbtTabOrder", QStringLiteral("Tab Order"), QStringLiteral("Tab order"), [this] { TabOrderExecute(); });
    // Nothing is selected yet, so the commands that act on a selection start off. Save, Paste,
    // Select All and Tab Order are left on.
    for (QAction *a : {sbtCut, sbtCopy, sbtDelete, sbtLock, sbtAlignToGrid, sbtAlign, sbtSize}) designerOffer(a, false);

    pmDesigner = new QMenu(this);
    // Makes one popup item. With "same" given, the item only triggers that toolbar action, so the
    // work and its enabled test stay in one place; items made with nullptr are connected by hand
    // below.
    auto item = [this](const char *name, const QString &text, const QKeySequence &keys, QAction *same) {
        QAction *a = pmDesigner->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) a->setShortcut(keys);
        if (same) connect(a, &QAction::triggered, same, &QAction::trigger);
        return a;
    };
    AligntoGrid1 = item("AligntoGrid1", QStringLiteral("Align to &Grid"), {}, sbtAlignToGrid);
    BringtoFront1 = item("BringtoFront1", QStringLiteral("Bring to &Front"), {}, nullptr);
    SendtoBack1 = item("SendtoBack1", QStringLiteral("Send to &Back"), {}, nullptr);
    pmDesigner->addSeparator();
    Cut1 = item("Cut1", QStringLiteral("Cu&t"), QKeySequence(Qt::SHIFT | Qt::Key_Delete), sbtCut);
    Copy1 = item("Copy1", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_Insert), sbtCopy);
    Paste1 = item("Paste1", QStringLiteral("&Paste"), QKeySequence(Qt::SHIFT | Qt::Key_Insert), sbtPaste);
    Delete1 = item("Delete1", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete), sbtDelete);
    SelectAll1 = item("SelectAll1", QStringLiteral("Select &All"), {}, sbtSelectAll);
    pmDesigner->addSeparator();
    Lock1 = item("Lock1", QStringLiteral("&Lock"), {}, nullptr);
    Lock1->setCheckable(true);
    pmDesigner->addSeparator();
    Save1 = item("Save1", QStringLiteral("&Save"), QKeySequence(Qt::ALT | Qt::Key_S), sbtSave);
    for (QAction *a : {Lock1, AligntoGrid1, Delete1, Copy1, Cut1}) designerOffer(a, false);
    connect(BringtoFront1, &QAction::triggered, this, [this] { cmpFormDesigner->BringToFront(); });
    connect(SendtoBack1, &QAction::triggered, this, [this] { cmpFormDesigner->SendToBack(); });
    // Not forwarded to sbtLock like the other items: choosing Lock1 changes only its own check
    // mark, so LockExecute(true) has to flip the toolbar button itself.
    connect(Lock1, &QAction::triggered, this, [this] { plat::Uncaught::run([this] { LockExecute(true); }); });
    // sbtLock holds the real state; the menu's check mark is copied from it each time the menu
    // opens.
    connect(pmDesigner, &QMenu::aboutToShow, this, [this] { Lock1->setChecked(sbtLock->isChecked()); });

    pcPalette = new QTabWidget(this);
    pcPalette->setObjectName(QStringLiteral("pcPalette"));
    pcPalette->setMaximumHeight(72);
    ComponentInspector = new QTableWidget(0, 2, this);
    ComponentInspector->setObjectName(QStringLiteral("ComponentInspector"));
    ComponentInspector->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    ComponentInspector->horizontalHeader()->setStretchLastSection(true);
    ComponentInspector->verticalHeader()->hide();
    ComponentInspector->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tbDesigner);
    layout->addWidget(pcPalette);
    layout->addWidget(ComponentInspector, 1);
    resize(430, 560);
}

TfrmUserDefForms::~TfrmUserDefForms()
{
    // Takes the canvas out of design mode, undoing the SetActive(true) of SetDesignerControl. The
    // canvas itself is not deleted here.
    if (cmpFormDesigner) cmpFormDesigner->SetActive(false);
}

// Attaches the window to its canvas; null is ignored. The signals are connected before SetActive
// and ClearSelection, so whatever those two emit already reaches this window. Each call adds
// connections, so call it once per window, as OpenFormDesigner does.
void TfrmUserDefForms::SetDesignerControl(TUserFormCanvas *value)
{
    if (!value) return;
    cmpFormDesigner = value;
    connect(value, &TUserFormCanvas::selectionChanged, this, [this] { plat::Uncaught::run([this] { SelectionChanged(); }); });
    connect(value, &TUserFormCanvas::placed, this, [this](QWidget *w) { plat::Uncaught::run([this, w] { ComponentPlaced(w); }); });
    connect(value, &TUserFormCanvas::changed, this, [this] { plat::Uncaught::run([this] { RefreshInspector(); }); });
    connect(value, &TUserFormCanvas::contextMenuRequested, this, [this](QPoint at) { pmDesigner->popup(at); });
    if (value->Root()) value->Root()->setFocus();
    value->SetActive(true);
    value->ClearSelection();
}

QWidget *TfrmUserDefForms::WinControlRoot() const { return cmpFormDesigner ? cmpFormDesigner->Root() : nullptr; }

// Stores nothing, because the root belongs to the canvas. The setter only checks that the caller
// means the same window and refreshes the inspector; a null value, or a call before there is a
// canvas, passes the check.
void TfrmUserDefForms::SetWinControlRoot(QWidget *value)
{
    if (value && cmpFormDesigner && cmpFormDesigner->Root() != value)
        throw EUserFormError(QStringLiteral("The designer works on the window of its canvas."));
    RefreshInspector();
}

// Loads lists and palette on the first show only. Hiding and showing the window again keeps them
// as they are.
void TfrmUserDefForms::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        plat::Uncaught::run([this] { FormShow(); });
    }
}

void TfrmUserDefForms::FormShow()
{
    // Also set here, so that a direct call of FormShow before the window appears is not repeated
    // by showEvent.
    m_shown = true;
    TdtmUserDefForms &dm = *dtmUserDefForms();
    TUserFormColumns columns;
    FFieldLists.clear();
    // Walks the field types by number from uftText to uftLookup. Each sorted list is kept for the
    // inspector's drop-downs, and the same names are gathered in "columns" for the canvas and the
    // palette.
    for (int type = uftText; type <= uftLookup; ++type) {
        QStringList list;
        dm.GetFieldNamesByType(list, type);
        list.sort(Qt::CaseInsensitive);
        FFieldLists[type] = list;
        for (const QString &c : list) columns.add(type, c);
    }
    if (cmpFormDesigner) cmpFormDesigner->SetColumns(columns);
    // EnableDBComponents is read here, during the first show, so it must be set before show().
    // When it is false the Database page holds just its arrow, though the canvas still gets the
    // columns.
    BuildPalette(EnableDBComponents ? UserFormDatabaseKinds(columns) : QStringList());
}

void TfrmUserDefForms::BuildPalette(const QStringList &database)
{
    while (pcPalette->count() > 0) delete pcPalette->widget(0);
    // The groups and buttons were children of the pages just deleted, so both maps now hold dead
    // pointers and must be emptied before anything looks into them.
    m_pages.clear();
    m_paletteButtons.clear();
    const std::pair<QString, QStringList> pages[] = {{QStringLiteral("Standard"), UserFormStandardKinds()},
                                                     {QStringLiteral("Additional"), UserFormAdditionalKinds()},
                                                     {QStringLiteral("Database"), database}};
    for (const auto &[title, kinds] : pages) {
        auto *page = new QWidget;
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        auto *group = new QButtonGroup(page);
        // One exclusive group per page: within a page one button is down at a time, but the pages
        // know nothing of each other. ChoosePalette keeps them in step.
        group->setExclusive(true);
        for (const QString &kind : QStringList{QLatin1String(kArrow)} + kinds) {
            auto *b = new QToolButton(page);
            b->setCheckable(true);
            b->setAutoRaise(true);
            if (kind.isEmpty()) {
                b->setText(QStringLiteral("\u2196"));
                b->setToolTip(QStringLiteral("Arrow"));
                b->setChecked(true);
            } else {
                b->setText(kind);
                b->setToolTip(kind);
                m_paletteButtons.insert(kind, b);
            }
            // The kind travels with the button as a property; ChoosePalette and PaletteKinds read
            // it back from there.
            b->setProperty("paletteKind", kind);
            group->addButton(b);
            row->addWidget(b);
            connect(b, &QToolButton::clicked, this, [this, kind] { ChoosePalette(kind); });
        }
        row->addStretch();
        m_pages.insert(title, group);
        pcPalette->addTab(page, title);
    }
}

// The kinds offered on one page, without its arrow. An unknown title, or a call before the palette
// is built, gives an empty list.
QStringList TfrmUserDefForms::PaletteKinds(const QString &page) const
{
    QStringList kinds;
    if (QButtonGroup *group = m_pages.value(page))
        for (QAbstractButton *b : group->buttons())
            if (const QString k = b->property("paletteKind").toString(); !k.isEmpty()) kinds << k;
    return kinds;
}

// Choosing a kind on Additional, for example, presses its button there and the arrow on Standard
// and Database. An exclusive group cannot simply be cleared, so a button is pressed on each page.
// setChecked does not emit clicked, so this does not call itself again. The canvas is told last;
// an empty kind ends placing.
void TfrmUserDefForms::ChoosePalette(const QString &kind)
{
    // The chosen kind's button goes down; every other page returns to its arrow.
    for (QButtonGroup *group : std::as_const(m_pages)) {
        QAbstractButton *arrow = nullptr, *chosen = nullptr;
        for (QAbstractButton *b : group->buttons()) {
            const QString k = b->property("paletteKind").toString();
            if (k.isEmpty()) arrow = b;
            if (!kind.isEmpty() && k == kind) chosen = b;
        }
        if (QAbstractButton *down = chosen ? chosen : arrow) down->setChecked(true);
    }
    if (cmpFormDesigner) cmpFormDesigner->SetPlacingKind(kind);
}

QString TfrmUserDefForms::ChosenPalette() const { return cmpFormDesigner ? cmpFormDesigner->PlacingKind() : QString(); }

void TfrmUserDefForms::ReturnPaletteToArrow() { ChoosePalette(QString()); }

// Gives a control the links it needs at run time. Kinds with a field type get the data source; a
// TwwDBLookupCombo with tag 1 also gets the employee lookup and its displayed columns, provided a
// lookup was handed over. It can be repeated on the same control, which SaveExecute relies on.
void TfrmUserDefForms::WireControl(QWidget *control)
{
    const QString kind = UserFormKindOf(control);
    if (fieldTypeOf(kind) != uftNone) control->setProperty("dataSource", QVariant::fromValue<QObject *>(FDataSource.data()));
    if (kind == u"TwwDBLookupCombo" && control->property("tag").toInt() == 1 && FEmpMastLookUp) {
        control->setProperty("lookup", QStringLiteral("employees"));
        control->setProperty("selected", FEmpMastLookUp->FormatLookupDisplayed());
    }
}

void TfrmUserDefForms::ComponentPlaced(QWidget *control)
{
    // The palette goes back to the arrow first, so one choice places one control. Wiring comes
    // before SelectionChanged so that the inspector already shows the lookup values just set.
    ReturnPaletteToArrow();
    WireControl(control);
    SelectionChanged();
}

// The lock button takes the state of the current control; with nothing selected it keeps its last
// state and is turned off with the other commands.
void TfrmUserDefForms::SelectionChanged()
{
    QWidget *current = cmpFormDesigner ? cmpFormDesigner->Current() : nullptr;
    if (current) sbtLock->setChecked(cmpFormDesigner->IsLocked(current));
    const bool on = current != nullptr;
    for (QAction *a : {sbtLock, sbtAlignToGrid, sbtAlign, sbtSize, sbtDelete, sbtCopy, sbtCut, Lock1, AligntoGrid1, Delete1, Copy1, Cut1})
        designerOffer(a, on);
    RefreshInspector();
}

// Gives the whole selection the state of the lock button. A toolbar click has already flipped the
// button, a menu click has not. With a locked current control and an unlocked second one selected,
// the button is down; a click releases it, and both end up unlocked.
void TfrmUserDefForms::LockExecute(bool fromMenu)
{
    if (fromMenu) sbtLock->setChecked(!sbtLock->isChecked());
    if (!cmpFormDesigner) return;
    for (QWidget *w : cmpFormDesigner->Selection()) cmpFormDesigner->SetLocked(w, sbtLock->isChecked());
}

void TfrmUserDefForms::AlignExecute()
{
    using A = TUserFormCanvas::Alignment;
    const int choice = plat::Prompt::current().choose(plat::MessageKind::Confirmation, QStringLiteral("Align"),
                                                      QStringLiteral("Line the selected controls up with the first one by:"),
                                                      {QStringLiteral("Left sides"), QStringLiteral("Right sides"), QStringLiteral("Tops"),
                                                       QStringLiteral("Bottoms"), QStringLiteral("Horizontal centres"),
                                                       QStringLiteral("Vertical centres")});
    // Must keep the order of the choices in the prompt, which are counted from 1: choice 3,
    // "Tops", takes how[2], A::Tops. An answer outside 1 to 6 changes nothing. A new choice needs
    // an entry in both lists and a higher limit.
    const A how[] = {A::Lefts, A::Rights, A::Tops, A::Bottoms, A::HorizontalCentres, A::VerticalCentres};
    if (choice >= 1 && choice <= 6) cmpFormDesigner->Align(how[choice - 1]);
}

void TfrmUserDefForms::SizeExecute()
{
    using S = TUserFormCanvas::Sizing;
    const int choice = plat::Prompt::current().choose(plat::MessageKind::Confirmation, QStringLiteral("Size"),
                                                      QStringLiteral("Size the selected controls:"),
                                                      {QStringLiteral("Shrink to the narrowest"), QStringLiteral("Grow to the widest"),
                                                       QStringLiteral("Shrink to the lowest"), QStringLiteral("Grow to the tallest")});
    // Same pairing as in AlignExecute: choice 2, "Grow to the widest", takes how[1], S::GrowWidth,
    // and an answer outside 1 to 4 leaves the sizes alone.
    const S how[] = {S::ShrinkWidth, S::GrowWidth, S::ShrinkHeight, S::GrowHeight};
    if (choice >= 1 && choice <= 4) cmpFormDesigner->SizeSelection(how[choice - 1]);
}

void TfrmUserDefForms::TabOrderExecute()
{
    if (plat::Prompt::current().message(plat::MessageKind::Confirmation,
                                        QStringLiteral("Give the controls the Tab order of their places on the form (top to bottom, left to right)?"),
                                        {plat::Button::Yes, plat::Button::No}) == plat::Button::Yes)
        cmpFormDesigner->TabOrderByPlace();
}

void TfrmUserDefForms::SaveExecute()
{
    ReturnPaletteToArrow();
    QWidget *root = WinControlRoot();
    if (!root) return;
    // Wires again before the tree is read, because a tag may have been set to 1 in the inspector
    // after the control was placed. findChildren goes down through nested containers; widgets that
    // are no form control have no kind and are passed over.
    for (QWidget *w : root->findChildren<QWidget *>())
        if (!UserFormKindOf(w).isEmpty()) WireControl(w);
    dtmUserDefForms()->SaveForm(UserFormTreeOf(root));
}

// Lists what the inspector shows and also what SetInspectedProperty accepts. Name and the four
// bounds come first, then the kind's own properties, with dataField and numberField under their
// displayed names. Without a current control of a known kind the list is empty, and so is the
// table.
QStringList TfrmUserDefForms::InspectedProperties() const
{
    QWidget *current = cmpFormDesigner ? cmpFormDesigner->Current() : nullptr;
    const TUserFormKind *k = current ? UserFormKind(UserFormKindOf(current)) : nullptr;
    if (!k) return {};
    QStringList names{QStringLiteral("Name"), QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"), QStringLiteral("Height")};
    for (const QString &p : k->Properties) {
        const QString shown = p == u"dataField" ? QStringLiteral("DataField") : p == u"numberField" ? QStringLiteral("NumberField") : p;
        if (!FHiddenProps.contains(shown, Qt::CaseInsensitive)) names << shown;
    }
    return names;
}

// The columns whose type fits the current control. It is both the content of the drop-downs and
// the test applied when a column is set; before FormShow has run it is empty.
QStringList TfrmUserDefForms::DataFieldChoices() const
{
    QWidget *current = cmpFormDesigner ? cmpFormDesigner->Current() : nullptr;
    return current ? FFieldLists.value(fieldTypeOf(UserFormKindOf(current))) : QStringList();
}

// Changes one property of the current control. A name the inspector does not list is ignored; a
// bad control name or column throws EUserFormError before anything is changed. A successful change
// ends with the canvas's changed signal, which rebuilds the inspector.
void TfrmUserDefForms::SetInspectedProperty(const QString &name, const QVariant &value)
{
    QWidget *w = cmpFormDesigner ? cmpFormDesigner->Current() : nullptr;
    if (!w || !InspectedProperties().contains(name)) return;
    const bool locked = cmpFormDesigner->IsLocked(w);
    QRect g = w->geometry();
    if (name == u"Name") {
        const QString n = value.toString();
        // One to 64 characters, starting with a letter or underscore: "Edit_2" passes, "2nd" does
        // not. The name must also be free in the whole window, not just under the form's root;
        // keeping the present name is allowed.
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
        if (!valid.match(n).hasMatch() || (n != w->objectName() && w->window()->findChild<QObject *>(n)))
            throw EUserFormError(QStringLiteral("\"%1\" is not a free control name.").arg(n));
        // A lock does not prevent renaming. It is lifted for the change and set again once the
        // control has its new name.
        const bool wasLocked = locked;
        if (wasLocked) cmpFormDesigner->SetLocked(w, false);
        w->setObjectName(n);
        if (wasLocked) cmpFormDesigner->SetLocked(w, true);
    } else if (name == u"Left" || name == u"Top" || name == u"Width" || name == u"Height") {
        // A locked control keeps its place and size; its other properties can still be set.
        if (locked) return;
        if (name == u"Left") g.moveLeft(value.toInt());
        if (name == u"Top") g.moveTop(value.toInt());
        // Never below one pixel: the inspector allows 0, which becomes 1 here. setWidth keeps the
        // left edge, while moveLeft above keeps the size.
        if (name == u"Width") g.setWidth(qMax(1, value.toInt()));
        if (name == u"Height") g.setHeight(qMax(1, value.toInt()));
        w->setGeometry(g);
    } else if (name == u"DataField" || name == u"NumberField") {
        // An empty value passes and clears the binding. Otherwise the column must be listed for
        // this control's field type, compared without regard to case.
        if (!value.toString().isEmpty() && !DataFieldChoices().contains(value.toString(), Qt::CaseInsensitive))
            throw EUserFormError(QStringLiteral("The column %1 is not listed for this form type.").arg(value.toString()));
        // Only the employees have personnel numbers.
        if (name == u"NumberField" && !value.toString().isEmpty() && w->property("tag").toInt() != 1)
            throw EUserFormError(QStringLiteral("Only an employee drop-down (tag 1) stores a personnel number."));
        w->setProperty(name == u"DataField" ? "dataField" : "numberField", value.toString());
    } else if (name == u"frameShape" || name == u"frameShadow") {
        if (auto *frame = qobject_cast<QFrame *>(w)) {
            const QMetaEnum e = name == u"frameShape" ? QMetaEnum::fromType<QFrame::Shape>() : QMetaEnum::fromType<QFrame::Shadow>();
            // Takes the part after the last "::", so "QFrame::Box" and "Box" both work. An unknown
            // key gives -1 and the frame stays as it was.
            const int v = e.keyToValue(value.toString().section(QStringLiteral("::"), -1).toLatin1().constData());
            if (v < 0) return;
            if (name == u"frameShape") frame->setFrameShape(QFrame::Shape(v));
            else frame->setFrameShadow(QFrame::Shadow(v));
        }
    } else if (name == u"items") {
        w->setProperty("items", value.toStringList());
        ShowUserFormItems(w);
    } else {
        w->setProperty(name.toLatin1().constData(), value);
    }
    // Emitted on the canvas's behalf; the connection made in SetDesignerControl brings it back to
    // RefreshInspector.
    if (cmpFormDesigner) emit cmpFormDesigner->changed();
}

// Throws the table's rows away and builds an editor for each property of the current control.
// Removing an editor can take its focus and so finish its edit, which would lead back here through
// changed; m_refreshing stops that second run.
void TfrmUserDefForms::RefreshInspector()
{
    if (m_refreshing) return;
    m_refreshing = true;
    ComponentInspector->setRowCount(0);
    QWidget *w = cmpFormDesigner ? cmpFormDesigner->Current() : nullptr;
    const QStringList names = InspectedProperties();
    ComponentInspector->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        const QString name = names.at(row);
        ComponentInspector->setItem(row, 0, new QTableWidgetItem(name));
        // Captures the name by value because the editors call this long after the loop has ended.
        // Errors from SetInspectedProperty go through Uncaught::run, as this runs inside a slot.
        auto apply = [this, name](const QVariant &v) {
            plat::Uncaught::run([&] { SetInspectedProperty(name, v); });
        };
        QWidget *editor = nullptr;
        // w is not null here: without a current control the list of names is empty and the loop
        // does not run.
        const QRect g = w->geometry();
        if (name == u"Left" || name == u"Top" || name == u"Width" || name == u"Height" || name == u"maxLength" || name == u"tag") {
            auto *spin = new QSpinBox;
            spin->setRange(name == u"Left" || name == u"Top" ? -9999 : 0, 32767);
            spin->setValue(name == u"Left" ? g.x() : name == u"Top" ? g.y() : name == u"Width" ? g.width() : name == u"Height" ? g.height()
                                                                                                           : w->property(name.toLatin1().constData()).toInt());
            // Applied when the edit is finished, by Enter or by leaving the field, because each
            // applied value rebuilds the whole table.
            connect(spin, &QSpinBox::editingFinished, this, [spin, apply] { apply(spin->value()); });
            editor = spin;
        } else if (name == u"DataField" || name == u"NumberField" || name == u"frameShape" || name == u"frameShadow" || name == u"action") {
            auto *combo = new QComboBox;
            QStringList choices;
            QString current;
            if (name == u"DataField" || name == u"NumberField") {
                // The leading blank entry lets the user remove a binding.
                choices = QStringList{QString()} + DataFieldChoices();
                current = w->property(name == u"DataField" ? "dataField" : "numberField").toString();
            } else if (name == u"action") {
                choices = {QString(), QStringLiteral("Print"), QStringLiteral("Exit")};
                current = w->property("action").toString();
            } else {
                const QMetaEnum e = name == u"frameShape" ? QMetaEnum::fromType<QFrame::Shape>() : QMetaEnum::fromType<QFrame::Shadow>();
                // Written with the "QFrame::" prefix that SetInspectedProperty strips off again.
                for (int i = 0; i < e.keyCount(); ++i) choices << QStringLiteral("QFrame::") + QLatin1String(e.key(i));
                if (auto *frame = qobject_cast<QFrame *>(w))
                    current = QStringLiteral("QFrame::") +
                              QLatin1String(e.valueToKey(name == u"frameShape" ? int(frame->frameShape()) : int(frame->frameShadow())));
            }
            combo->addItems(choices);
            // A value missing from the choices gives index -1 and shows the first entry instead.
            // The control's own value is untouched by this, since activated fires only when the
            // user picks an entry.
            combo->setCurrentIndex(qMax(0, int(choices.indexOf(current))));
            connect(combo, &QComboBox::activated, this, [combo, apply] { apply(combo->currentText()); });
            editor = combo;
        } else if (name == u"wordWrap") {
            auto *box = new QCheckBox;
            // Set before the signal is connected, so filling in the present value does not count
            // as a change.
            box->setChecked(w->property("wordWrap").toBool());
            connect(box, &QCheckBox::toggled, this, [apply](bool on) { apply(on); });
            editor = box;
        } else {
            auto *edit = new QLineEdit;
            if (name == u"Name") edit->setText(w->objectName());
            else if (name == u"items") edit->setText(w->property("items").toStringList().join(u';'));
            else edit->setText(w->property(name.toLatin1().constData()).toString());
            // These two are filled in by WireControl from the employee lookup, so they are shown
            // but not typed.
            edit->setReadOnly(name == u"lookup" || name == u"selected");
            connect(edit, &QLineEdit::editingFinished, this, [edit, name, apply] {
                if (edit->isReadOnly()) return;
                // Items are edited as one line: "Yes;No" becomes two items, and empty parts are
                // dropped, so "Yes;;No" gives the same two.
                apply(name == u"items" ? QVariant(edit->text().split(u';', Qt::SkipEmptyParts)) : QVariant(edit->text()));
            });
            editor = edit;
        }
        ComponentInspector->setCellWidget(row, 1, editor);
    }
    m_refreshing = false;
}

// Opens the designer for a canvas, unless one is already open or there is no canvas. Everything is
// set before show(), because the first show runs FormShow, which needs the canvas and
// EnableDBComponents. A root that is not the canvas's own throws in SetWinControlRoot and ends in
// the catch below.
void OpenFormDesigner(TUserFormCanvas *Designer, QWidget *Root, int FormType, TQvUserFormLookup *Lookup, plat::DataSource *DataSource)
{
    if (g_designer || !Designer) return;
    auto *window = new TfrmUserDefForms(Root ? Root->window() : nullptr);
    try {
        // The designer must not outlive its canvas. deleteLater puts the deletion off until
        // control is back in the event loop.
        QObject::connect(Designer, &QObject::destroyed, window, &QObject::deleteLater);
        window->SetDesignerControl(Designer);
        window->SetWinControlRoot(Root);
        window->SetDataSource(DataSource);
        window->SetEmpMastLookUp(Lookup);
        window->SetFormType(FormType);
        window->EnableDBComponents = DataSource != nullptr;
        g_designer = window;
        window->show();
        // Beside the designed window, kept on its screen.
        if (QWidget *host = Root ? Root->window() : nullptr) {
            QPoint at = host->frameGeometry().topRight() + QPoint(8, 0);
            if (QScreen *screen = host->screen()) {
                const QRect free = screen->availableGeometry();
                // On a screen from 0 to 1919, a host whose right edge is at 1800 asks for 1808;
                // with a frame 430 wide that is pulled back to 1489. The left and top limits are
                // applied last, so a window larger than the screen still shows its upper left
                // corner.
                at.setX(qMax(free.left(), qMin(at.x(), free.right() - window->frameGeometry().width())));
                at.setY(qMax(free.top(), qMin(at.y(), free.bottom() - window->frameGeometry().height())));
            }
            window->move(at);
        }
    } catch (const std::exception &e) {
        // The half-built window is deleted before the message appears; its destructor also takes
        // the canvas out of design mode if it was already attached.
        g_designer = nullptr;
        delete window;
        plat::Prompt::current().message(plat::MessageKind::Information, QString::fromStdString(e.what()));
    }
}

// Deletes at once, not through the event loop. With no designer open it does nothing, and
// afterwards g_designer is null, so a new one can be opened.
void CloseFormDesigner() { delete g_designer.data(); }

// Null while no designer is open.
TfrmUserDefForms *FormDesignerWindow() { return g_designer; }
