/*
 * Checks the rules a stored user form must keep, on trees and texts made in memory. The helpers
 * feed one another: control() makes a node, sampleForm() puts nodes together into a form the rules
 * accept, and refusal() reads a text and turns the outcome into a string. The refusal cases start
 * from the written sample and change it in one place, so the message can be tied to that change.
 * Reading and saving are both checked, as ParseUserForm and WriteUserForm each apply the rules.
 * The lookup's display lines, the database palette and the report file name are checked apart from
 * the form text.
 */
#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/dmUserDefForms.h"
#include "custody/forms/utUserFormRules.h"

#include <QRect>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {

// Columns of a form type: NAME and PERNO as text, COMMENTS as memo,
// ASSESSDATE as date and time, INTERVIEWEDBY and ASSESSBYNO as employee
// lookups (the interviewer's name and number).
TUserFormColumns columns()
{
    // No radio group column is listed here, so the sample's DBRadioGroup1 carries no dataField.
    // PASSWORD is missing as well, and the refusal cases count on that.
    TUserFormColumns c;
    c.add(uftText, QStringLiteral("LNAME"));
    c.add(uftText, QStringLiteral("FNAME"));
    c.add(uftMemo, QStringLiteral("COMMENTS"));
    c.add(uftDateTime, QStringLiteral("ASSESSDATE"));
    // The name column and the number column are of the same kind. A numberField pointing at LNAME
    // is therefore refused for its kind, while one pointing at INTERVIEWEDBY passes the kind rule
    // and is refused only for repeating the name's column.
    c.add(uftLookup, QStringLiteral("INTERVIEWEDBY"));
    c.add(uftLookup, QStringLiteral("ASSESSBYNO"));
    return c;
}

// A node of a palette kind, as the writer expects it: the class is looked up from the kind, and
// the kind itself goes along as a property. The kind must be one that UserFormKind knows, since
// its result is dereferenced at once. Further properties follow geometry and kind.
TUserFormNode control(const QString &kind, const QString &name, const QRect &geometry, QList<std::pair<QString, QVariant>> more = {})
{
    TUserFormNode n;
    n.Class = UserFormKind(kind)->QtClass;
    n.Name = name;
    n.Properties = {{QStringLiteral("geometry"), geometry}, {QStringLiteral("kind"), kind}};
    n.Properties += more;
    return n;
}

// A form with the host's menu and heading and one control of most kinds.
TUserFormTree sampleForm()
{
    // Several tests lean on the exact names, values and order used here: they search the written
    // text for them or index into the children. A change here has to be carried into the
    // replacements in RefusesWhatIsNotOnTheLists.
    TUserFormTree t;
    t.Root.Class = QStringLiteral("QWidget");
    t.Root.Name = QLatin1String(kUserFormRoot);
    t.Root.Properties = {{QStringLiteral("geometry"), QRect(0, 0, 640, 480)}, {QStringLiteral("windowTitle"), QStringLiteral("Intake")}};
    TUserFormNode bar;
    bar.Class = QStringLiteral("QMenuBar");
    bar.Name = QStringLiteral("MainMenu1");
    bar.Properties = {{QStringLiteral("geometry"), QRect(0, 0, 640, 22)}};
    TUserFormNode print;
    print.Class = QStringLiteral("QMenu");
    print.Name = QStringLiteral("P1");
    print.Properties = {{QStringLiteral("title"), QStringLiteral("Print")}};
    // Menus refer to actions by name only; the text shown comes from the entry of that name in the
    // tree's Actions, filled in at the end.
    print.AddActions = {QStringLiteral("ClassificationInterviewForm1")};
    // Children are held by value, so the menu is complete before it goes into the bar, and the bar
    // before it goes into the root. A later change to print or bar would not reach the tree.
    bar.Children = {print};
    // The bar's list mixes two sorts of name: P1 is the child menu above, Exit1 is an entry of
    // Actions.
    bar.AddActions = {QStringLiteral("P1"), QStringLiteral("Exit1")};
    TUserFormNode group = control(QStringLiteral("TGroupBox"), QStringLiteral("GroupBox1"), QRect(8, 64, 300, 200),
                                  {{QStringLiteral("title"), QStringLiteral("Inmate")}});
    // One control sits a level down, so that reading, writing and finding by name are also tried
    // below the root's own children.
    group.Children = {control(QStringLiteral("TDBEdit"), QStringLiteral("DBEdit1"), QRect(8, 24, 120, 24),
                              {{QStringLiteral("dataField"), QStringLiteral("LNAME")}, {QStringLiteral("maxLength"), 30}})};
    // The order counts: DBMemo1 is at index 3, after the bar, the label and the group box, and the
    // saving check changes it by that index.
    t.Root.Children = {
        bar,
        control(QStringLiteral("TLabel"), QStringLiteral("Label2"), QRect(8, 32, 400, 24),
                {{QStringLiteral("text"), QStringLiteral("CLASSIFICATION INTERVIEW")}, {QStringLiteral("wordWrap"), false}}),
        group,
        control(QStringLiteral("TDBMemo"), QStringLiteral("DBMemo1"), QRect(320, 64, 300, 120), {{QStringLiteral("dataField"), QStringLiteral("COMMENTS")}}),
        control(QStringLiteral("TwwDBDateTimePicker"), QStringLiteral("wwDBDateTimePicker1"), QRect(320, 200, 160, 24),
                {{QStringLiteral("dataField"), QStringLiteral("ASSESSDATE")}}),
        control(QStringLiteral("TwwDBLookupCombo"), QStringLiteral("wwDBLookupCombo1"), QRect(320, 232, 160, 24),
                {{QStringLiteral("dataField"), QStringLiteral("INTERVIEWEDBY")},
                 {QStringLiteral("tag"), 1},
                 {QStringLiteral("lookup"), QStringLiteral("employees")},
                 {QStringLiteral("selected"), QStringLiteral("NAME\t40\tNAME\tT\r\n")},
                 {QStringLiteral("numberField"), QStringLiteral("ASSESSBYNO")}}),
        control(QStringLiteral("TBevel"), QStringLiteral("Bevel1"), QRect(8, 280, 600, 4),
                {{QStringLiteral("frameShape"), QStringLiteral("QFrame::HLine")}, {QStringLiteral("frameShadow"), QStringLiteral("QFrame::Sunken")}}),
        control(QStringLiteral("TDBRadioGroup"), QStringLiteral("DBRadioGroup1"), QRect(8, 300, 200, 80),
                {{QStringLiteral("title"), QStringLiteral("Gang")}, {QStringLiteral("items"), QStringList{QStringLiteral("Yes"), QStringLiteral("No")}}}),
    };
    t.Actions = {{QStringLiteral("ClassificationInterviewForm1"), QStringLiteral("Classification Interview Form")},
                 {QStringLiteral("Exit1"), QStringLiteral("Exit")}};
    return t;
}

// What the reader says to a text: its message when it refuses, a fixed word when it accepts. Only
// EUserFormError is caught, so an exception of another type is not taken for a refusal and fails
// the test. The form is read under the name Intake, which the messages are expected to repeat.
QString refusal(const QString &text)
{
    try {
        ParseUserForm(QStringLiteral("Intake"), text, columns());
    } catch (const EUserFormError &e) {
        return e.message();
    }
    // Returned, not reported as a failure here, so that one helper serves both kinds of check. A
    // text accepted by mistake then fails the caller's search for a message, and the failure
    // prints this word.
    return QStringLiteral("<accepted>");
}

} // namespace

// The employee drop-down's selection lines, exactly as the drop-down control
// reads them; a slot left empty between displays prints nothing.
TEST(UserFormLookup, FormatsTheDisplayLines)
{
    TQvUserFormLookupDisplay name(QStringLiteral("NAME"), QStringLiteral("NAME"), 40), perNo(QStringLiteral("PERNO"), QStringLiteral("PER. NO."), 15);
    TQvUserFormLookup lookup(nullptr, QStringLiteral("NAME"), {&name, &perNo});
    // The display is constructed as field, title, number but printed as field, number, title, then
    // T, with tabs between and CR LF at the end. So PERNO, "PER. NO.", 15 gives PERNO, 15, PER.
    // NO., T.
    EXPECT_EQ(lookup.FormatLookupDisplayed(), QStringLiteral("NAME\t40\tNAME\tT\r\nPERNO\t15\tPER. NO.\tT\r\n"));
    EXPECT_EQ(lookup.GetDisplayLine(1), &perNo);
    // Lines count from 0, so two displays fill 0 and 1. Asking past the last one gives null.
    EXPECT_EQ(lookup.GetDisplayLine(2), nullptr);
    TQvUserFormLookupDisplay badge(QStringLiteral("BADGE"), QStringLiteral("BADGE"), 8);
    lookup.SetDisplayLine(3, &badge);
    EXPECT_EQ(lookup.GetDisplayLine(2), nullptr);
    EXPECT_EQ(lookup.FormatLookupDisplayed(), QStringLiteral("NAME\t40\tNAME\tT\r\nPERNO\t15\tPER. NO.\tT\r\nBADGE\t8\tBADGE\tT\r\n"));
}

// A form written and read back is the same tree: every kind keeps its class,
// name, geometry, properties and bindings, the menu its actions.
TEST(UserFormRules, WrittenFormReadsBackTheSame)
{
    const TUserFormTree form = sampleForm();
    const QString text = WriteUserForm(QStringLiteral("Intake"), form, columns());
    ASSERT_TRUE(text.startsWith(QLatin1String(kUserFormMarker) + u'\n'));
    const TUserFormTree back = ParseUserForm(QStringLiteral("Intake"), text, columns());
    // Comparing the two texts covers the whole tree at once, but something the writer dropped
    // would be missing from both and go unnoticed. That is why the checks below hold the tree read
    // back against the sample's own values.
    EXPECT_EQ(WriteUserForm(QStringLiteral("Intake"), back, columns()), text);
    ASSERT_EQ(back.Root.Children.size(), form.Root.Children.size());
    // The edit lies inside GroupBox1, so find has to look below the root's direct children.
    const TUserFormNode *edit = back.Root.find(QStringLiteral("DBEdit1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Class, QStringLiteral("QLineEdit"));
    EXPECT_EQ(edit->property(QStringLiteral("geometry")).toRect(), QRect(8, 24, 120, 24));
    EXPECT_EQ(edit->property(QStringLiteral("dataField")).toString(), QStringLiteral("LNAME"));
    EXPECT_EQ(edit->property(QStringLiteral("maxLength")).toInt(), 30);
    const TUserFormNode *lookup = back.Root.find(QStringLiteral("wwDBLookupCombo1"));
    ASSERT_NE(lookup, nullptr);
    // The tabs and the CR LF must come back unchanged. An XML reader turns a bare CR LF in text
    // into a single LF, so the stored form has to keep the carriage return in a way that survives
    // reading.
    EXPECT_EQ(lookup->property(QStringLiteral("selected")).toString(), QStringLiteral("NAME\t40\tNAME\tT\r\n"));
    EXPECT_EQ(lookup->property(QStringLiteral("dataField")).toString(), QStringLiteral("INTERVIEWEDBY"));
    EXPECT_EQ(lookup->property(QStringLiteral("numberField")).toString(), QStringLiteral("ASSESSBYNO"));
    EXPECT_EQ(back.Root.find(QStringLiteral("DBRadioGroup1"))->property(QStringLiteral("items")).toStringList(),
              (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(back.Root.find(QStringLiteral("MainMenu1"))->AddActions, (QStringList{QStringLiteral("P1"), QStringLiteral("Exit1")}));
    ASSERT_EQ(back.Actions.size(), 2);
    EXPECT_EQ(back.Actions[0].Text, QStringLiteral("Classification Interview Form"));
}

// Anything off the lists is refused with a message that names it: classes,
// kinds, properties, actions, elements that could run or pull in something,
// columns the form type does not list, and forms of an older program.
TEST(UserFormRules, RefusesWhatIsNotOnTheLists)
{
    const QString good = WriteUserForm(QStringLiteral("Intake"), sampleForm(), columns());
    struct Case {
        const char *what;
        QString text;
        const char *message;
    };
    // Changes a copy of the good text, in every place where the fragment occurs. The check that
    // something changed matters: if the writer's layout shifts and a fragment no longer matches,
    // the case would otherwise be reading the good form.
    auto replaced = [&](const char *from, const char *to) {
        const QString t = QString(good).replace(QLatin1String(from), QLatin1String(to));
        EXPECT_NE(t, good) << from;
        return t;
    };
    // Puts an element in as the last child of the root widget. It finds the spot by the root's
    // closing tag, one space in and directly before the closing ui tag, and writes that tag again
    // after the new element.
    auto inserted = [&](const char *xml) { return replaced(" </widget>\n</ui>", (QByteArray(xml) + " </widget>\n</ui>").constData()); };
    // Some cases pass the simpler rules on purpose. The property tag is allowed on the lookup
    // combo, so on DBEdit1 it shows that properties are checked by kind. In "the name and the
    // number in one column" the column is listed and of the right kind, so only its double use is
    // left to refuse. wwDBLookupCombo2 names a listed number column but has no employee lookup, so
    // numberField itself is refused.
    const Case cases[] = {
        {"a class off the list", replaced("class=\"QPlainTextEdit\"", "class=\"QWebEngineView\""), "holds DBMemo1 of class QWebEngineView"},
        {"a kind off the list", replaced("<string>TBevel</string>", "<string>TQvMSTable</string>"), "holds Bevel1 of kind TQvMSTable"},
        {"a kind on another class", replaced("class=\"QLineEdit\"", "class=\"QLabel\""), "holds DBEdit1 of class QLabel"},
        {"a property off the list", replaced("<property name=\"maxLength\">", "<property name=\"styleSheet\">"),
         "sets the property styleSheet of DBEdit1"},
        {"a property of another kind", replaced("<property name=\"maxLength\">", "<property name=\"tag\" stdset=\"0\">"),
         "sets the property tag of DBEdit1"},
        {"an action off the list", replaced("<action name=\"Exit1\">", "<action name=\"actShell\">"), "holds the action actShell"},
        {"a menu showing another action", replaced("<addaction name=\"Exit1\"/>", "<addaction name=\"actShell\"/>"), "holds the action actShell"},
        {"a button running another command",
         inserted("  <widget class=\"QPushButton\" name=\"Button1\"><property name=\"kind\" stdset=\"0\"><string>TButton</string></property>"
                  "<property name=\"action\" stdset=\"0\"><string>Shell</string></property></widget>\n"),
         "holds the action Shell"},
        {"connections", replaced("</ui>", "<connections><connection><sender>Exit1</sender></connection></connections></ui>"), "holds <connections>"},
        {"custom widgets", replaced("<ui version=\"4.0\">", "<ui version=\"4.0\"><customwidgets/>"), "holds <customwidgets>"},
        {"a picture file", replaced("<string>CLASSIFICATION INTERVIEW</string>", "<pixmap>/etc/passwd</pixmap>"), "a value of the wrong kind"},
        {"a document type", replaced("<ui version", "<!DOCTYPE ui [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><ui version"),
         "document type, entity or instruction"},
        {"an unlisted column", replaced("<string>COMMENTS</string>", "<string>PASSWORD</string>"),
         "binds DBMemo1 to the column PASSWORD, which is not listed for its form type"},
        {"a column of another kind", replaced("<string>COMMENTS</string>", "<string>LNAME</string>"), "binds DBMemo1 to the column LNAME"},
        {"a lookup of another table", replaced("<string>employees</string>", "<string>users</string>"), "the lookup \"users\""},
        {"a personnel number in an unlisted column", replaced("<string>ASSESSBYNO</string>", "<string>PASSWORD</string>"),
         "stores the personnel number of wwDBLookupCombo1 in the column PASSWORD, which is not listed for its form type"},
        {"a personnel number in a column of another kind", replaced("<string>ASSESSBYNO</string>", "<string>LNAME</string>"),
         "stores the personnel number of wwDBLookupCombo1 in the column LNAME"},
        {"the name and the number in one column", replaced("<string>ASSESSBYNO</string>", "<string>INTERVIEWEDBY</string>"),
         "stores the name and the personnel number of wwDBLookupCombo1 in the one column INTERVIEWEDBY"},
        {"a personnel number without the employees",
         inserted("  <widget class=\"QComboBox\" name=\"wwDBLookupCombo2\"><property name=\"kind\" stdset=\"0\"><string>TwwDBLookupCombo</string>"
                  "</property><property name=\"numberField\" stdset=\"0\"><string>ASSESSBYNO</string></property></widget>\n"),
         "sets the property numberField of wwDBLookupCombo2"},
        {"a name that is no name", replaced("name=\"Bevel1\"", "name=\"Bevel 1;\""), "named \"Bevel 1;\""},
        {"two controls of one name", replaced("name=\"Bevel1\"", "name=\"DBMemo1\""), "two controls named DBMemo1"},
        {"an old binary form", QStringLiteral("TPF0\x14TfrmClassificationInterview"), "is not stored in this program's form format"},
        {"broken XML", replaced("</ui>", "</uu>"), "cannot be read"},
    };
    for (const Case &c : cases) {
        const QString message = refusal(c.text);
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << c.what << ": " << message.toStdString();
        // The form's name is required beside the faulty part, whichever rule refused it, broken
        // XML included.
        EXPECT_TRUE(message.contains(QStringLiteral("\"Intake\""))) << c.what << ": " << message.toStdString();
    }
    // The unchanged text must pass; otherwise the refusals above could come from the sample and
    // not from the changes made to it.
    EXPECT_EQ(refusal(good), QStringLiteral("<accepted>"));
    // Saving checks the same rules.
    TUserFormTree unlisted = sampleForm();
    // Index 3 is DBMemo1. PASSWORD is not in columns(), so the writer must throw and give back no
    // text.
    unlisted.Root.Children[3].setProperty(QStringLiteral("dataField"), QStringLiteral("PASSWORD"));
    EXPECT_THROW(WriteUserForm(QStringLiteral("Intake"), unlisted, columns()), EUserFormError);
}

// A stored form nested or crowded past the bounds is refused as it is read,
// with the form named, however far past them it goes: 100,000 nested
// controls under the size cap are refused at the first level past the bound,
// without building or recursing further. A form at both bounds reads, builds
// and writes back; one more control or level is refused when saved.
TEST(UserFormRules, DepthAndControlBounds)
{
    // The marker line, the ui element and the opened root widget. The arg call binds to the
    // literal alone, before the marker is joined to it.
    const QString head = QLatin1String(kUserFormMarker) + QStringLiteral("\n<ui version=\"4.0\"><widget class=\"QWidget\" name=\"%1\">")
                                                              .arg(QLatin1String(kUserFormRoot));
    const QString tail = QStringLiteral("</widget></ui>");
    // Opens the element the given number of times and closes it as often, so the text is well
    // formed and only its depth can be at fault.
    auto nested = [&](int levels, const QString &open) { return head + open.repeated(levels) + QStringLiteral("</widget>").repeated(levels) + tail; };
    // The group box is left open: those that follow land inside it, and the closing tags are added
    // together after the loop.
    auto group = [](int n) {
        return QStringLiteral("<widget class=\"QGroupBox\" name=\"GroupBox%1\"><property name=\"kind\" stdset=\"0\"><string>TGroupBox</string>"
                              "</property>")
            .arg(n);
    };
    // One level and one control past the bounds.
    QString groups, labels;
    for (int i = 1; i <= kUserFormMaxDepth + 1; ++i) groups += group(i);
    groups += QStringLiteral("</widget>").repeated(kUserFormMaxDepth + 1);
    for (int i = 1; i <= kUserFormMaxControls + 1; ++i)
        labels += QStringLiteral("<widget class=\"QLabel\" name=\"Label%1\"><property name=\"kind\" stdset=\"0\"><string>TLabel</string>"
                                     "</property></widget>")
                          .arg(i);
    const QString tooDeep = QStringLiteral("nests controls more than %1 deep").arg(kUserFormMaxDepth);
    const QString tooMany = QStringLiteral("holds more than %1 controls").arg(kUserFormMaxControls);
    // The widgets in the first and third case have neither class nor name, yet the message about
    // the bound is expected. The reader therefore has to check depth and count before it looks at
    // what a widget is.
    const std::tuple<const char *, QString, QString> cases[] = {
        {"100,000 nested widgets", nested(100000, QStringLiteral("<widget>")), tooDeep},
        {"100,000 nested group boxes", nested(100000, QStringLiteral("<widget class=\"QGroupBox\">")), tooDeep},
        {"100,000 widgets side by side", head + QStringLiteral("<widget/>").repeated(100000) + tail, tooMany},
        {"group boxes one level too deep", head + groups + tail, tooDeep},
        {"labels one too many", head + labels + tail, tooMany},
    };
    for (const auto &[what, text, message] : cases) {
        // Keeps the refusal from being one about size. The longest of the nested texts takes 26
        // characters to open and 9 to close a level: 35 times 100,000 is 3,500,000, below
        // 4,194,304.
        ASSERT_LT(text.size(), 4 * 1024 * 1024) << what << ": under the size cap";
        const QString refused = refusal(text);
        EXPECT_TRUE(refused.startsWith(QStringLiteral("The form \"Intake\" "))) << what << ": " << refused.toStdString();
        EXPECT_TRUE(refused.contains(message)) << what << ": " << refused.toStdString();
    }

    // The sample form with a chain of group boxes as deep as a form may nest
    // and labels up to the most controls a form may hold.
    TUserFormTree form = sampleForm();
    // Walks down the chain as it grows: a box is added to the current node, then becomes the
    // current node. The pointer holds because a list is not added to again while the walk is below
    // it. It must not be used after the loop, as the fillers added to the root may move its
    // children.
    TUserFormNode *at = &form.Root;
    for (int level = 1; level <= kUserFormMaxDepth; ++level) {
        // Each box is 8 smaller than the one around it, 592 by 392 at level 1 and 584 by 384 at
        // level 2. The height stays positive up to level 49.
        at->Children << control(QStringLiteral("TGroupBox"), QStringLiteral("Nest%1").arg(level), QRect(8, 24, 600 - 8 * level, 400 - 8 * level),
                                {{QStringLiteral("title"), QString::number(level)}});
        at = &at->Children.last();
    }
    // Counts the whole tree again on each pass, so the sample's controls and the chain are
    // included. One label is added at a time, which makes the loop stop exactly at the bound.
    for (int n = 1; UserFormControlCount(form.Root) < kUserFormMaxControls; ++n)
        form.Root.Children << control(QStringLiteral("TLabel"), QStringLiteral("Filler%1").arg(n), QRect(8, 8, 40, 16));
    // The root does not count as a level: a chain of kUserFormMaxDepth boxes below it is exactly
    // at the bound.
    ASSERT_EQ(UserFormDepth(form.Root), kUserFormMaxDepth);
    const QString text = WriteUserForm(QStringLiteral("Intake"), form, columns());
    EXPECT_EQ(refusal(text), QStringLiteral("<accepted>"));
    std::unique_ptr<QWidget> window(LoadUserFormWindow(QStringLiteral("Intake"), text, columns()));
    ASSERT_NE(window, nullptr);
    // The innermost box and a filler stand for the two bounds: both must be there as real widgets,
    // not only be accepted by the reader.
    EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("Nest%1").arg(kUserFormMaxDepth)), nullptr);
    EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("Filler1")), nullptr);

    // The counterpart of refusal() for saving: the writer's message, or a fixed word when the tree
    // was written.
    auto saveRefusal = [](const TUserFormTree &tree) {
        try {
            WriteUserForm(QStringLiteral("Intake"), tree, columns());
        } catch (const EUserFormError &e) {
            return e.message();
        }
        return QStringLiteral("<saved>");
    };
    // One control more (one filler fewer, so that only the depth is past its bound) ...
    TUserFormTree deeper = form;
    deeper.Root.Children.removeLast();
    TUserFormNode *inner = &deeper.Root;
    // Goes down to the innermost box. The root has other children before the chain, so the box is
    // found by its name; inside the chain each box holds just the next one. The search always
    // finds one, as the loop ends at the first box without children. The walk is over the copy, so
    // form stays at both bounds for the next check.
    do {
        inner = &*std::find_if(inner->Children.begin(), inner->Children.end(), [](const TUserFormNode &n) { return n.Name.startsWith(u"Nest"); });
    } while (!inner->Children.isEmpty());
    inner->Children << control(QStringLiteral("TLabel"), QStringLiteral("TooDeep"), QRect(8, 8, 40, 16));
    EXPECT_TRUE(saveRefusal(deeper).contains(tooDeep)) << saveRefusal(deeper).toStdString();
    // ... and one control more.
    TUserFormTree fuller = form;
    // Added directly below the root, so the depth stays at its bound and only the count goes past.
    fuller.Root.Children << control(QStringLiteral("TLabel"), QStringLiteral("OneMore"), QRect(8, 8, 40, 16));
    EXPECT_TRUE(saveRefusal(fuller).contains(tooMany)) << saveRefusal(fuller).toStdString();
}

// The Database page offers a kind only when its column type has columns, in
// the designer's order; a form type without columns offers none.
TEST(UserFormRules, DatabasePaletteFollowsTheColumns)
{
    struct Case {
        QList<int> types;
        QStringList kinds;
    };
    // One column type may bring more than one kind, as text does. In the last case the lookup type
    // is added first but its combo comes last, which shows that the result does not follow the
    // order in which columns were added.
    const Case cases[] = {
        {{}, {}},
        {{uftText}, {QStringLiteral("TDBText"), QStringLiteral("TDBEdit")}},
        {{uftMemo, uftDateTime}, {QStringLiteral("TDBMemo"), QStringLiteral("TwwDBDateTimePicker")}},
        {{uftLookup, uftComboBox, uftCheckBox, uftRadioGroup, uftImage},
         {QStringLiteral("TDBComboBox"), QStringLiteral("TDBImage"), QStringLiteral("TDBRadioGroup"), QStringLiteral("TDBCheckBox"),
          QStringLiteral("TwwDBLookupCombo")}},
    };
    for (const Case &c : cases) {
        // A fresh set for each case, so that columns of an earlier case cannot bring in kinds.
        TUserFormColumns cols;
        for (int t : c.types) cols.add(t, QStringLiteral("COL%1").arg(t));
        // The number of types is 0, 1, 2 or 5, which is enough to tell from a failure which case
        // it was.
        EXPECT_EQ(UserFormDatabaseKinds(cols), c.kinds) << c.types.size();
    }
}

// A form's name becomes a file name below REPORTS: a name that could lead
// anywhere else is refused, saying why.
TEST(UserFormRules, ReportFileOfAFormName)
{
    EXPECT_EQ(UserFormReportFile(QStringLiteral("Intake Interview")), QStringLiteral("REPORTS/Intake Interview.rpt"));
    // Each name comes with a piece of the reason expected. ".." and "C:x" hold no separator and
    // need rules of their own; "../x" breaks two rules and is reported for its separator. The
    // backslash counts as a separator too, whatever the platform.
    const std::pair<const char *, const char *> refused[] = {
        {"../x", "separator"},   {"..", "\"..\""},          {"a\\b", "separator"}, {"C:x", "drive letter"},
        {"x\ty", "control"},     {"", "has no name"},       {"/etc/x", "separator"},
    };
    for (const auto &[name, why] : refused) {
        try {
            UserFormReportFile(QString::fromLatin1(name));
            // Reached only when the name was accepted. Without it such a name would pass
            // unnoticed, as the check of the message runs only after a throw.
            ADD_FAILURE() << name;
        } catch (const EUserFormError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(why))) << name << ": " << e.message().toStdString();
        }
    }
}
