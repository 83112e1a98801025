/*
 * Turns checked form text into live widgets and turns a window back into the tree that is saved.
 * The two directions meet in the `kind` property: loading and NewUserFormControl leave it on each
 * control, and UserFormTreeOf and UserFormNodeOf keep just the widgets that have it, apart from
 * the menu bar, which is known by name. Loading runs the rules' parser first, then the restricted
 * Qt builder, then fills combo boxes and radio groups from their `items`. What a control may save
 * is read from the table behind UserFormKind, so builder and writer follow the same rules.
 */
#include "custody/forms/UserFormBuilder.h"

#include "platform/ui/DateTimeEdit.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFormBuilder>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

namespace {

// The dynamic property that marks a widget as a control of the form. The same word is spelled out
// in checkProperty and UserFormNodeOf, so the three must change together.
const char kKind[] = "kind";

// Qt's form builder held to the form rules: it creates only the listed
// classes, sets only the listed properties, and makes no connections, custom
// widgets, plugins or resources whatever the text says. The text has been
// checked already; this is the second fence.
class TUserFormBuilder : public QFormBuilder {
public:
    // An empty plugin path leaves Qt no directory to search for custom widget plugins.
    TUserFormBuilder() { setPluginPath({}); }

protected:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        // Built once, on the first call. The three classes named here belong to the window and its
        // menu and are allowed beside the classes of the kinds.
        static const QSet<QString> classes = [] {
            QSet<QString> s{QStringLiteral("QWidget"), QStringLiteral("QMenuBar"), QStringLiteral("QMenu")};
            for (const TUserFormKind &k : UserFormKinds()) s.insert(k.QtClass);
            return s;
        }();
        if (!classes.contains(className)) return nullptr;
        // The text says QDateTimeEdit, but the platform's own editor is made in its place, as in
        // NewUserFormControl, so that a field can stay empty. The base class is not called on this
        // path, so the object name has to be set here.
        if (className == u"QDateTimeEdit") {
            auto *edit = new plat::DateTimeEdit(plat::DateTimeInput::DateTime, parent);
            edit->setAllowEmpty(true);
            edit->clearValue();
            edit->setObjectName(name);
            return edit;
        }
        return QFormBuilder::createWidget(className, parent, name);
    }
    // Controls stand where their saved geometry puts them, so no layout is made that could move
    // them.
    QLayout *createLayout(const QString &, QObject *, const QString &) override { return nullptr; }
    bool checkProperty(QObject *, const QString &prop) const override
    {
        // The names of all kinds are pooled: the answer depends on the property's name alone, not
        // on the object it is asked for.
        static const QSet<QString> properties = [] {
            QSet<QString> s{QStringLiteral("geometry"), QStringLiteral("windowTitle"), QStringLiteral("kind")};
            for (const TUserFormKind &k : UserFormKinds())
                for (const QString &p : k.Properties) s.insert(p);
            return s;
        }();
        // Menus and actions carry their title and text.
        return properties.contains(prop);
    }
    void createConnections(DomConnections *, QWidget *) override {}
    void createCustomWidgets(DomCustomWidgets *) override {}
    void createResources(DomResources *) override {}
};

// Gives the scoped spelling used in Qt form files: the shape Box becomes "QFrame::Box".
QString enumKey(const QMetaEnum &e, int value) { return QStringLiteral("QFrame::") + QLatin1String(e.valueToKey(value)); }

} // namespace

// The widget must have a kind that the rules know, since the looked-up entry is used at once.
// Callers here test UserFormKindOf first.
TUserFormNode UserFormNodeOf(QWidget *w)
{
    const TUserFormKind *k = UserFormKind(UserFormKindOf(w));
    TUserFormNode n;
    n.Class = k->QtClass;
    n.Name = w->objectName();
    n.Properties = {{QStringLiteral("geometry"), w->geometry()}, {QStringLiteral("kind"), k->Kind}};
    for (const QString &p : k->Properties) {
        const auto *frame = qobject_cast<const QFrame *>(w);
        // Frame enums are saved by name; read through property() they would not come out as the
        // text a form holds.
        if (p == u"frameShape" && frame) {
            n.Properties.append({p, enumKey(QMetaEnum::fromType<QFrame::Shape>(), frame->frameShape())});
        } else if (p == u"frameShadow" && frame) {
            n.Properties.append({p, enumKey(QMetaEnum::fromType<QFrame::Shadow>(), frame->frameShadow())});
        } else {
            const QVariant v = w->property(p.toLatin1().constData());
            // A property the widget does not have is left out, and so is an empty string, except
            // for `text` and `title`: a caption that was cleared is saved as empty.
            if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty() && p != u"text" && p != u"title")) continue;
            n.Properties.append({p, v});
        }
    }
    // Goes down only into kinds that may hold controls. Radio buttons made by ShowUserFormItems
    // have no kind, so they are not saved as children; the group's `items` property stands for
    // them.
    if (k->Container)
        for (QObject *child : w->children())
            if (auto *cw = qobject_cast<QWidget *>(child); cw && !UserFormKindOf(cw).isEmpty()) n.Children << UserFormNodeOf(cw);
    return n;
}

// A property that was never set reads as an invalid variant, which becomes the empty string, so a
// plain widget and a null pointer give the same answer.
QString UserFormKindOf(const QObject *object) { return object ? object->property(kKind).toString() : QString(); }

QWidget *LoadUserFormWindow(const QString &formName, const QString &text, const TUserFormColumns &columns, QWidget *parent)
{
    // Called for its check alone: the tree it returns is dropped, and a form that breaks the rules
    // raises here before a widget exists.
    ParseUserForm(formName, text, columns);
    // The buffer reads this array in place, so the array has to outlive it.
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TUserFormBuilder builder;
    QWidget *window = builder.load(&buffer, parent);
    if (!window) throw EUserFormError(QStringLiteral("The form \"%1\" cannot be read: %2").arg(formName, builder.errorString()));
    // The builder leaves `items` as a bare property on the widget; the visible entries are made
    // from it here.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (!UserFormKindOf(w).isEmpty()) ShowUserFormItems(w);
    return window;
}

// The object names given here matter: UserFormTreeOf finds the menu bar by "MainMenu1" and asks
// UserFormActionCommand about each action by its name.
QWidget *NewUserFormWindow(QWidget *parent)
{
    auto *window = new QWidget(parent);
    window->setObjectName(QLatin1String(kUserFormRoot));
    window->setWindowTitle(QStringLiteral("Inmate Assessment For - Housing/Needs/Worker"));
    window->resize(760, 560);
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setGeometry(0, 0, 760, 22);
    auto *print = new QMenu(QStringLiteral("Print"), bar);
    print->setObjectName(QStringLiteral("P1"));
    // The actions belong to the window, not to the menu, because UserFormTreeOf collects just the
    // window's direct child actions.
    auto *form = new QAction(QStringLiteral("Classification Interview Form"), window);
    form->setObjectName(QStringLiteral("ClassificationInterviewForm1"));
    print->addAction(form);
    bar->addMenu(print);
    auto *exit = new QAction(QStringLiteral("Exit"), window);
    exit->setObjectName(QStringLiteral("Exit1"));
    bar->addAction(exit);
    // A new label shows its own name, so the heading's text has to be set afterwards.
    QWidget *heading = NewUserFormControl(QStringLiteral("TLabel"), QStringLiteral("Label2"), window);
    heading->setProperty("text", QStringLiteral("CLASSIFICATION INTERVIEW"));
    heading->setGeometry(16, 32, 400, 24);
    return window;
}

TUserFormTree UserFormTreeOf(QWidget *window)
{
    TUserFormTree t;
    t.Root.Class = QStringLiteral("QWidget");
    t.Root.Name = window->objectName();
    // The origin is always 0,0: where the window stood on the screen is not part of the form.
    t.Root.Properties = {{QStringLiteral("geometry"), QRect(QPoint(0, 0), window->size())}};
    if (!window->windowTitle().isEmpty()) t.Root.Properties.append({QStringLiteral("windowTitle"), window->windowTitle()});
    // Qt keeps child widgets in stacking order, so the order of the saved nodes is the order from
    // back to front.
    for (QObject *child : window->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w) continue;
        if (auto *bar = qobject_cast<QMenuBar *>(w); bar && bar->objectName() == u"MainMenu1") {
            TUserFormNode b;
            b.Class = QStringLiteral("QMenuBar");
            b.Name = bar->objectName();
            b.Properties = {{QStringLiteral("geometry"), bar->geometry()}};
            for (QAction *a : bar->actions()) {
                // A submenu is written twice, as a child node with its title and items and as a
                // name in the bar's list, which keeps its place among plain entries such as
                // "Exit".
                if (QMenu *menu = a->menu()) {
                    TUserFormNode m;
                    m.Class = QStringLiteral("QMenu");
                    m.Name = menu->objectName();
                    m.Properties = {{QStringLiteral("title"), menu->title()}};
                    for (QAction *item : menu->actions()) m.AddActions << item->objectName();
                    b.Children << m;
                    b.AddActions << m.Name;
                } else {
                    b.AddActions << a->objectName();
                }
            }
            t.Root.Children << b;
        } else if (!UserFormKindOf(w).isEmpty()) {
            t.Root.Children << UserFormNodeOf(w);
        }
    }
    // Menus refer to actions by name; their texts are listed once, at the top. An action for which
    // the rules have no command is left out.
    for (QAction *a : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        if (!UserFormActionCommand(a->objectName()).isEmpty()) t.Actions << TUserFormAction{a->objectName(), a->text()};
    return t;
}

// The Qt class picks the branch and the kind then varies the look within it. A class added to the
// rules needs a branch here, as the widget is used right after the chain.
QWidget *NewUserFormControl(const QString &kind, const QString &name, QWidget *parent)
{
    const TUserFormKind *k = UserFormKind(kind);
    if (!k) throw EUserFormError(QStringLiteral("A form may not hold a control of kind %1.").arg(kind));
    QWidget *w = nullptr;
    QSize size(120, 24);
    const QString &c = k->QtClass;
    if (c == u"QLabel") {
        // TLabel and TDBText show their name until they get a text; other label kinds, the images
        // among them, start blank.
        auto *label = new QLabel(kind == u"TLabel" || kind == u"TDBText" ? name : QString(), parent);
        if (kind == u"TImage" || kind == u"TDBImage") {
            label->setFrameShape(QFrame::Box);
            size = QSize(105, 105);
        } else if (kind == u"TDBText") {
            label->setFrameShape(QFrame::Panel);
        }
        w = label;
    } else if (c == u"QGroupBox") {
        w = new QGroupBox(name, parent);
        size = QSize(185, 105);
    } else if (c == u"QFrame") {
        auto *frame = new QFrame(parent);
        frame->setFrameShape(kind == u"TPanel" ? QFrame::Panel : QFrame::Box);
        // TShape is plain, TPanel raised, and the other frame kinds sunken.
        frame->setFrameShadow(kind == u"TShape" ? QFrame::Plain : kind == u"TPanel" ? QFrame::Raised : QFrame::Sunken);
        size = kind == u"TBevel" ? QSize(50, 50) : QSize(185, 41);
        w = frame;
    } else if (c == u"QLineEdit") {
        w = new QLineEdit(parent);
    } else if (c == u"QComboBox") {
        w = new QComboBox(parent);
        size = QSize(145, 24);
    } else if (c == u"QPlainTextEdit") {
        w = new QPlainTextEdit(parent);
        size = QSize(185, 89);
    } else if (c == u"QCheckBox") {
        w = new QCheckBox(name, parent);
        size = QSize(120, 20);
    } else if (c == u"QDateTimeEdit") {
        auto *edit = new plat::DateTimeEdit(plat::DateTimeInput::DateTime, parent);
        edit->setAllowEmpty(true);
        edit->clearValue();
        // Room for a date and a time whole, beside the clear button and the arrow.
        size = QSize(200, 24);
        w = edit;
    } else if (c == u"QPushButton") {
        w = new QPushButton(name, parent);
        size = QSize(75, 25);
    }
    w->setObjectName(name);
    w->setProperty(kKind, kind);
    w->resize(size);
    return w;
}

// Rebuilds the entries from nothing, so a second call after `items` changed does not double them.
void ShowUserFormItems(QWidget *control)
{
    const QStringList items = control->property("items").toStringList();
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->clear();
        combo->addItems(items);
    } else if (UserFormKindOf(control) == u"TDBRadioGroup") {
        for (QRadioButton *b : control->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly)) delete b;
        for (int i = 0; i < items.size(); ++i) {
            auto *b = new QRadioButton(items.at(i), control);
            // Buttons stand 22 pixels apart below the title: the third (i = 2) sits at y = 22 + 44
            // = 66, and in a group 185 wide it is 169 wide. The width never drops below 40.
            b->setGeometry(8, 22 + i * 22, qMax(40, control->width() - 16), 20);
            // A child added to a window already on screen stays hidden until it is shown.
            b->show();
        }
    }
}
