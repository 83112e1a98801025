/*
 * Sets up live spell checking on plain text editors and reads back which words end up underlined.
 * The editors are tied together by the folder passed to each, where the words a user has learned
 * are kept under that user's name. A learned word loses its underline once the text is highlighted
 * again. The way user names become file names is checked as well.
 */
#include "foundation/QvSpellChecker.h"
#include "foundation/dmSpellCheck.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

// Live spell checking of a comment editor, with words learned per user.
namespace {

// The words of the editor's first line that are underlined as misspelt.
QStringList underlined(QPlainTextEdit &edit)
{
    QStringList out;
    const QTextBlock block = edit.document()->firstBlock();
    // The highlighter's formats lie in the layout and not in the text's own character formats, so
    // they are read from there.
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) out << block.text().mid(r.start, r.length);
    return out;
}

TEST(SpellCheck, MisspeltWordsAreUnderlinedAndLearnedWordsKeptPerUser)
{
    QTemporaryDir words;
    QPlainTextEdit comment;
    ASSERT_TRUE(TdtmSpellCheck::InitializeSpellChecker(QStringLiteral("JPRICE"), &comment, words.path()));
    comment.setPlainText(QStringLiteral("The vistor brought Quillbrook papers"));
    EXPECT_EQ(underlined(comment), (QStringList{QStringLiteral("vistor"), QStringLiteral("Quillbrook")}));

    auto *highlighter = comment.document()->findChild<TQvSpellHighlighter *>();
    ASSERT_NE(highlighter, nullptr);
    EXPECT_TRUE(highlighter->Checker().Suggest(QStringLiteral("vistor")).contains(QStringLiteral("visitor")));
    highlighter->Checker().Learn(QStringLiteral("Quillbrook"));
    highlighter->rehighlight();
    EXPECT_EQ(underlined(comment), QStringList{QStringLiteral("vistor")});

    // After a restart the word stays learned for that user only.
    const QString text = QStringLiteral("Quillbrook papers");
    QPlainTextEdit again, other;
    // The lower-case name must reach the words learned as JPRICE, and the first editor still
    // exists, so they have to be in the folder already.
    ASSERT_TRUE(TdtmSpellCheck::InitializeSpellChecker(QStringLiteral("jprice"), &again, words.path()));
    ASSERT_TRUE(TdtmSpellCheck::InitializeSpellChecker(QStringLiteral("CMORGAN"), &other, words.path()));
    again.setPlainText(text);
    other.setPlainText(text);
    EXPECT_TRUE(underlined(again).isEmpty());
    EXPECT_EQ(underlined(other), QStringList{QStringLiteral("Quillbrook")});
}

TEST(SpellCheck, UserNamesBecomeSafeFileNames)
{
    const struct {
        const char *user;
        bool kept;
    } cases[] = {{"JPRICE", true}, {"j_price-2", true}, {"../../etc/passwd", false}, {"A B", false}, {"", false}, {"C:\\x", false}};
    // "j_price-2" is kept as J_PRICE-2, while the empty name must give some other name that is not
    // empty.
    for (const auto &c : cases) {
        const QString name = TQvSpellChecker::SafeFileName(QLatin1String(c.user));
        EXPECT_EQ(name == QString::fromLatin1(c.user).toUpper(), c.kept) << c.user;
        EXPECT_FALSE(name.contains(u'/') || name.contains(u'.') || name.contains(u'\\') || name.isEmpty()) << c.user;
    }
}

} // namespace
