#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <utility>

// User-defined assessment forms are stored as Qt Designer XML after the
// marker line kUserFormMarker. Only the control kinds below may appear, each
// as its one Qt class with its own short list of properties; bindings are
// dynamic properties (`dataField`, `lookup`, and on an employee drop-down
// `numberField`, the column of the chosen employee's personnel number beside
// the name its `dataField` holds), and the only actions are the
// host's Print and Exit. The same check runs when a form is read and when it
// is saved: a stored form is configuration data from a table, so nothing it
// names is created, read or run unless it is on these lists.

inline constexpr char kUserFormMarker[] = "<!--parlane-form 1-->";
// The root of every stored form and the host's parts inside it.
inline constexpr char kUserFormRoot[] = "frmClassificationInterview";

// Field type codes of cfg_userdef_formfields.sel_fieldtype.
enum TUserFormFieldType {
    uftNone = 0,
    uftText = 1,
    uftMemo = 2,
    uftCheckBox = 3,
    uftComboBox = 4,
    uftImage = 5,
    uftRadioGroup = 6,
    uftDateTime = 7,
    uftLookup = 8,
};

// The most controls a form may hold (the host's menu bar and menu count
// among them) and how deep they may nest (a control on the window is 1 deep,
// one in a group box on the window 2). A form laid out by hand holds a few
// dozen controls a few deep; a stored text far past these bounds would take
// minutes to build or exhaust the reader, so it is refused as it is read.
inline constexpr int kUserFormMaxControls = 1000;
inline constexpr int kUserFormMaxDepth = 16;

// A form that breaks a rule; the message names what was refused.
class EUserFormError : public std::runtime_error {
public:
    explicit EUserFormError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// One control kind a form may hold.
struct TUserFormKind {
    QString Kind;       // the kind's name, stored in the `kind` property
    QString QtClass;    // the Qt class that shows it
    int FieldType;      // the column kind it binds, uftNone when unbound
    QStringList Properties; // properties besides geometry and kind
    bool Container;     // may hold other controls
};

// Every kind, in palette order.
const QList<TUserFormKind> &UserFormKinds();
// The kind of that name (exact), or nullptr.
const TUserFormKind *UserFormKind(const QString &kind);
// The palette pages: "Standard", "Additional" and "Database" (the kinds whose
// column type has at least one column, in the designer's order).
QStringList UserFormStandardKinds();
QStringList UserFormAdditionalKinds();

// The columns a form of one type may bind, by field type.
class TUserFormColumns {
public:
    void add(int fieldType, const QString &column);
    QStringList columns(int fieldType) const { return m_byType.value(fieldType); }
    bool allows(int fieldType, const QString &column) const;
    bool isEmpty() const { return m_byType.isEmpty(); }

private:
    QMap<int, QStringList> m_byType;
};
QStringList UserFormDatabaseKinds(const TUserFormColumns &columns);

// A form as a tree: the root, the host's menu and the placed controls.
struct TUserFormNode {
    QString Class; // Qt class
    QString Name;
    QList<std::pair<QString, QVariant>> Properties; // in writing order
    QStringList AddActions; // menus: the menus and actions they show
    QList<TUserFormNode> Children;

    QVariant property(const QString &name) const;
    void setProperty(const QString &name, const QVariant &value);
    QString kind() const { return property(QStringLiteral("kind")).toString(); }
    // The node of that name below this one (itself included), or nullptr.
    const TUserFormNode *find(const QString &name) const;
};
// An action of the form (the root's `<action>` elements).
struct TUserFormAction {
    QString Name, Text;
};
struct TUserFormTree {
    TUserFormNode Root;
    QList<TUserFormAction> Actions;
};

// The host's actions: Print (ClassificationInterviewForm1) and Exit (Exit1),
// and the menu names that stay put in the designer.
QString UserFormActionCommand(const QString &actionName); // "Print", "Exit" or empty
QStringList UserFormLockedNames();

// How many controls lie below a node and how deep they nest under it (a
// node without controls: 0), counted as the reader counts a stored form.
int UserFormControlCount(const TUserFormNode &node);
int UserFormDepth(const TUserFormNode &node);
// The refusal of a form past kUserFormMaxControls or kUserFormMaxDepth,
// naming the form; empty for a form within both.
QString UserFormBoundRefusal(const QString &formName, int controls, int depth);

// The refusal of a form bound to a column that the rows it is shown over
// lack, naming the form, the control and the column.
QString UserFormMissingColumnRefusal(const QString &formName, const QString &controlName, const QString &column);
// That refusal for the first control below `root` (depth first, in stacking
// order) whose column `hasColumn` denies; empty when every bound column is there.
QString UserFormColumnsRefusal(const QString &formName, const TUserFormNode &root, const std::function<bool(const QString &)> &hasColumn);

// Reads a stored form and checks it; raises EUserFormError naming the form
// and the first thing refused. A text without the marker line (a form stored
// by an older program as a binary stream) is refused as such.
TUserFormTree ParseUserForm(const QString &formName, const QString &text, const TUserFormColumns &columns);
// Writes a form as stored text, marker first, after the same check.
QString WriteUserForm(const QString &formName, const TUserFormTree &tree, const TUserFormColumns &columns);
