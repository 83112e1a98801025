#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/UserFormCanvas.h"
#include "custody/forms/fmUserDefForms.h"
#include "custody/forms/fmUserFormDesign.h"
#include "platform/db/DataSource.h"
#include "tests/custody/UserFormSite.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

using userformtest::UserFormSite;

namespace {

// The controls of a form's window with what is stored of each: class, place,
// binding and lookup, in order.
QStringList controlsOf(QWidget *window)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString kind = UserFormKindOf(w);
        if (kind.isEmpty()) continue;
        const QRect g = w->geometry();
        out << QStringLiteral("%1 %2 %3 %4,%5 %6x%7 %8 %9 %10 %11")
                   .arg(w->objectName(), kind, QLatin1String(w->metaObject()->className()))
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height())
                   .arg(w->property("dataField").toString(), w->property("lookup").toString(), w->property("selected").toString())
                   .arg(w->property("numberField").toString());
    }
    return out;
}

} // namespace

// The designer over the site's "Intake" row, opened as the design window
// opens it: a blank window with the host's parts, its canvas, a data source
// and the employee lookup.
class UserFormDesigner : public UserFormSite {
protected:
    void SetUp() override
    {
        UserFormSite::SetUp();
        TQvMSQuery &row = formRow();
        QString text;
        ASSERT_FALSE(dtmUserDefForms()->OpenFormStream(text, row.fieldByName(QStringLiteral("FORM_DFM"))));
        m_window.reset(NewUserFormWindow());
        m_window->show();
        m_canvas = new TUserFormCanvas(m_window.get(), m_window.get());
        m_source = new plat::DataSource(nullptr, m_window.get());
        m_lookup = std::make_unique<TQvUserFormLookup>(nullptr, QStringLiteral("NAME"), QList<TQvUserFormLookupDisplay *>{&m_name, &m_perNo});
        OpenFormDesigner(m_canvas, m_window.get(), 1, m_lookup.get(), m_source);
        m_designer = FormDesignerWindow();
        ASSERT_NE(m_designer, nullptr);
        m_designer->FormShow();
        m_designer->show();
    }
    void TearDown() override
    {
        CloseFormDesigner();
        m_window.reset();
        UserFormSite::TearDown();
    }
    // A click on the designed window at that place.
    void click(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        QWidget *target = m_window->childAt(at);
        if (!target) target = m_window.get();
        QTest::mouseClick(target, Qt::LeftButton, mods, target->mapFrom(m_window.get(), at));
    }
    QWidget *place(const QString &kind, QPoint at)
    {
        m_designer->ChoosePalette(kind);
        click(at);
        return m_canvas->Current();
    }
    void drag(QWidget *w, QPoint from, QPoint by)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), w->mapToGlobal(QPointF(from + by)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
    }

    std::unique_ptr<QWidget> m_window;
    TUserFormCanvas *m_canvas = nullptr;
    plat::DataSource *m_source = nullptr;
    TQvUserFormLookupDisplay m_name{QStringLiteral("NAME"), QStringLiteral("NAME"), 40},
        m_perNo{QStringLiteral("PERNO"), QStringLiteral("PER. NO."), 15};
    std::unique_ptr<TQvUserFormLookup> m_lookup;
    TfrmUserDefForms *m_designer = nullptr;
};

// A form laid out with the mouse, saved, read back from its row and loaded
// has the same controls, places and bindings; a placed control has its data
// source and the palette is back on the arrow.
TEST_F(UserFormDesigner, LaidOutSavedAndLoadedAgain)
{
    QWidget *edit = place(QStringLiteral("TDBEdit"), QPoint(21, 45));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->pos(), QPoint(24, 48));
    EXPECT_TRUE(m_designer->ChosenPalette().isEmpty());
    EXPECT_EQ(edit->property("dataSource").value<QObject *>(), m_source);
    m_designer->SetInspectedProperty(QStringLiteral("DataField"), QStringLiteral("LNAME"));
    drag(edit, QPoint(5, 5), QPoint(37, 19));
    EXPECT_EQ(edit->pos(), QPoint(64, 64));
    // A drag from the bottom-right handle sizes it on the grid.
    drag(edit, QPoint(edit->width() - 1, edit->height() - 1), QPoint(30, 0));
    EXPECT_EQ(edit->size(), QSize(152, 24));

    QWidget *combo = place(QStringLiteral("TwwDBLookupCombo"), QPoint(300, 100));
    m_designer->SetInspectedProperty(QStringLiteral("DataField"), QStringLiteral("INTERVIEWEDBY"));
    // Only an employee drop-down keeps a personnel number beside the name.
    EXPECT_THROW(m_designer->SetInspectedProperty(QStringLiteral("NumberField"), QStringLiteral("ASSESSBYNO")), EUserFormError);
    m_designer->SetInspectedProperty(QStringLiteral("tag"), 1);
    m_designer->SetInspectedProperty(QStringLiteral("NumberField"), QStringLiteral("ASSESSBYNO"));
    QWidget *group = place(QStringLiteral("TGroupBox"), QPoint(16, 200));
    QWidget *memo = place(QStringLiteral("TDBMemo"), group->mapTo(m_window.get(), QPoint(10, 30)));
    EXPECT_EQ(memo->parentWidget(), group);
    m_designer->SetInspectedProperty(QStringLiteral("DataField"), QStringLiteral("COMMENTS"));
    place(QStringLiteral("TwwDBDateTimePicker"), QPoint(400, 300));
    m_designer->SetInspectedProperty(QStringLiteral("DataField"), QStringLiteral("ASSESSDATE"));
    // A column of another kind is not offered, and not taken.
    EXPECT_THROW(m_designer->SetInspectedProperty(QStringLiteral("DataField"), QStringLiteral("LNAME")), EUserFormError);
    Q_UNUSED(combo);

    m_designer->SaveExecute();
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    const QStringList designed = controlsOf(m_window.get());
    EXPECT_TRUE(designed.contains(QStringLiteral("wwDBLookupCombo1 TwwDBLookupCombo QComboBox 304,104 145x24 INTERVIEWEDBY employees "
                                                 "NAME\t40\tNAME\tT\r\nPERNO\t15\tPER. NO.\tT\r\n ASSESSBYNO")))
        << designed.join(u'\n').toStdString();

    TQvMSQuery &row = formRow();
    QString text;
    ASSERT_TRUE(dtmUserDefForms()->OpenFormStream(text, row.fieldByName(QStringLiteral("FORM_DFM"))));
    std::unique_ptr<QWidget> loaded(LoadUserFormWindow(QStringLiteral("Intake"), text, dtmUserDefForms()->FormColumns()));
    EXPECT_EQ(controlsOf(loaded.get()), designed);
    EXPECT_EQ(loaded->findChild<QDateTimeEdit *>(QStringLiteral("wwDBDateTimePicker1"))->metaObject()->className(),
              QByteArray("plat::DateTimeEdit"));
    auto *bar = loaded->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    QStringList menu;
    for (QAction *a : bar->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Print"), QStringLiteral("Exit")}));
}

// The palette: the Database page offers a kind only when the form type lists
// columns of its type; a form type without columns offers only the arrow.
TEST_F(UserFormDesigner, PaletteFollowsTheFormType)
{
    EXPECT_EQ(m_designer->PaletteKinds(QStringLiteral("Standard")),
              (QStringList{QStringLiteral("TLabel"), QStringLiteral("TGroupBox"), QStringLiteral("TPanel")}));
    EXPECT_EQ(m_designer->PaletteKinds(QStringLiteral("Additional")),
              (QStringList{QStringLiteral("TImage"), QStringLiteral("TShape"), QStringLiteral("TBevel")}));
    EXPECT_EQ(m_designer->PaletteKinds(QStringLiteral("Database")),
              (QStringList{QStringLiteral("TDBText"), QStringLiteral("TDBEdit"), QStringLiteral("TDBMemo"), QStringLiteral("TwwDBDateTimePicker"),
                           QStringLiteral("TwwDBLookupCombo")}));
    dtmUserDefForms()->OpenFormTypeFields(2);
    m_designer->FormShow();
    EXPECT_TRUE(m_designer->PaletteKinds(QStringLiteral("Database")).isEmpty());
    EXPECT_FALSE(m_designer->PaletteKinds(QStringLiteral("Standard")).isEmpty());
}

// The inspector lists no data source and no events; DataField offers the
// columns of the selected control's kind, and an employee drop-down's
// NumberField the same.
TEST_F(UserFormDesigner, InspectorListsByKind)
{
    struct Case {
        const char *kind;
        QStringList columns;
    };
    const Case cases[] = {
        {"TDBEdit", {QStringLiteral("FNAME"), QStringLiteral("LNAME")}},
        {"TDBText", {QStringLiteral("FNAME"), QStringLiteral("LNAME")}},
        {"TDBMemo", {QStringLiteral("COMMENTS")}},
        {"TwwDBLookupCombo", {QStringLiteral("ASSESSBYNO"), QStringLiteral("INTERVIEWEDBY")}},
        {"TLabel", {}},
    };
    int x = 16;
    for (const Case &c : cases) {
        place(QLatin1String(c.kind), QPoint(x, 100));
        x += 130;
        const QStringList shown = m_designer->InspectedProperties();
        EXPECT_FALSE(shown.contains(QStringLiteral("DataSource"), Qt::CaseInsensitive)) << c.kind;
        for (const QString &p : shown) EXPECT_FALSE(p.startsWith(QStringLiteral("On"))) << c.kind << " " << p.toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("DataField")), !c.columns.isEmpty()) << c.kind;
        EXPECT_EQ(shown.contains(QStringLiteral("NumberField")), QLatin1String(c.kind) == u"TwwDBLookupCombo") << c.kind;
        EXPECT_EQ(m_designer->DataFieldChoices(), c.columns) << c.kind;
    }
}

// Locked controls stay where they are: align to grid, moving and deleting
// pass them by; the menu is locked from the start and never moves or goes.
TEST_F(UserFormDesigner, LockedControlsAndTheMenuStayPut)
{
    EXPECT_EQ(m_canvas->LockedControls(), (QStringList{QStringLiteral("Exit1"), QStringLiteral("MainMenu1"), QStringLiteral("P1")}));
    QWidget *a = place(QStringLiteral("TLabel"), QPoint(16, 100));
    QWidget *b = place(QStringLiteral("TLabel"), QPoint(16, 140));
    a->move(19, 101);
    b->move(21, 143);
    m_canvas->Select(a);
    EXPECT_FALSE(m_designer->sbtLock->isChecked());
    m_designer->sbtLock->trigger();
    EXPECT_TRUE(m_canvas->IsLocked(a));
    m_canvas->Select(b, true);
    m_designer->sbtAlignToGrid->trigger();
    EXPECT_EQ(a->pos(), QPoint(19, 101));
    EXPECT_EQ(b->pos(), QPoint(24, 144));
    QPointer<QWidget> unlocked(b);
    m_designer->sbtDelete->trigger();
    EXPECT_TRUE(unlocked.isNull());
    EXPECT_NE(m_window->findChild<QWidget *>(a->objectName()), nullptr);
    EXPECT_EQ(m_canvas->Selection().size(), 0);

    // The menu: selected by a click, but neither dragged nor deleted.
    auto *bar = m_window->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    const QRect before = bar->geometry();
    drag(bar, QPoint(300, 10), QPoint(40, 40));
    EXPECT_EQ(m_canvas->Current(), bar);
    m_designer->sbtDelete->trigger();
    EXPECT_EQ(bar->geometry(), before);
    EXPECT_NE(m_window->findChild<QMenuBar *>(QStringLiteral("MainMenu1")), nullptr);
    // A second request to open the designer does nothing.
    TUserFormCanvas other(m_window.get());
    OpenFormDesigner(&other, m_window.get(), 1, nullptr, nullptr);
    EXPECT_EQ(FormDesignerWindow(), m_designer);
    EXPECT_EQ(m_designer->DesignerControl(), m_canvas);
}

// Copy and paste go through the clipboard in the form's own type, checked as a
// stored form is; the pasted control gets a free name and keeps its binding.
TEST_F(UserFormDesigner, ClipboardCopiesControls)
{
    QWidget *edit = place(QStringLiteral("TDBEdit"), QPoint(16, 100));
    m_designer->SetInspectedProperty(QStringLiteral("DataField"), QStringLiteral("FNAME"));
    m_designer->sbtCopy->trigger();
    m_designer->sbtPaste->trigger();
    QWidget *copy = m_canvas->Current();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, edit);
    EXPECT_EQ(copy->objectName(), QStringLiteral("DBEdit2"));
    EXPECT_EQ(copy->property("dataField").toString(), QStringLiteral("FNAME"));
    EXPECT_EQ(copy->pos(), edit->pos() + QPoint(8, 8));
}

// The designer never lays out a form the reader refuses: a control placed
// or pasted past the depth or the count bound is not placed and the officer
// is told which; a form at both bounds saves and opens again.
TEST_F(UserFormDesigner, PlacingAndPastingKeepTheFormsBounds)
{
    const QString tooDeep = QStringLiteral("A form may nest controls %1 deep at most: there is no room for more inside this one.").arg(kUserFormMaxDepth);
    const QString tooMany =
        QStringLiteral("A form may hold %1 controls at most, its menu included: this one has no room for more.").arg(kUserFormMaxControls);
    auto count = [this] { return UserFormControlCount(UserFormTreeOf(m_window.get()).Root); };
    // Group boxes nested as deep as a form may nest them.
    QWidget *outer = nullptr, *inner = m_window.get();
    for (int level = 1; level <= kUserFormMaxDepth; ++level) {
        inner = m_canvas->Place(QStringLiteral("TGroupBox"), inner, QPoint(8, 24));
        ASSERT_NE(inner, nullptr) << level;
        if (!outer) outer = inner;
    }
    m_prompt.clear();
    const int nested = count();
    EXPECT_EQ(m_canvas->Place(QStringLiteral("TLabel"), inner, QPoint(8, 24)), nullptr);
    EXPECT_EQ(m_prompt.texts(), QStringList{tooDeep});
    EXPECT_EQ(count(), nested);

    // The whole chain pasted into its own first box would nest one deeper;
    // on the window it fits.
    m_canvas->Select(outer);
    m_canvas->Copy();
    m_prompt.clear();
    m_canvas->Paste();
    EXPECT_EQ(m_prompt.texts(), QStringList{tooDeep});
    EXPECT_EQ(count(), nested);
    m_canvas->ClearSelection();
    m_canvas->Paste();
    EXPECT_EQ(count(), nested + kUserFormMaxDepth);
    EXPECT_EQ(m_prompt.texts(), QStringList{tooDeep}) << "pasted without a word";
    // Each pasted box a free name of its own, the nested ones too.
    ASSERT_EQ(m_canvas->Current()->objectName(), QStringLiteral("GroupBox%1").arg(kUserFormMaxDepth + 1));
    EXPECT_NE(m_window->findChild<QWidget *>(QStringLiteral("GroupBox%1").arg(2 * kUserFormMaxDepth)), nullptr);

    // Labels up to the most controls a form holds; one more is refused.
    for (int n = 1, room = kUserFormMaxControls - count(); n <= room; ++n)
        NewUserFormControl(QStringLiteral("TLabel"), QStringLiteral("Filler%1").arg(n), m_window.get());
    m_prompt.clear();
    EXPECT_EQ(m_canvas->Place(QStringLiteral("TLabel"), nullptr, QPoint(8, 400)), nullptr);
    EXPECT_EQ(m_prompt.texts(), QStringList{tooMany});
    EXPECT_EQ(count(), kUserFormMaxControls);

    m_prompt.clear();
    m_designer->SaveExecute();
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    QString text;
    ASSERT_TRUE(dtmUserDefForms()->OpenFormStream(text, formRow().fieldByName(QStringLiteral("FORM_DFM"))));
    std::unique_ptr<QWidget> loaded(LoadUserFormWindow(QStringLiteral("Intake"), text, dtmUserDefForms()->FormColumns()));
    EXPECT_EQ(UserFormControlCount(UserFormTreeOf(loaded.get()).Root), kUserFormMaxControls);
}

// "Design Form..." needs the right to design forms: without it nothing opens.
TEST_F(UserFormDesigner, DesignFormNeedsTheRight)
{
    CloseFormDesigner();
    DesignUserDefinedForm(formRow());
    EXPECT_EQ(m_prompt.texts(), QStringList{QLatin1String(kNoDesignRight)});
    EXPECT_EQ(FormDesignerWindow(), nullptr);
}

// With the right, the row's form opens in the design window with the
// designer beside it; both close together.
TEST_F(UserFormDesigner, DesignFormOpensTheRowsForm)
{
    CloseFormDesigner();
    m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("DESIGNFORMS"), QStringLiteral("FA"));
    QString opened;
    QTimer::singleShot(0, [&] {
        if (TfrmUserDefForms *designer = FormDesignerWindow(); designer && designer->WinControlRoot())
            opened = designer->WinControlRoot()->objectName();
        if (QWidget *w = QApplication::activeModalWidget()) w->close();
    });
    DesignUserDefinedForm(formRow());
    EXPECT_EQ(opened, QLatin1String(kUserFormRoot)) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(FormDesignerWindow(), nullptr);
}
