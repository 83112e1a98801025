/*
 * Turns the stored XML text of a user-defined form into a tree of nodes and back, refusing
 * whatever the form rules do not list. ParseUserForm tests the marker and the size, lets Reader
 * build the tree within the bounds on count and depth, and then has Checker test classes, names,
 * properties, actions and columns. WriteUserForm writes a tree and parses its own output, so both
 * directions obey the same rules. Both share the tables of properties and control kinds, and a
 * broken rule ends in an EUserFormError with a message for the user.
 */
#include "custody/forms/utUserFormRules.h"

#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

// How a property's value is written and whether it is one of Qt's own
// (stdset) or a dynamic one of ours.
enum class ValueKind { String, Number, Bool, Rect, Enum, StringList };
struct PropertySpec {
    ValueKind Kind;
    bool Dynamic;
};

// The list of properties a form may set at all: readProperty refuses a name missing here, and the
// writer takes the value's element and the stdset mark from the same entry. A new property needs
// an entry here and a place in the list of each kind that may carry it.
const QMap<QString, PropertySpec> &propertySpecs()
{
    static const QMap<QString, PropertySpec> specs{
        {QStringLiteral("geometry"), {ValueKind::Rect, false}},
        {QStringLiteral("windowTitle"), {ValueKind::String, false}},
        {QStringLiteral("text"), {ValueKind::String, false}},
        {QStringLiteral("title"), {ValueKind::String, false}},
        {QStringLiteral("wordWrap"), {ValueKind::Bool, false}},
        {QStringLiteral("maxLength"), {ValueKind::Number, false}},
        {QStringLiteral("frameShape"), {ValueKind::Enum, false}},
        {QStringLiteral("frameShadow"), {ValueKind::Enum, false}},
        {QStringLiteral("kind"), {ValueKind::String, true}},
        {QStringLiteral("dataField"), {ValueKind::String, true}},
        {QStringLiteral("lookup"), {ValueKind::String, true}},
        {QStringLiteral("selected"), {ValueKind::String, true}},
        {QStringLiteral("numberField"), {ValueKind::String, true}},
        {QStringLiteral("tag"), {ValueKind::Number, true}},
        {QStringLiteral("items"), {ValueKind::StringList, true}},
        {QStringLiteral("action"), {ValueKind::String, true}},
    };
    return specs;
}

// The spellings accepted for each enum property. The comparison is exact, so "QFrame::Box" passes
// and "Box" does not; an enum property without an entry here would have every value refused.
const QMap<QString, QStringList> &enumValues()
{
    static const QMap<QString, QStringList> values{
        {QStringLiteral("frameShape"),
         {QStringLiteral("QFrame::NoFrame"), QStringLiteral("QFrame::Box"), QStringLiteral("QFrame::Panel"), QStringLiteral("QFrame::StyledPanel"),
          QStringLiteral("QFrame::HLine"), QStringLiteral("QFrame::VLine"), QStringLiteral("QFrame::WinPanel")}},
        {QStringLiteral("frameShadow"), {QStringLiteral("QFrame::Plain"), QStringLiteral("QFrame::Raised"), QStringLiteral("QFrame::Sunken")}},
    };
    return values;
}

// Fixed names of the menu parts and the one lookup. They are compared with case, unlike the test
// for two controls of one name.
const QString kMenuBar = QStringLiteral("MainMenu1");
const QString kPrintMenu = QStringLiteral("P1");
const QString kPrintAction = QStringLiteral("ClassificationInterviewForm1");
const QString kExitAction = QStringLiteral("Exit1");
const QString kEmployees = QStringLiteral("employees");
// A stored form is a few dozen controls; anything near this is not a form.
constexpr qsizetype kMaxFormText = 4 * 1024 * 1024;

// Reads one text by recursive descent. Each read method starts with its start element as the
// current token and returns once the matching end element is consumed; a method that stops early
// or reads on would shift every caller above it. The control count is kept for the object's life,
// so an object serves a single text.
class Reader {
public:
    Reader(const QString &formName, const QString &text) : m_form(formName), m_xml(text) {}

    TUserFormTree read()
    {
        TUserFormTree tree;
        bool seenRoot = false;
        while (next()) {
            if (m_xml.isStartElement()) {
                // A second element at the top level is refused just as a first one that is not
                // <ui>.
                if (seenRoot || m_xml.name() != u"ui") refuseElement();
                seenRoot = true;
                readUi(tree);
            }
        }
        if (m_xml.hasError()) malformed();
        // An empty <ui/> ends up here, and so does a window without a class attribute, since both
        // leave the root's class empty.
        if (!seenRoot || tree.Root.Class.isEmpty()) throw EUserFormError(QStringLiteral("The form \"%1\" holds no window.").arg(m_form));
        return tree;
    }

private:
    // The next token that matters: comments and blanks are passed over;
    // anything that could pull in outside text is refused.
    bool next()
    {
        // Text other than blanks is handed back as a token; the callers that expect an element
        // then refuse it because it is not a start element.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::EndDocument:
                continue;
            case QXmlStreamReader::Characters:
                if (m_xml.isWhitespace()) continue;
                return true;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
            case QXmlStreamReader::ProcessingInstruction:
                throw EUserFormError(QStringLiteral("The form \"%1\" holds a document type, entity or instruction, which a form may not hold.")
                                         .arg(m_form));
            case QXmlStreamReader::Invalid:
                malformed();
            default:
                return true;
            }
        }
        return false;
    }
    // Marked noreturn because callers rely on it to end their path: the Invalid case in next()
    // would otherwise run on into the default and return true.
    [[noreturn]] void malformed()
    {
        throw EUserFormError(QStringLiteral("The form \"%1\" cannot be read: %2 (line %3).")
                                 .arg(m_form, m_xml.errorString())
                                 .arg(m_xml.lineNumber()));
    }
    [[noreturn]] void refuseElement()
    {
        throw EUserFormError(QStringLiteral("The form \"%1\" holds <%2>, which a form may not hold.").arg(m_form, m_xml.name().toString()));
    }
    // The text of an element that holds only text.
    QString text()
    {
        // A child element inside the text raises a reader error, reported as malformed. On success
        // the end element is consumed too.
        const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) malformed();
        return t;
    }

    // Takes at most one window: a second <widget> fails the test on the flag and is refused as an
    // element.
    void readUi(TUserFormTree &tree)
    {
        bool widget = false;
        while (next()) {
            if (m_xml.isEndElement()) return;
            if (!m_xml.isStartElement()) malformed();
            if (m_xml.name() == u"class") {
                // The class text is read just to get past the element; the window's name comes
                // from the widget itself.
                text();
            } else if (m_xml.name() == u"widget" && !widget) {
                widget = true;
                tree.Root = readWidget(&tree.Actions, 0);
            } else {
                refuseElement();
            }
        }
    }

    // A widget `level` deep (the window 0); the bounds are checked before a
    // control below it is read, so a text nested thousands deep is refused
    // at the first level past the bound.
    TUserFormNode readWidget(QList<TUserFormAction> *actions, int level)
    {
        TUserFormNode node;
        node.Class = m_xml.attributes().value(QLatin1String("class")).toString();
        node.Name = m_xml.attributes().value(QLatin1String("name")).toString();
        // Properties, child widgets and actions may come in any order; within each list the order
        // of the text is kept.
        while (next()) {
            if (m_xml.isEndElement()) break;
            if (!m_xml.isStartElement()) malformed();
            const auto name = m_xml.name();
            if (name == u"property") {
                readProperty(node.Properties, node.Name);
            } else if (name == u"widget") {
                // The count runs over the whole form and leaves out the window, while the depth is
                // that of the control about to be read: a label in a group box on the window is at
                // depth 2.
                const QString refusal = UserFormBoundRefusal(m_form, ++m_controls, level + 1);
                if (!refusal.isEmpty()) throw EUserFormError(refusal);
                // Children get no action list, so an <action> below the window falls through to
                // refuseElement.
                node.Children << readWidget(nullptr, level + 1);
            } else if (name == u"addaction") {
                node.AddActions << m_xml.attributes().value(QLatin1String("name")).toString();
                // Reads up to the end element, which the loop would otherwise take for the end of
                // the widget.
                text();
            } else if (name == u"action" && actions) {
                TUserFormAction a;
                a.Name = m_xml.attributes().value(QLatin1String("name")).toString();
                // Collected apart because an action may set less than a control: wordWrap passes
                // readProperty but is refused in the loop below, which accepts text alone.
                QList<std::pair<QString, QVariant>> props;
                while (next()) {
                    if (m_xml.isEndElement()) break;
                    if (!m_xml.isStartElement() || m_xml.name() != u"property") refuseElement();
                    readProperty(props, a.Name);
                }
                for (const auto &[p, v] : props) {
                    if (p != u"text")
                        throw EUserFormError(QStringLiteral("The form \"%1\" sets the property %2 of %3, which a form may not set.").arg(m_form, p, a.Name));
                    a.Text = v.toString();
                }
                *actions << a;
            } else {
                refuseElement();
            }
        }
        return node;
    }

    // Reads one <property> with exactly one value element and appends it. Repeated names are kept
    // here; for controls, the Checker refuses them later. The owner's name serves the messages.
    void readProperty(QList<std::pair<QString, QVariant>> &into, const QString &owner)
    {
        const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
        // The attributes belong to the current token, so they are read before next() moves on.
        const bool dynamic = m_xml.attributes().value(QLatin1String("stdset")) == u"0";
        const auto spec = propertySpecs().constFind(name);
        // The mark must agree with the table: dataField without stdset="0" is refused, and so is
        // text with it.
        if (spec == propertySpecs().constEnd() || spec->Dynamic != dynamic)
            throw EUserFormError(QStringLiteral("The form \"%1\" sets the property %2 of %3, which a form may not set.").arg(m_form, name, owner));
        QVariant value;
        bool seen = false;
        while (next()) {
            if (m_xml.isEndElement()) break;
            // A second value element is refused, as is plain text beside the first.
            if (!m_xml.isStartElement() || seen) refuseElement();
            seen = true;
            value = readValue(spec->Kind, name, owner);
        }
        if (!seen) throw EUserFormError(QStringLiteral("The form \"%1\" sets the property %2 of %3 without a value.").arg(m_form, name, owner));
        into.append({name, value});
    }

    // Converts the current element to the type its property demands; the element's name has to
    // match the kind, so a <string> holding 5 is no number.
    QVariant readValue(ValueKind kind, const QString &property, const QString &owner)
    {
        // A copy, because the reader's view of the name does not outlast the next token.
        const auto element = m_xml.name().toString();
        auto wrongValue = [&] {
            return EUserFormError(QStringLiteral("The form \"%1\" gives the property %2 of %3 a value of the wrong kind.").arg(m_form, property, owner));
        };
        // Blanks around the digits are allowed. An empty text, "12px" or a value beyond the range
        // of int fails.
        auto number = [&](const QString &t) {
            bool ok = false;
            const int v = t.trimmed().toInt(&ok);
            if (!ok) throw wrongValue();
            return v;
        };
        switch (kind) {
        case ValueKind::String:
            if (element != u"string") throw wrongValue();
            // Returned untrimmed, unlike the other kinds, because blanks and line ends can be part
            // of a caption or a display line.
            return text();
        case ValueKind::Number:
            if (element != u"number") throw wrongValue();
            return number(text());
        case ValueKind::Bool: {
            if (element != u"bool") throw wrongValue();
            const QString t = text().trimmed();
            if (t != u"true" && t != u"false") throw wrongValue();
            return t == u"true";
        }
        case ValueKind::Enum: {
            if (element != u"enum") throw wrongValue();
            const QString t = text().trimmed();
            if (!enumValues().value(property).contains(t)) throw wrongValue();
            return t;
        }
        case ValueKind::Rect: {
            if (element != u"rect") throw wrongValue();
            // The four parts may come in any order, each once. With x 10, y 20, width 100 and
            // height 24 the result is QRect(10, 20, 100, 24); a missing part leaves fewer than
            // four and is refused.
            QMap<QString, int> parts;
            while (next()) {
                if (m_xml.isEndElement()) break;
                if (!m_xml.isStartElement()) malformed();
                const QString part = m_xml.name().toString();
                if (!QStringList{"x", "y", "width", "height"}.contains(part) || parts.contains(part)) refuseElement();
                parts[part] = number(text());
            }
            if (parts.size() != 4) throw wrongValue();
            return QRect(parts["x"], parts["y"], parts["width"], parts["height"]);
        }
        case ValueKind::StringList: {
            if (element != u"stringlist") throw wrongValue();
            // An empty <stringlist/> is valid and gives an empty list.
            QStringList list;
            while (next()) {
                if (m_xml.isEndElement()) break;
                if (!m_xml.isStartElement() || m_xml.name() != u"string") refuseElement();
                list << text();
            }
            return list;
        }
        }
        // Each case above returns or throws, so this line serves a ValueKind that the switch does
        // not list.
        throw wrongValue();
    }

    QString m_form;
    QXmlStreamReader m_xml;
    // Controls read so far in the whole form, at all levels.
    int m_controls = 0;
};

// The rules over the tree read: classes, kinds, properties, names, actions
// and columns.
class Checker {
public:
    Checker(const QString &formName, const TUserFormColumns &columns) : m_form(formName), m_columns(columns) {}

    // Tests the window, then its children in order, then the actions. The shown actions are
    // compared last, because checkMenuBar has to gather them and the loop over the tree's actions
    // has to fill the set of defined ones first.
    void check(const TUserFormTree &tree)
    {
        const TUserFormNode &root = tree.Root;
        if (root.Class != u"QWidget" || root.Name != QLatin1String(kUserFormRoot))
            throw EUserFormError(QStringLiteral("The form \"%1\" holds a window of class %2 named %3; a form's window is a QWidget named %4.")
                                     .arg(m_form, root.Class, root.Name, QLatin1String(kUserFormRoot)));
        name(root.Name);
        onlyProperties(root, {QStringLiteral("geometry"), QStringLiteral("windowTitle")});
        bool menu = false;
        for (const TUserFormNode &child : root.Children) {
            // The first child of this name is tested as the menu bar. A second one goes to
            // checkControl, which refuses it for its kind or class, or at the latest for the
            // repeated name.
            if (child.Name == kMenuBar && !menu) {
                menu = true;
                checkMenuBar(child);
            } else {
                checkControl(child);
            }
        }
        for (const TUserFormAction &a : tree.Actions) {
            // An action has to be one that stands for a command, and may be defined once.
            if (UserFormActionCommand(a.Name).isEmpty() || m_actions.contains(a.Name)) refuseAction(a.Name);
            m_actions.insert(a.Name);
        }
        // A menu entry without a definition is refused; a defined action that no menu shows is
        // accepted.
        for (const QString &shown : m_shownActions)
            if (!m_actions.contains(shown)) refuseAction(shown);
    }

private:
    [[noreturn]] void refuseAction(const QString &action)
    {
        throw EUserFormError(QStringLiteral("The form \"%1\" holds the action %2, which a form may not hold.").arg(m_form, action));
    }
    // Tests a name and enters it in the set, so it must be called once for each node: a second
    // call for the same node would report a duplicate. Window, menu parts and controls share the
    // set.
    void name(const QString &n)
    {
        // An ASCII letter or underscore, followed by up to 63 more letters, digits or underscores.
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
        if (!valid.match(n).hasMatch())
            throw EUserFormError(QStringLiteral("The form \"%1\" holds a control named \"%2\", which is no control name.").arg(m_form, n));
        // Case is ignored, so Label1 and LABEL1 are the same name.
        if (m_names.contains(n.toLower()))
            throw EUserFormError(QStringLiteral("The form \"%1\" holds two controls named %2.").arg(m_form, n));
        m_names.insert(n.toLower());
    }
    // Refuses a property outside the list and one set twice. TUserFormNode::property returns the
    // first match, so a second value would otherwise stay in the tree unnoticed.
    void onlyProperties(const TUserFormNode &node, const QStringList &allowed)
    {
        QSet<QString> seen;
        for (const auto &[p, v] : node.Properties) {
            if (!allowed.contains(p) || seen.contains(p))
                throw EUserFormError(QStringLiteral("The form \"%1\" sets the property %2 of %3, which a form may not set.").arg(m_form, p, node.Name));
            seen.insert(p);
        }
    }
    // For kinds that are no containers: neither controls nor menu entries may be below them.
    void noChildren(const TUserFormNode &node)
    {
        if (!node.Children.isEmpty())
            throw EUserFormError(QStringLiteral("The form \"%1\" places %2 inside %3, which holds no controls.").arg(m_form, node.Children.first().Name, node.Name));
        if (!node.AddActions.isEmpty()) refuseAction(node.AddActions.first());
    }
    // Accepts one fixed shape: a QMenuBar holding the print menu, that menu showing the print
    // action, and the bar showing the menu and Exit. Entries for actions are gathered for the
    // comparison at the end of check.
    void checkMenuBar(const TUserFormNode &bar)
    {
        if (bar.Class != u"QMenuBar") refuseClass(bar);
        name(bar.Name);
        onlyProperties(bar, {QStringLiteral("geometry")});
        for (const TUserFormNode &menu : bar.Children) {
            // A second menu of the same name passes here but fails in name().
            if (menu.Class != u"QMenu" || menu.Name != kPrintMenu) refuseClass(menu);
            name(menu.Name);
            onlyProperties(menu, {QStringLiteral("title"), QStringLiteral("geometry")});
            // Submenus are refused.
            if (!menu.Children.isEmpty()) refuseClass(menu.Children.first());
            for (const QString &a : menu.AddActions) {
                if (a != kPrintAction) refuseAction(a);
                m_shownActions << a;
            }
        }
        for (const QString &a : bar.AddActions) {
            if (a == kPrintMenu) {
                // The entry for the print menu refers to a widget, not an action, so it is looked
                // up among the bar's children and left out of the shown actions.
                if (!bar.find(kPrintMenu)) refuseAction(a);
                continue;
            }
            if (a != kExitAction) refuseAction(a);
            m_shownActions << a;
        }
    }
    [[noreturn]] void refuseClass(const TUserFormNode &node)
    {
        throw EUserFormError(QStringLiteral("The form \"%1\" holds %2 of class %3, which a form may not hold.").arg(m_form, node.Name, node.Class));
    }
    // Tests one control and then those inside it. The recursion is bounded because Reader has
    // already refused a tree deeper than the limit.
    void checkControl(const TUserFormNode &node)
    {
        const QString kind = node.kind();
        const TUserFormKind *k = UserFormKind(kind);
        if (!k) {
            // Without a kind the message names the class, since there is no kind to report.
            if (kind.isEmpty()) refuseClass(node);
            throw EUserFormError(QStringLiteral("The form \"%1\" holds %2 of kind %3, which a form may not hold.").arg(m_form, node.Name, kind));
        }
        // Kind and class must belong together: a TDBEdit has to be a QLineEdit.
        if (node.Class != k->QtClass) refuseClass(node);
        name(node.Name);
        // Geometry and kind are allowed for all controls; the rest comes from the kind's own list.
        // Kinds without a column type do not list dataField, so binding one is already refused
        // here.
        onlyProperties(node, QStringList{QStringLiteral("geometry"), QStringLiteral("kind")} + k->Properties);
        const QString field = node.property(QStringLiteral("dataField")).toString();
        // An empty column passes, as the control is then simply not bound. Otherwise the column
        // must be listed for this kind's type: one listed for memos alone cannot be bound to a
        // TDBEdit.
        if (!field.isEmpty() && !m_columns.allows(k->FieldType, field))
            throw EUserFormError(QStringLiteral("The form \"%1\" binds %2 to the column %3, which is not listed for its form type.").arg(m_form, node.Name, field));
        const QVariant lookup = node.property(QStringLiteral("lookup"));
        // An absent lookup gives an invalid variant and passes; one that is present but empty is
        // valid and is refused.
        if (lookup.isValid() && lookup.toString() != kEmployees)
            throw EUserFormError(QStringLiteral("The form \"%1\" gives %2 the lookup \"%3\"; a form may look up only \"%4\".").arg(m_form, node.Name, lookup.toString(), kEmployees));
        if (node.property(QStringLiteral("selected")).isValid() && !lookup.isValid())
            throw EUserFormError(QStringLiteral("The form \"%1\" sets the property selected of %2, which a form may not set.").arg(m_form, node.Name));
        // The personnel number goes beside the name only from the employees.
        if (const QVariant number = node.property(QStringLiteral("numberField")); number.isValid()) {
            if (!lookup.isValid())
                throw EUserFormError(QStringLiteral("The form \"%1\" sets the property numberField of %2, which a form may not set.").arg(m_form, node.Name));
            const QString column = number.toString();
            if (!column.isEmpty() && !m_columns.allows(k->FieldType, column))
                throw EUserFormError(QStringLiteral("The form \"%1\" stores the personnel number of %2 in the column %3, which is not listed for its form type.")
                                         .arg(m_form, node.Name, column));
            // Compared without case, as the column lists are: EMP and emp are one column, which
            // cannot keep both the name and the number.
            if (!column.isEmpty() && column.compare(field, Qt::CaseInsensitive) == 0)
                throw EUserFormError(QStringLiteral("The form \"%1\" stores the name and the personnel number of %2 in the one column %3.")
                                         .arg(m_form, node.Name, column));
        }
        // These are the same command words that UserFormActionCommand returns for the menu
        // actions.
        const QVariant action = node.property(QStringLiteral("action"));
        if (action.isValid() && action.toString() != u"Print" && action.toString() != u"Exit") refuseAction(action.toString());
        // A container may hold controls but, like the others, no menu entries.
        if (!k->Container) noChildren(node);
        else if (!node.AddActions.isEmpty()) refuseAction(node.AddActions.first());
        for (const TUserFormNode &child : node.Children) checkControl(child);
    }

    QString m_form;
    // A reference, so the caller's columns must outlive the checker; ParseUserForm uses the
    // checker within one statement.
    const TUserFormColumns &m_columns;
    // Control names in lower case, and the defined actions as they are written.
    QSet<QString> m_names, m_actions;
    // Entries gathered by checkMenuBar, compared with the defined actions at the end of check.
    QStringList m_shownActions;
};

// Text of an element: a carriage return is written as a character
// reference, since a reader turns a raw CR LF into LF (the drop-down's
// display lines end with CR LF).
void writeText(QXmlStreamWriter &w, const QString &element, const QString &text)
{
    w.writeStartElement(element);
    // "A\r\nB" splits into "A" and "\nB" and is written as A, the reference &#13;, a line feed and
    // B. Reading it back gives the same CR LF, since the reader resolves a character reference
    // into its character.
    const QStringList parts = text.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) w.writeEntityReference(QStringLiteral("#13"));
        if (!parts.at(i).isEmpty()) w.writeCharacters(parts.at(i));
    }
    w.writeEndElement();
}

// The counterpart of readValue. A property missing from the table is written as a dynamic string,
// which the parse at the end of WriteUserForm then refuses.
void writeValue(QXmlStreamWriter &w, const QString &property, const QVariant &value)
{
    const PropertySpec spec = propertySpecs().value(property, {ValueKind::String, true});
    switch (spec.Kind) {
    case ValueKind::String:
        writeText(w, QStringLiteral("string"), value.toString());
        break;
    case ValueKind::Number:
        w.writeTextElement(QStringLiteral("number"), QString::number(value.toInt()));
        break;
    case ValueKind::Bool:
        w.writeTextElement(QStringLiteral("bool"), value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case ValueKind::Enum:
        w.writeTextElement(QStringLiteral("enum"), value.toString());
        break;
    case ValueKind::Rect: {
        // Width and height are written, not the right and bottom edges, which QRect counts as x +
        // width - 1 and y + height - 1.
        const QRect r = value.toRect();
        w.writeStartElement(QStringLiteral("rect"));
        w.writeTextElement(QStringLiteral("x"), QString::number(r.x()));
        w.writeTextElement(QStringLiteral("y"), QString::number(r.y()));
        w.writeTextElement(QStringLiteral("width"), QString::number(r.width()));
        w.writeTextElement(QStringLiteral("height"), QString::number(r.height()));
        w.writeEndElement();
        break;
    }
    case ValueKind::StringList:
        w.writeStartElement(QStringLiteral("stringlist"));
        // Each item goes through writeText, so a carriage return inside an item survives too.
        for (const QString &s : value.toStringList()) writeText(w, QStringLiteral("string"), s);
        w.writeEndElement();
        break;
    }
}

void writeProperties(QXmlStreamWriter &w, const QList<std::pair<QString, QVariant>> &properties)
{
    for (const auto &[name, value] : properties) {
        w.writeStartElement(QStringLiteral("property"));
        w.writeAttribute(QStringLiteral("name"), name);
        // Has to follow the same table as readProperty, which refuses a property whose mark does
        // not match.
        if (propertySpecs().value(name, {ValueKind::String, true}).Dynamic) w.writeAttribute(QStringLiteral("stdset"), QStringLiteral("0"));
        writeValue(w, name, value);
        w.writeEndElement();
    }
}

// The counterpart of readWidget. The action list is passed for the window alone, because the
// reader accepts <action> nowhere else.
void writeWidget(QXmlStreamWriter &w, const TUserFormNode &node, const QList<TUserFormAction> *actions)
{
    w.writeStartElement(QStringLiteral("widget"));
    w.writeAttribute(QStringLiteral("class"), node.Class);
    w.writeAttribute(QStringLiteral("name"), node.Name);
    writeProperties(w, node.Properties);
    for (const TUserFormNode &child : node.Children) writeWidget(w, child, nullptr);
    for (const QString &a : node.AddActions) {
        // An empty element takes its attribute afterwards and needs no end call; writeEndElement
        // here would close the widget instead.
        w.writeEmptyElement(QStringLiteral("addaction"));
        w.writeAttribute(QStringLiteral("name"), a);
    }
    if (actions)
        for (const TUserFormAction &a : *actions) {
            w.writeStartElement(QStringLiteral("action"));
            w.writeAttribute(QStringLiteral("name"), a.Name);
            writeProperties(w, {{QStringLiteral("text"), a.Text}});
            w.writeEndElement();
        }
    w.writeEndElement();
}

} // namespace

// The table of control kinds: name, Qt class, column type, properties beyond geometry and kind,
// and whether it may hold controls. Several kinds share a Qt class (TLabel, TImage, TDBText and
// TDBImage are all QLabel), so a control's kind has to be stored beside its class.
const QList<TUserFormKind> &UserFormKinds()
{
    const QString text = QStringLiteral("text"), title = QStringLiteral("title"), field = QStringLiteral("dataField"),
                  shape = QStringLiteral("frameShape"), shadow = QStringLiteral("frameShadow"), items = QStringLiteral("items");
    static const QList<TUserFormKind> kinds{
        {QStringLiteral("TLabel"), QStringLiteral("QLabel"), uftNone, {text, QStringLiteral("wordWrap"), shape}, false},
        {QStringLiteral("TGroupBox"), QStringLiteral("QGroupBox"), uftNone, {title}, true},
        {QStringLiteral("TPanel"), QStringLiteral("QFrame"), uftNone, {shape, shadow}, true},
        {QStringLiteral("TImage"), QStringLiteral("QLabel"), uftNone, {shape}, false},
        {QStringLiteral("TShape"), QStringLiteral("QFrame"), uftNone, {shape, shadow}, false},
        {QStringLiteral("TBevel"), QStringLiteral("QFrame"), uftNone, {shape, shadow}, false},
        {QStringLiteral("TDBText"), QStringLiteral("QLabel"), uftText, {field, shape}, false},
        {QStringLiteral("TDBEdit"), QStringLiteral("QLineEdit"), uftText, {field, QStringLiteral("maxLength")}, false},
        {QStringLiteral("TDBComboBox"), QStringLiteral("QComboBox"), uftComboBox, {field, items}, false},
        {QStringLiteral("TDBImage"), QStringLiteral("QLabel"), uftImage, {field, shape}, false},
        {QStringLiteral("TDBMemo"), QStringLiteral("QPlainTextEdit"), uftMemo, {field}, false},
        {QStringLiteral("TDBRadioGroup"), QStringLiteral("QGroupBox"), uftRadioGroup, {field, title, items}, false},
        {QStringLiteral("TDBCheckBox"), QStringLiteral("QCheckBox"), uftCheckBox, {field, text}, false},
        {QStringLiteral("TwwDBDateTimePicker"), QStringLiteral("QDateTimeEdit"), uftDateTime, {field}, false},
        {QStringLiteral("TwwDBLookupCombo"), QStringLiteral("QComboBox"), uftLookup,
         {field, QStringLiteral("tag"), QStringLiteral("lookup"), QStringLiteral("selected"), QStringLiteral("numberField")}, false},
        {QStringLiteral("TButton"), QStringLiteral("QPushButton"), uftNone, {text, QStringLiteral("action")}, false},
    };
    return kinds;
}

// Returns a pointer into the static table, valid for the rest of the program, or nullptr for an
// unknown kind. The comparison is with case.
const TUserFormKind *UserFormKind(const QString &kind)
{
    for (const TUserFormKind &k : UserFormKinds())
        if (k.Kind == kind) return &k;
    return nullptr;
}

// TButton is in neither this list nor the additional one, and having no column type it is no
// database kind either; a stored form may still hold it.
QStringList UserFormStandardKinds() { return {QStringLiteral("TLabel"), QStringLiteral("TGroupBox"), QStringLiteral("TPanel")}; }
QStringList UserFormAdditionalKinds() { return {QStringLiteral("TImage"), QStringLiteral("TShape"), QStringLiteral("TBevel")}; }

// Keeps the order of adding and the first spelling: adding Name after NAME changes nothing.
void TUserFormColumns::add(int fieldType, const QString &column)
{
    QStringList &list = m_byType[fieldType];
    if (!list.contains(column, Qt::CaseInsensitive)) list << column;
}

// False for kinds without a column type, whatever was added, and for a type that has no columns.
// Case is ignored, as in add.
bool TUserFormColumns::allows(int fieldType, const QString &column) const
{
    return fieldType != uftNone && m_byType.value(fieldType).contains(column, Qt::CaseInsensitive);
}

// Lists, in table order, the kinds that have at least one column to bind. With text columns alone
// these are TDBText and TDBEdit.
QStringList UserFormDatabaseKinds(const TUserFormColumns &columns)
{
    QStringList kinds;
    for (const TUserFormKind &k : UserFormKinds())
        if (k.FieldType != uftNone && !columns.columns(k.FieldType).isEmpty()) kinds << k.Kind;
    return kinds;
}

// A missing property gives an invalid variant, which checkControl uses to tell one that is absent
// from one set to an empty text.
QVariant TUserFormNode::property(const QString &name) const
{
    for (const auto &[p, v] : Properties)
        if (p == name) return v;
    return {};
}

// Replaces the value in its place or appends the property, so it adds no second entry of a name,
// which onlyProperties would refuse.
void TUserFormNode::setProperty(const QString &name, const QVariant &value)
{
    for (auto &[p, v] : Properties)
        if (p == name) {
            v = value;
            return;
        }
    Properties.append({name, value});
}

// Searches depth first, starting with this node, and compares with case. The pointer leads into
// the tree and holds as long as the tree is not changed; nullptr means not found.
const TUserFormNode *TUserFormNode::find(const QString &name) const
{
    if (Name == name) return this;
    for (const TUserFormNode &child : Children)
        if (const TUserFormNode *found = child.find(name)) return found;
    return nullptr;
}

QString UserFormMissingColumnRefusal(const QString &formName, const QString &controlName, const QString &column)
{
    // The three texts are filled in together, so a %2 inside a form's name is not taken for a
    // place to fill.
    return QStringLiteral("The form \"%1\" binds %2 to the column %3, which the assessment records do not have.")
        .arg(formName, controlName, column);
}

// Asks hasColumn about each bound column and returns the first refusal, or an empty text when all
// exist. A control is tested before those inside it; the root's own properties are not looked at.
// This is a separate test from the Checker's, which goes by the columns listed for the form type.
QString UserFormColumnsRefusal(const QString &formName, const TUserFormNode &root, const std::function<bool(const QString &)> &hasColumn)
{
    for (const TUserFormNode &child : root.Children) {
        for (const char *binding : {"dataField", "numberField"}) {
            const QString column = child.property(QLatin1String(binding)).toString();
            // Nodes without a kind, such as the menu bar, and bindings left empty are passed over.
            if (!child.kind().isEmpty() && !column.isEmpty() && !hasColumn(column)) return UserFormMissingColumnRefusal(formName, child.Name, column);
        }
        if (QString below = UserFormColumnsRefusal(formName, child, hasColumn); !below.isEmpty()) return below;
    }
    return {};
}

// Counts everything below the node but not the node itself, as Reader does: a window with one
// group box holding two labels gives 3.
int UserFormControlCount(const TUserFormNode &node)
{
    int count = 0;
    for (const TUserFormNode &child : node.Children) count += 1 + UserFormControlCount(child);
    return count;
}

// Levels below the node: 0 without children, and 2 for a window with a label inside a group box,
// the same numbering Reader passes to the bound.
int UserFormDepth(const TUserFormNode &node)
{
    int depth = 0;
    for (const TUserFormNode &child : node.Children) depth = std::max(depth, 1 + UserFormDepth(child));
    return depth;
}

// Both bounds are inclusive: a form with exactly kUserFormMaxControls controls passes. An empty
// result means within bounds; when both are exceeded, the count is reported.
QString UserFormBoundRefusal(const QString &formName, int controls, int depth)
{
    if (controls > kUserFormMaxControls)
        return QStringLiteral("The form \"%1\" holds more than %2 controls, which a form may not hold.").arg(formName).arg(kUserFormMaxControls);
    if (depth > kUserFormMaxDepth)
        return QStringLiteral("The form \"%1\" nests controls more than %2 deep, which a form may not do.").arg(formName).arg(kUserFormMaxDepth);
    return {};
}

// The empty result also means that the name is no action a form may hold; the Checker depends on
// that.
QString UserFormActionCommand(const QString &actionName)
{
    if (actionName == kPrintAction) return QStringLiteral("Print");
    if (actionName == kExitAction) return QStringLiteral("Exit");
    return {};
}

QStringList UserFormLockedNames() { return {kExitAction, kMenuBar, kPrintMenu}; }

TUserFormTree ParseUserForm(const QString &formName, const QString &text, const TUserFormColumns &columns)
{
    // The marker is tested before any XML is read, so text of another format gets this message
    // instead of a reader error. The trimmed copy serves the test alone.
    if (!text.trimmed().startsWith(QLatin1String(kUserFormMarker)))
        throw EUserFormError(QStringLiteral("The form \"%1\" is not stored in this program's form format and cannot be opened.").arg(formName));
    // The size counts UTF-16 units, not bytes, and is tested before the reader starts on the text.
    if (text.size() > kMaxFormText) throw EUserFormError(QStringLiteral("The form \"%1\" is too large to be a form.").arg(formName));
    // Reader has to come first: Checker recurses over the tree and needs its depth bounded and its
    // values already of the right type.
    TUserFormTree tree = Reader(formName, text).read();
    Checker(formName, columns).check(tree);
    return tree;
}

// Builds the text to be stored: the marker on a line of its own, followed by the XML without a
// declaration. Throws EUserFormError when the tree breaks a rule, so a caller has to be ready for
// a refusal on saving.
QString WriteUserForm(const QString &formName, const TUserFormTree &tree, const TUserFormColumns &columns)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    // The blanks this puts between elements are skipped again by Reader's next().
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartElement(QStringLiteral("ui"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("4.0"));
    w.writeTextElement(QStringLiteral("class"), tree.Root.Name);
    writeWidget(w, tree.Root, &tree.Actions);
    w.writeEndElement();
    const QString text = QLatin1String(kUserFormMarker) + u'\n' + xml.trimmed() + u'\n';
    // Parsed back for its refusals alone; the tree it returns is dropped. Text that could not be
    // opened again is thus not handed to the caller.
    ParseUserForm(formName, text, columns);
    return text;
}
