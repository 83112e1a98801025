/*
 * Adds spell checking to the two Qt text editors. InitializeSpellChecker hangs a highlighter on
 * the editor's document and a SpellMenu on its viewport; CheckSpelling later finds that
 * highlighter through the document, so it does nothing for an editor not set up. Highlighter, menu
 * and walk ask the same TQvSpellChecker, which checkerFor hands out, so a word learned in the menu
 * is known to all of them.
 */
#include "foundation/dmSpellCheck.h"

#include "foundation/QvSpellChecker.h"
#include "platform/seam/Prompt.h"

#include <QRegularExpression>

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The context menu of a checked editor: suggestions for the word under the
// mouse and the word's learning, over the editor's own menu.
class SpellMenu : public QObject {
public:
    SpellMenu(QWidget *editor, TQvSpellHighlighter *highlighter) : QObject(editor), m_editor(editor), m_highlighter(highlighter) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu) return false;
        auto *e = static_cast<QContextMenuEvent *>(event);
        auto *text = qobject_cast<QTextEdit *>(m_editor);
        auto *plain = qobject_cast<QPlainTextEdit *>(m_editor);
        if (!text && !plain) return false;
        // The filter sits on the viewport, so the event's position is already in the coordinates
        // cursorForPosition takes.
        QTextCursor cursor = text ? text->cursorForPosition(e->pos()) : plain->cursorForPosition(e->pos());
        cursor.select(QTextCursor::WordUnderCursor);
        const QString word = cursor.selectedText();
        QMenu *menu = text ? text->createStandardContextMenu(e->pos()) : plain->createStandardContextMenu(e->pos());
        if (!word.isEmpty() && !m_highlighter->Checker().Check(word)) {
            // Each insertion goes before the standard menu's first action, which gives
            // suggestions, Add to Dictionary, separator, then the usual entries. In an empty menu
            // first is null and the actions are appended.
            QAction *first = menu->actions().value(0);
            const QStringList suggestions = m_highlighter->Checker().Suggest(word).mid(0, 6);
            for (const QString &s : suggestions) {
                QAction *a = new QAction(s, menu);
                // The copied cursor still has the word selected, so insertText replaces it.
                connect(a, &QAction::triggered, menu, [cursor, s]() mutable { cursor.insertText(s); });
                menu->insertAction(first, a);
            }
            QAction *learn = new QAction(QStringLiteral("Add to Dictionary"), menu);
            connect(learn, &QAction::triggered, menu, [this, word] {
                m_highlighter->Checker().Learn(word);
                m_highlighter->rehighlight();
            });
            menu->insertAction(first, learn);
            menu->insertSeparator(first);
        }
        // exec returns once the menu is closed, so it can be deleted here; returning true keeps
        // the editor from opening its own menu as well.
        menu->exec(e->globalPos());
        delete menu;
        Q_UNUSED(watched);
        return true;
    }

private:
    QWidget *m_editor;
    TQvSpellHighlighter *m_highlighter;
};

// The checker of the last user set up, shared by every editor set up for
// that user: loading the dictionary is the costly part of opening a window
// with checked editors, and a word learned in one editor counts in the others.
std::shared_ptr<TQvSpellChecker> checkerFor(const QString &UserName, const QString &LearnedFolder)
{
    static std::shared_ptr<TQvSpellChecker> last;
    static QString lastKey;
    // The line break keeps the parts apart: "ab" with "c" and "a" with "bc" give different keys.
    const QString key = TQvSpellChecker::SafeFileName(UserName) + QChar(u'\n') + LearnedFolder;
    if (!last || key != lastKey) {
        last = std::make_shared<TQvSpellChecker>(UserName, LearnedFolder);
        lastKey = key;
    }
    return last;
}

} // namespace

bool TdtmSpellCheck::InitializeSpellChecker(const QString &UserName, QWidget *Control, const QString &LearnedFolder)
{
    auto *text = qobject_cast<QTextEdit *>(Control);
    auto *plain = qobject_cast<QPlainTextEdit *>(Control);
    if (!text && !plain) return false;
    const std::shared_ptr<TQvSpellChecker> checker = checkerFor(UserName, LearnedFolder);
    if (!checker->IsReady()) return false;
    // The document owns the highlighter and the editor the menu. Call this once per editor, as
    // each call adds another pair.
    auto *highlighter = new TQvSpellHighlighter(text ? text->document() : plain->document(), checker);
    highlighter->setObjectName(QStringLiteral("LiveSpell"));
    QWidget *viewport = text ? text->viewport() : plain->viewport();
    viewport->installEventFilter(new SpellMenu(Control, highlighter));
    return true;
}

int TdtmSpellCheck::CheckSpelling(QWidget *Control)
{
    auto *text = qobject_cast<QTextEdit *>(Control);
    auto *plain = qobject_cast<QPlainTextEdit *>(Control);
    if (!text && !plain) return 0;
    QTextDocument *document = text ? text->document() : plain->document();
    auto *highlighter = document->findChild<TQvSpellHighlighter *>();
    if (!highlighter) return 0;
    const TQvSpellChecker &checker = highlighter->Checker();
    // Letters of any script and apostrophes make a word: "don't" is one, "well-known" is two.
    static const QRegularExpression word(QStringLiteral("[\\p{L}']+"));
    int met = 0;
    int from = 0;
    for (;;) {
        // Read again each round, because a replacement shifts all that follows.
        const QString all = document->toPlainText();
        QRegularExpressionMatch m = word.match(all, from);
        while (m.hasMatch() && checker.Check(m.captured())) m = word.match(all, m.capturedEnd());
        if (!m.hasMatch()) break;
        ++met;
        QTextCursor cursor(document);
        cursor.setPosition(int(m.capturedStart()));
        cursor.setPosition(int(m.capturedEnd()), QTextCursor::KeepAnchor);
        if (text) text->setTextCursor(cursor);
        else plain->setTextCursor(cursor);
        const std::optional<QString> answer = plat::Prompt::current().inputText(
            QStringLiteral("Spell Check"), QStringLiteral("Not in the dictionary: \"%1\"").arg(m.captured()),
            checker.Suggest(m.captured()).value(0, m.captured()));
        if (!answer) break;
        const bool replace = *answer != m.captured() && !Control->property("readOnly").toBool();
        if (replace) cursor.insertText(*answer);
        // The walk goes on behind the answer, which is not checked itself: "teh" at 10 replaced by
        // "these" goes on at 15, kept it goes on at 13.
        from = int(m.capturedStart()) + int((replace ? *answer : m.captured()).size());
    }
    return met;
}
