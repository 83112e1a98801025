/*
 * Checks the rules that tie the boxes of a questionnaire together, first as plain data and then on
 * real widgets. One small table of bindings, groups and a dependency serves all the tests. The
 * binder is asked which columns a release or a newly opened row clears, disables or enables; Apply
 * then writes that answer to an in-memory row, and Problems looks for mistakes in the table
 * itself. The last tests put the same table on screen, where mouse and key events run through the
 * editors to the row.
 */
#include "custody/QuestionnaireBinder.h"
#include "custody/QuestionnaireEditors.h"

#include "platform/db/Dataset.h"
#include "platform/ui/BoundEditors.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using Release = TQuestionnaireBinder::TRelease;

namespace {

// A small questionnaire: a yes/no pair, a three-box group, an independent
// box, and a diploma pair whose "Yes" makes the ESE pair not apply.
TQuestionnaireBinder SmallBinder()
{
    TQuestionnaireBinder b;
    for (const char *c : {"CTYRESIDENT", "CTYRESIDNO", "M_SINGLE", "M_MARRIED", "M_DIVORCED", "PAROLE", "HSDIP_GED", "HSDIP_GEDNO",
                          "ESE", "ESENO"})
        b.AddBinding(QStringLiteral("dbchk") + QLatin1String(c), QLatin1String(c), TQuestionKind::Check);
    b.AddBinding(QStringLiteral("dbedtOTHER_CTY"), QStringLiteral("OTHER_CTY"), TQuestionKind::Text);
    b.AddBinding(QStringLiteral("btnMEDPROBLEMSEXPLAIN"), QStringLiteral("MEDPROBLEMSEXPLAIN"), TQuestionKind::Memo);
    // Groups and dependencies name columns, not controls. The order given here is the order of the
    // expected lists: Married clears M_SINGLE, then M_DIVORCED.
    b.AddGroup({QStringLiteral("CTYRESIDENT"), QStringLiteral("CTYRESIDNO")});
    b.AddGroup({QStringLiteral("M_SINGLE"), QStringLiteral("M_MARRIED"), QStringLiteral("M_DIVORCED")});
    b.AddGroup({QStringLiteral("HSDIP_GED"), QStringLiteral("HSDIP_GEDNO")});
    b.AddGroup({QStringLiteral("ESE"), QStringLiteral("ESENO")});
    b.AddDependency(QStringLiteral("HSDIP_GED"), {QStringLiteral("ESE"), QStringLiteral("ESENO")});
    return b;
}

std::unique_ptr<plat::Dataset> RowOf(const TQuestionnaireBinder &b, const QVariantMap &values)
{
    // The fields are taken from the bindings, so a row fits the binder it is made from. A column
    // left out of the values gets an invalid variant and so a null, which stands for a question
    // not answered.
    auto ds = std::make_unique<plat::Dataset>();
    QVariantList row;
    for (const TQuestionnaireBinder::TBinding &x : b.Bindings()) {
        ds->addField(x.Column, x.Kind == TQuestionKind::Check ? plat::DataType::Boolean : plat::DataType::String);
        row << values.value(x.Column);
    }
    ds->createDataSet();
    ds->appendRecord(row);
    return ds;
}

QStringList L(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names) out << QLatin1String(n);
    return out;
}

} // namespace

// What a release changes, for every way of releasing a box of each kind.
TEST(QuestionnaireBinder, WhatAReleaseChanges)
{
    const TQuestionnaireBinder b = SmallBinder();
    struct Case {
        const char *what, *column;
        Release how;
        bool nowChecked;
        QStringList cleared, disabled, enabled;
    };
    // The mouse clears the other boxes of the group only when it leaves the box checked, Space
    // clears them either way, and another key clears none. On diploma Yes, a check by mouse or
    // Space disables the ESE pair, while an uncheck by mouse or another key enables it. Diploma No
    // enables the pair just where it also clears Yes.
    const QList<Case> cases{
        {"mouse checks Yes: No cleared", "CTYRESIDENT", Release::Mouse, true, L({"CTYRESIDNO"}), {}, {}},
        {"mouse unchecks Yes: No left as it was", "CTYRESIDENT", Release::Mouse, false, {}, {}, {}},
        {"Space checks Yes", "CTYRESIDENT", Release::Space, true, L({"CTYRESIDNO"}), {}, {}},
        {"Space unchecks Yes: No cleared all the same", "CTYRESIDENT", Release::Space, false, L({"CTYRESIDNO"}), {}, {}},
        {"another key changes nothing", "CTYRESIDNO", Release::OtherKey, true, {}, {}, {}},
        {"Married clears both others", "M_MARRIED", Release::Mouse, true, L({"M_SINGLE", "M_DIVORCED"}), {}, {}},
        {"Divorced by Space", "M_DIVORCED", Release::Space, false, L({"M_SINGLE", "M_MARRIED"}), {}, {}},
        {"an independent box clears nothing", "PAROLE", Release::Mouse, true, {}, {}, {}},
        {"a column of no table", "NOSUCH", Release::Space, true, {}, {}, {}},
        {"the column's case does not matter", "m_single", Release::Mouse, true, L({"M_MARRIED", "M_DIVORCED"}), {}, {}},
        {"diploma Yes by mouse: No and ESE cleared, ESE disabled", "HSDIP_GED", Release::Mouse, true,
         L({"HSDIP_GEDNO", "ESE", "ESENO"}), L({"ESE", "ESENO"}), {}},
        {"diploma Yes by Space", "HSDIP_GED", Release::Space, true, L({"HSDIP_GEDNO", "ESE", "ESENO"}), L({"ESE", "ESENO"}), {}},
        {"diploma Yes unchecked by mouse: ESE enabled", "HSDIP_GED", Release::Mouse, false, {}, {}, L({"ESE", "ESENO"})},
        {"another key on diploma Yes: ESE enabled", "HSDIP_GED", Release::OtherKey, true, {}, {}, L({"ESE", "ESENO"})},
        {"diploma No checked: Yes cleared, ESE enabled", "HSDIP_GEDNO", Release::Mouse, true, L({"HSDIP_GED"}), {}, L({"ESE", "ESENO"})},
        {"diploma No by Space", "HSDIP_GEDNO", Release::Space, false, L({"HSDIP_GED"}), {}, L({"ESE", "ESENO"})},
        {"diploma No unchecked by mouse: nothing", "HSDIP_GEDNO", Release::Mouse, false, {}, {}, {}},
        {"another key on diploma No: nothing", "HSDIP_GEDNO", Release::OtherKey, false, {}, {}, {}},
        {"ESE Yes is an ordinary pair", "ESE", Release::Mouse, true, L({"ESENO"}), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TQuestionnaireBinder::TOutcome o = b.Released(QLatin1String(c.column), c.how, c.nowChecked);
        EXPECT_EQ(o.Cleared, c.cleared);
        EXPECT_EQ(o.Disabled, c.disabled);
        EXPECT_EQ(o.Enabled, c.enabled);
    }
}

// Applying writes False where a column is not False yet (null included) and
// leaves a row with nothing to write out of edit.
TEST(QuestionnaireBinder, ApplyingWritesFalseOnlyWhereNeeded)
{
    const TQuestionnaireBinder b = SmallBinder();
    // Married clears Single and Divorced, but Divorced is False already, so Single is the one
    // column that needs a write. Married itself is left alone, since the outcome names the other
    // boxes only.
    auto row = RowOf(b, {{"M_SINGLE", true}, {"M_MARRIED", true}, {"M_DIVORCED", false}});
    EXPECT_TRUE(TQuestionnaireBinder::Apply(*row, b.Released(QStringLiteral("M_MARRIED"), Release::Mouse, true)));
    // Apply leaves the row in edit; posting is the caller's step, done below so that the next
    // check starts from Browse.
    EXPECT_EQ(row->state(), plat::Dataset::State::Edit);
    EXPECT_FALSE(row->value(QStringLiteral("M_SINGLE")).toBool());
    EXPECT_TRUE(row->value(QStringLiteral("M_MARRIED")).toBool());
    row->post();

    // CTYRESIDNO is null: False is an answer written.
    EXPECT_TRUE(TQuestionnaireBinder::Apply(*row, b.Released(QStringLiteral("CTYRESIDENT"), Release::Space, false)));
    // toBool gives false for a null as well, so the null test is what shows that a value was
    // written.
    EXPECT_FALSE(row->fieldByName(QStringLiteral("CTYRESIDNO")).isNull());
    row->post();

    // Single and Divorced are both False by now, so there is nothing to write: Apply answers false
    // and does not open an edit.
    EXPECT_FALSE(TQuestionnaireBinder::Apply(*row, b.Released(QStringLiteral("M_MARRIED"), Release::Mouse, true)));
    EXPECT_EQ(row->state(), plat::Dataset::State::Browse);
}

// A row opened with the diploma answered Yes: the ESE boxes are disabled,
// and only a True among them needs writing.
TEST(QuestionnaireBinder, ARowOpenedWithADiploma)
{
    const TQuestionnaireBinder b = SmallBinder();
    struct Case {
        const char *what;
        QVariantMap row;
        QStringList cleared, disabled;
    };
    // Opening is milder than a release: a null ESE answer is left null, whereas a release names it
    // for clearing. In the last case ESE is False already, so ESENO is the only one cleared, yet
    // both are disabled.
    const QList<Case> cases{
        {"no diploma", {{"HSDIP_GED", false}, {"ESE", true}}, {}, {}},
        {"diploma unanswered", {{"ESE", true}}, {}, {}},
        {"diploma, ESE unanswered", {{"HSDIP_GED", true}}, {}, L({"ESE", "ESENO"})},
        {"diploma and a stale ESE answer", {{"HSDIP_GED", true}, {"ESENO", true}, {"ESE", false}}, L({"ESENO"}), L({"ESE", "ESENO"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto row = RowOf(b, c.row);
        const TQuestionnaireBinder::TOutcome o = b.Opened(*row);
        EXPECT_EQ(o.Cleared, c.cleared);
        EXPECT_EQ(o.Disabled, c.disabled);
        EXPECT_TRUE(o.Enabled.isEmpty());
    }
}

// The tables' own mistakes are found, and a sound table has none.
TEST(QuestionnaireBinder, MistakesInTheTables)
{
    const TQuestionnaireBinder sound = SmallBinder();
    // Given a row, Problems also checks that the bound columns are in it; without one, as in the
    // loop below, it looks at the tables alone.
    EXPECT_EQ(sound.Problems(RowOf(sound, {}).get()), QStringList());

    struct Case {
        const char *what;
        std::function<void(TQuestionnaireBinder &)> spoil;
        const char *problem;
    };
    const QList<Case> cases{
        {"a column bound twice", [](auto &b) { b.AddBinding("dbchkAgain", "ESE", TQuestionKind::Check); }, "column ESE is bound twice"},
        {"a control bound twice", [](auto &b) { b.AddBinding("dbchkESE", "SSI", TQuestionKind::Check); }, "control dbchkESE is bound twice"},
        {"a group box that is no check box", [](auto &b) { b.AddGroup({"OTHER_CTY", "PAROLE"}); },
         "OTHER_CTY of group OTHER_CTY/PAROLE is no bound check box"},
        {"a group column not bound", [](auto &b) { b.AddGroup({"PAROLE", "PAROLENO"}); },
         "PAROLENO of group PAROLE/PAROLENO is no bound check box"},
        {"a column in two groups", [](auto &b) { b.AddGroup({"PAROLE", "M_SINGLE"}); }, "column M_SINGLE is in two groups"},
        {"a group of one", [](auto &b) { b.AddGroup({"PAROLE"}); }, "group PAROLE has fewer than two boxes"},
        {"a dependent that is no box", [](auto &b) { b.AddDependency("PAROLE", {"OTHER_CTY"}); },
         "OTHER_CTY of the dependency on PAROLE is no bound check box"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy of the small table, so one mistake cannot show up in the
        // next case.
        TQuestionnaireBinder b = SmallBinder();
        c.spoil(b);
        EXPECT_TRUE(b.Problems().contains(QLatin1String(c.problem))) << b.Problems().join(QLatin1Char('\n')).toStdString();
    }
    TQuestionnaireBinder b = SmallBinder();
    b.AddBinding(QStringLiteral("dbchkSSI"), QStringLiteral("SSI"), TQuestionKind::Check);
    // The row is built from the table without SSI, so the bound column is missing there; the
    // equality shows that this is the one thing reported.
    auto row = RowOf(SmallBinder(), {});
    EXPECT_EQ(b.Problems(row.get()), QStringList{QStringLiteral("column SSI is not in the row")});
}

namespace {

// The small questionnaire on screen: a box per check column, an edit, a memo button.
struct Screen {
    // Members are destroyed from the last to the first, so the editors go before the widgets, the
    // row and the binder they were given. Keep this order when adding members.
    TQuestionnaireBinder binder = SmallBinder();
    std::unique_ptr<plat::Dataset> row;
    QWidget root;
    std::unique_ptr<TQuestionnaireEditors> editors;
    QStringList memoOpened;

    explicit Screen(const QVariantMap &values, bool mayEdit)
    {
        row = RowOf(binder, values);
        auto *layout = new QVBoxLayout(&root);
        for (const TQuestionnaireBinder::TBinding &b : binder.Bindings()) {
            QWidget *w = nullptr;
            if (b.Kind == TQuestionKind::Check) w = new QCheckBox(b.Column, &root);
            else if (b.Kind == TQuestionKind::Memo) w = new QPushButton(QStringLiteral("Explain"), &root);
            else w = new QLineEdit(&root);
            // Bind gets only the root widget to search, so the object name must match the
            // binding's control name and be set before Bind runs.
            w->setObjectName(b.Control);
            layout->addWidget(w);
        }
        // Takes the place of the memo dialog: it notes column, text so far and mode, as in
        // MEDPROBLEMSEXPLAIN::rw for an empty memo, and answers with a fixed text.
        editors = std::make_unique<TQuestionnaireEditors>(binder, row.get(), &root,
                                                          [this](const QString &c, const QString &t, bool readOnly) -> std::optional<QString> {
                                                              memoOpened << QStringLiteral("%1:%2:%3").arg(c, t, readOnly ? "ro" : "rw");
                                                              return QStringLiteral("typed");
                                                          });
        // The right to edit is set before the row is opened, because ApplyOpened writes False into
        // a stale answer for an editor but not for a reader.
        editors->SetMayEdit(mayEdit);
        EXPECT_EQ(editors->Bind(), QStringList());
        editors->ApplyOpened();
        root.show();
    }
    // Null for a column that is not bound to a check box, so click, space and the checks use it
    // with Check columns only.
    QCheckBox *box(const char *column) { return qobject_cast<QCheckBox *>(editors->ControlOf(QLatin1String(column))); }
    QVariant value(const char *column) { return row->value(QLatin1String(column)); }
    void click(const char *column) { QTest::mouseClick(box(column), Qt::LeftButton, {}, box(column)->rect().center()); }
    void space(const char *column)
    {
        box(column)->setFocus();
        QTest::keyClick(box(column), Qt::Key_Space);
    }
};

} // namespace

// The rules as the officer meets them: mouse and Space on real boxes.
TEST(QuestionnaireEditors, MouseAndSpaceOnTheBoxes)
{
    Screen s({{"CTYRESIDNO", true}}, true);
    s.click("CTYRESIDENT");
    EXPECT_TRUE(s.value("CTYRESIDENT").toBool());
    EXPECT_FALSE(s.value("CTYRESIDNO").toBool());
    EXPECT_FALSE(s.box("CTYRESIDNO")->isChecked());

    // Unchecking Yes with the mouse leaves No as it was (here: True again).
    s.row->fieldByName(QStringLiteral("CTYRESIDNO")).setBoolean(true);
    s.click("CTYRESIDENT");
    EXPECT_FALSE(s.value("CTYRESIDENT").toBool());
    EXPECT_TRUE(s.value("CTYRESIDNO").toBool());
    // ... with Space it writes False into No.
    s.click("CTYRESIDENT");
    // The click before checked Yes again and so wrote False into No; it is set True once more to
    // give Space something to clear.
    s.row->fieldByName(QStringLiteral("CTYRESIDNO")).setBoolean(true);
    s.space("CTYRESIDENT");
    EXPECT_FALSE(s.value("CTYRESIDENT").toBool());
    EXPECT_FALSE(s.value("CTYRESIDNO").toBool());

    // The diploma: Yes disables and clears ESE, No enables it again.
    s.click("ESE");
    s.click("HSDIP_GED");
    EXPECT_FALSE(s.box("ESE")->isEnabled());
    EXPECT_FALSE(s.box("ESE")->isChecked());
    EXPECT_FALSE(s.value("ESE").toBool());
    // False must be stored as an answer, not just read from a null.
    EXPECT_FALSE(s.value("ESE").isNull());
    s.click("HSDIP_GEDNO");
    EXPECT_TRUE(s.box("ESE")->isEnabled());
    EXPECT_FALSE(s.value("HSDIP_GED").toBool());

    // A memo button writes what its dialog answers.
    QTest::mouseClick(qobject_cast<QPushButton *>(s.editors->ControlOf(QStringLiteral("MEDPROBLEMSEXPLAIN"))), Qt::LeftButton);
    EXPECT_EQ(s.memoOpened, QStringList{QStringLiteral("MEDPROBLEMSEXPLAIN::rw")});
    EXPECT_EQ(s.value("MEDPROBLEMSEXPLAIN").toString(), QStringLiteral("typed"));
}

// A reader sees the diploma rule but the row is never put into edit, and
// the memo dialog opens only to be read.
TEST(QuestionnaireEditors, AReaderChangesNothing)
{
    Screen s({{"HSDIP_GED", true}, {"ESE", true}}, false);
    EXPECT_FALSE(s.box("ESE")->isEnabled());
    // The box shows the ESE answer as unchecked though the row still holds True, as the check
    // further down confirms.
    EXPECT_FALSE(s.box("ESE")->isChecked());
    EXPECT_FALSE(s.box("CTYRESIDENT")->isEnabled());
    s.click("CTYRESIDENT");
    QTest::mouseClick(qobject_cast<QPushButton *>(s.editors->ControlOf(QStringLiteral("MEDPROBLEMSEXPLAIN"))), Qt::LeftButton);
    EXPECT_EQ(s.memoOpened, QStringList{QStringLiteral("MEDPROBLEMSEXPLAIN::ro")});
    EXPECT_EQ(s.row->state(), plat::Dataset::State::Browse);
    EXPECT_TRUE(s.value("ESE").toBool());
    // The memo callback returns text for a reader too, and it must not reach the row.
    EXPECT_TRUE(s.value("MEDPROBLEMSEXPLAIN").isNull());

    // An editor opening the same row writes False into the stale ESE answer.
    Screen e({{"HSDIP_GED", true}, {"ESE", true}}, true);
    // Edit, not Browse: the False is written on opening but not yet posted.
    EXPECT_EQ(e.row->state(), plat::Dataset::State::Edit);
    EXPECT_FALSE(e.value("ESE").toBool());
}
