#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace plat;

namespace {

const QDateTime kBorn1(QDate(1980, 4, 2), QTime(0, 0));
const QDateTime kBorn2(QDate(1975, 11, 30), QTime(0, 0));

// A visitor list held in memory, and one editor of each kind bound to it.
class BoundEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.addField(QStringLiteral("NAME"), DataType::String);
        ds.addField(QStringLiteral("AGE"), DataType::Integer);
        ds.addField(QStringLiteral("ALLOWED"), DataType::Integer);
        ds.addField(QStringLiteral("BORN"), DataType::DateTime);
        ds.addField(QStringLiteral("NOTES"), DataType::String);
        ds.addField(QStringLiteral("RELATION"), DataType::String);
        ds.addField(QStringLiteral("BOOTH"), DataType::Integer);
        ds.createDataSet();
        ds.appendRecord({QStringLiteral("SMITH, JOHN"), 44, 1, kBorn1, QStringLiteral("first line\nsecond"), QStringLiteral("Brother"), 2});
        ds.appendRecord({QStringLiteral("DOE, JANE"), 49, 0, kBorn2, QVariant(), QStringLiteral("friend"), QVariant()});
        ds.first();

        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w : std::initializer_list<QWidget *>{name, age, allowed, born, notes, relation, booth}) layout->addWidget(w);
        relation->addItems({QStringLiteral("Brother"), QStringLiteral("Friend"), QStringLiteral("Mother")});
        booth->addItem(QStringLiteral("Booth A"), 1);
        booth->addItem(QStringLiteral("Booth B"), 2);
        bindField(name, &ds, QStringLiteral("NAME"));
        bindField(age, &ds, QStringLiteral("AGE"));
        bindField(allowed, &ds, QStringLiteral("ALLOWED"), 1, 0);
        bindField(born, &ds, QStringLiteral("BORN"));
        bindField(notes, &ds, QStringLiteral("NOTES"));
        bindField(relation, &ds, QStringLiteral("RELATION"));
        bindField(booth, &ds, QStringLiteral("BOOTH"));
        form.show();
    }

    Dataset ds;
    QWidget form;
    QLineEdit *name = new QLineEdit;
    QLineEdit *age = new QLineEdit;
    QCheckBox *allowed = new QCheckBox;
    DateTimeEdit *born = new DateTimeEdit(DateTimeInput::Date);
    QPlainTextEdit *notes = new QPlainTextEdit;
    QComboBox *relation = new QComboBox;
    QComboBox *booth = new QComboBox;
};

} // namespace

TEST_F(BoundEditors, ShowTheCurrentRowAndFollowIt)
{
    EXPECT_EQ(name->text(), QStringLiteral("SMITH, JOHN"));
    EXPECT_EQ(age->text(), QStringLiteral("44"));
    EXPECT_TRUE(allowed->isChecked());
    EXPECT_EQ(born->value(), kBorn1);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("first line\nsecond"));
    EXPECT_EQ(relation->currentText(), QStringLiteral("Brother"));
    EXPECT_EQ(booth->currentText(), QStringLiteral("Booth B"));

    ds.next();
    EXPECT_EQ(name->text(), QStringLiteral("DOE, JANE"));
    EXPECT_FALSE(allowed->isChecked());
    EXPECT_EQ(born->value(), kBorn2);
    EXPECT_TRUE(notes->toPlainText().isEmpty());
    EXPECT_EQ(relation->currentText(), QStringLiteral("Friend")) << "text items match without regard to case";
    EXPECT_EQ(booth->currentIndex(), -1) << "a null value selects nothing";

    // A change made through the dataset shows at once.
    ds.edit();
    ds.fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("DOE, JANET"));
    EXPECT_EQ(name->text(), QStringLiteral("DOE, JANET"));
    ds.cancel();
    EXPECT_EQ(name->text(), QStringLiteral("DOE, JANE"));

    // Closed, the editors are empty and read-only; they come back on open.
    ds.close();
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(allowed->isEnabled());
    EXPECT_TRUE(born->isNull());
    ds.createDataSet();
    EXPECT_TRUE(name->isReadOnly()) << "an empty dataset has no row to edit";
    ds.appendRecord({QStringLiteral("NEW, ONE")});
    EXPECT_EQ(name->text(), QStringLiteral("NEW, ONE"));
    EXPECT_FALSE(name->isReadOnly());
}

TEST_F(BoundEditors, UserChangesPutTheDatasetIntoEditAndWriteTheField)
{
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("SMITH, JON"));
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("SMITH, JON"));

    allowed->click();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ALLOWED")).value(), QVariant(0));
    born->clearValue();
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("BORN")).isNull());
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral("!"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NOTES")).asString(), QStringLiteral("first line\nsecond!"));
    relation->setCurrentIndex(2);
    emit relation->activated(2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("RELATION")).asString(), QStringLiteral("Mother"));
    booth->setCurrentIndex(0);
    emit booth->activated(0);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("BOOTH")).asInteger(), 1) << "items with data store their data";

    ds.post();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    ds.next();
    ds.first();
    EXPECT_EQ(name->text(), QStringLiteral("SMITH, JON"));
    EXPECT_FALSE(allowed->isChecked());
    EXPECT_TRUE(born->isNull());
    EXPECT_EQ(booth->currentText(), QStringLiteral("Booth A"));

    // Cancel brings the stored value back into the editor.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("WRONG"));
    ds.cancel();
    EXPECT_EQ(name->text(), QStringLiteral("SMITH, JON"));
    // Emptied input stores no value.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("NAME")).isNull());
    ds.cancel();
}

// Marking words in a memo (as the live spell checker does) changes only the
// text's look: the row stays as it is until the text itself changes.
TEST_F(BoundEditors, AChangeOfTheMemosLookAloneIsNoEdit)
{
    class Marker : public QSyntaxHighlighter {
    public:
        using QSyntaxHighlighter::QSyntaxHighlighter;
        void highlightBlock(const QString &text) override
        {
            QTextCharFormat wavy;
            wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            setFormat(0, int(text.size()), wavy);
        }
    };
    auto *marker = new Marker(notes->document());
    marker->rehighlight();
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral("!"));
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NOTES")).asString(), QStringLiteral("first line\nsecond!"));
    ds.cancel();
    // A row without notes: the empty memo marked stays unedited too.
    ds.next();
    marker->rehighlight();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
}

// Marking a word after a cancel (the spell checker again on the text read
// back) leaves the row browsing and the text as the field holds it.
TEST_F(BoundEditors, MarkingAMemosWordsAfterACancelIsNoEdit)
{
    class Marker : public QSyntaxHighlighter {
    public:
        using QSyntaxHighlighter::QSyntaxHighlighter;
        void highlightBlock(const QString &text) override
        {
            QTextCharFormat wavy;
            wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            if (!text.isEmpty()) setFormat(0, 1, wavy);
        }
    };
    auto *marker = new Marker(notes->document());
    marker->rehighlight();
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral("!"));
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    ds.cancel();
    marker->rehighlight();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("first line\nsecond"));
}

TEST_F(BoundEditors, InputThatDoesNotConvertIsReportedAndStopsThePost)
{
    ScriptedPrompt prompt;
    PromptScope scope(prompt);
    age->setFocus();
    age->selectAll();
    QTest::keyClicks(age, QStringLiteral("4a"));
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("AGE")).asInteger(), 4) << "the last value that converted";

    // Another editor's write leaves the unconverted text alone.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("X"));
    EXPECT_EQ(age->text(), QStringLiteral("4a"));

    prompt.acknowledge();
    QTest::keyClick(age, Qt::Key_Return);
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.last().messageKind, MessageKind::Error);
    EXPECT_EQ(prompt.last().text, QStringLiteral("'4a' is not a valid value for field 'AGE'"));
    EXPECT_EQ(age->text(), QStringLiteral("4a")) << "the text stays for the user to correct";

    EXPECT_THROW(ds.post(), FieldValueError);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);

    QTest::keyClick(age, Qt::Key_Backspace);
    QTest::keyClicks(age, QStringLiteral("7"));
    ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("AGE")).asInteger(), 47);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("X"));
}

TEST_F(BoundEditors, AreReadOnlyWhereTheFieldOrDatasetIs)
{
    ds.fieldByName(QStringLiteral("NAME")).setReadOnly(true);
    ds.next();
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(age->isReadOnly());
    QTest::keyClicks(name, QStringLiteral("Z"));
    EXPECT_EQ(ds.state(), Dataset::State::Browse);

    ds.setReadOnly(true);
    ds.first();
    EXPECT_TRUE(age->isReadOnly());
    EXPECT_TRUE(born->isReadOnly());
    EXPECT_TRUE(notes->isReadOnly());
    EXPECT_FALSE(allowed->isEnabled());
    EXPECT_FALSE(relation->isEnabled());

    ds.setReadOnly(false);
    ds.next();
    auto *binding = age->findChild<FieldBinding *>();
    ASSERT_NE(binding, nullptr);
    binding->setReadOnly(true);
    EXPECT_TRUE(age->isReadOnly());
}

// A quantity in a spin box: it shows the row's number (the box's minimum for
// none), follows the row, and a step puts the row into edit and writes it.
TEST(SpinBoxBinding, ShowsFollowsAndWritesTheNumber)
{
    Dataset ds;
    ds.addField(QStringLiteral("QTY"), DataType::Integer);
    ds.createDataSet();
    ds.appendRecord({3});
    ds.appendRecord({QVariant()});
    ds.first();
    QSpinBox box;
    box.setRange(1, 10000);
    bindField(&box, &ds, QStringLiteral("QTY"));
    EXPECT_EQ(box.value(), 3);
    ds.next();
    EXPECT_EQ(box.value(), 1);
    EXPECT_EQ(ds.state(), Dataset::State::Browse) << "showing a row writes nothing";
    ds.first();
    box.stepUp();
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("QTY")).asInteger(), 4);
    ds.cancel();
    EXPECT_EQ(box.value(), 3);
}

// A line editor with a display format shows it while it does not have the
// focus; with the focus it shows the field's own text, which typing edits,
// and leaving shows the format again. An empty field shows nothing.
TEST(LineEditBinding, AShownTextHoldsOnlyWhileTheEditorHasNoFocus)
{
    Dataset ds;
    ds.addField(QStringLiteral("AMOUNT"), DataType::Money);
    ds.createDataSet();
    ds.appendRecord({QVariant::fromValue(Money::fromCents(123450))});
    ds.appendRecord({QVariant(QMetaType::fromType<Money>())});
    ds.first();
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *amount = new QLineEdit;
    auto *other = new QLineEdit;
    layout->addWidget(amount);
    layout->addWidget(other);
    bindField(amount, &ds, QStringLiteral("AMOUNT"))
        ->setShownText([](const Field &f) { return QStringLiteral("$") + f.asMoney().toString(); });
    form.show();
    QApplication::setActiveWindow(&form);
    other->setFocus();
    EXPECT_EQ(amount->text(), QStringLiteral("$1234.50"));

    amount->setFocus();
    EXPECT_EQ(amount->text(), QStringLiteral("1234.50"));
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("99.9"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("AMOUNT")).asMoney(), Money::fromCents(9990));
    other->setFocus();
    EXPECT_EQ(amount->text(), QStringLiteral("$99.90"));

    ds.next();
    EXPECT_TRUE(amount->text().isEmpty());
}

// A bound time editor writes the time typed as soon as it reads as one, so a
// post from a tool button that leaves the focus in the editor stores it; a
// text that reads as no time stops the post, and leaving the editor refuses
// it and shows the stored time again.
TEST(DateTimeBinding, ATypedTimeIsWrittenOrStopsThePost)
{
    ScriptedPrompt prompt;
    PromptScope scope(prompt);
    prompt.setAcknowledgeNotices(true);
    Dataset ds;
    ds.addField(QStringLiteral("TIMEIN"), DataType::DateTime);
    ds.createDataSet();
    const QDateTime four(QDate(1899, 12, 30), QTime(16, 0));
    ds.appendRecord({four});
    ds.first();
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new DateTimeEdit(DateTimeInput::Time);
    auto *other = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(other);
    bindField(edit, &ds, QStringLiteral("TIMEIN"));
    form.show();
    edit->setFocus();

    QTest::keyClicks(edit, QStringLiteral("0215"));
    ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TIMEIN")).asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(2, 15)));

    QTest::keyClicks(edit, QStringLiteral("2575"));
    EXPECT_THROW(ds.post(), FieldValueError);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("'2575' is not a valid time."))) << prompt.last().text.toStdString();
    EXPECT_EQ(edit->text(), QStringLiteral("2:15 AM"));
    ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TIMEIN")).asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(2, 15)));
}

// A time pasted longer than the editor holds ("0730", blanks to the editor's
// 32,767 characters and "p" past them) is never stored as the part the editor
// kept: it is refused with the message of a text that is no time, and the
// time stored stays.
TEST(DateTimeBinding, ATimeLongerThanTheEditorHoldsIsNotStored)
{
    ScriptedPrompt prompt;
    PromptScope scope(prompt);
    prompt.setAcknowledgeNotices(true);
    Dataset ds;
    ds.addField(QStringLiteral("TIMEIN"), DataType::DateTime);
    ds.createDataSet();
    const QDateTime quarterPastTwo(QDate(1899, 12, 30), QTime(2, 15));
    ds.appendRecord({quarterPastTwo});
    ds.first();
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new DateTimeEdit(DateTimeInput::Time);
    layout->addWidget(edit);
    bindField(edit, &ds, QStringLiteral("TIMEIN"));
    form.show();
    edit->setFocus();
    const int holds = edit->findChild<QLineEdit *>()->maxLength();
    QTest::keyClick(edit, Qt::Key_0);
    QApplication::clipboard()->setText(QStringLiteral("730") + QString(holds - 4, u' ') + QStringLiteral("p"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // A post meanwhile stops on the text, or finds it refused already.
    try {
        ds.post();
    } catch (const FieldValueError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("'0730...' is not a valid value"))) << e.what();
    }
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TIMEIN")).asDateTime(), quarterPastTwo);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.last().text, QStringLiteral("'0730...' is not a valid time. Type a time such as 7:30 AM, 7:30p, 19:30 or 0730."));
    ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TIMEIN")).asDateTime(), quarterPastTwo);
}
