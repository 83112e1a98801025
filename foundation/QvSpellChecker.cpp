/*
 * Checks words against a Hunspell dictionary and a user's own learned words, and underlines the
 * failing ones in a text document. The constructor opens the dictionary, reads the user's list and
 * hands those words to Hunspell; Learn later updates the set in memory, Hunspell and the file
 * together. When the dictionary or library is missing the handle stays null: Check then accepts
 * everything and Suggest returns nothing, but words are still learned and saved.
 */
#include "foundation/QvSpellChecker.h"

#include "platform/os/LoadOnUse.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextCharFormat>

#include <hunspell.h>

namespace {

// The system's American English dictionary.
const char *const kAffix = "/usr/share/hunspell/en_US.aff";
const char *const kDictionary = "/usr/share/hunspell/en_US.dic";

// Hunspell's routines: loaded when a spell checker is first made, never at start.
#define PARLANE_HUNSPELL_ROUTINES(X) \
    X(Hunspell_add) X(Hunspell_create) X(Hunspell_destroy) X(Hunspell_free_list) X(Hunspell_spell) X(Hunspell_suggest)

// The routine list is expanded twice, once to declare the pointers and once to bind them, so a
// routine added to the list gets both.
struct HunspellApi {
    PARLANE_HUNSPELL_ROUTINES(PLAT_ON_USE_POINTER)
    HunspellApi()
    {
        const plat::OnUseLibrary library("libhunspell-1.7.so.0", "checking spelling");
        PARLANE_HUNSPELL_ROUTINES(PLAT_ON_USE_BIND)
    }
};

const HunspellApi &hunspell() { return plat::loadedOnUse<HunspellApi>(); }

// Unaccented letters with apostrophes only between them: "don't" is one word, the quotes around
// 'word' stay outside, and "abc1def" gives "abc" and "def".
const QRegularExpression &wordPattern()
{
    static const QRegularExpression re(QStringLiteral("[A-Za-z]+(?:'[A-Za-z]+)*"));
    return re;
}

} // namespace

QString TQvSpellChecker::SafeFileName(const QString &UserName)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // Upper-casing comes before both outcomes, so "anna" and "ANNA" share one word list.
    const QString name = UserName.trimmed().toUpper();
    if (safe.match(name).hasMatch()) return name;
    // Also reached by an empty name, as the pattern wants at least one character. The 32
    // hexadecimal digits contain nothing that has a meaning in a path.
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

TQvSpellChecker::TQvSpellChecker(const QString &UserName, const QString &Folder)
{
    // Without the dictionary or its library every word passes, as with no checker.
    if (QFile::exists(QLatin1String(kAffix)) && QFile::exists(QLatin1String(kDictionary))) {
        try {
            m_handle = hunspell().Hunspell_create(kAffix, kDictionary);
        } catch (const plat::LibraryMissing &) {
        }
    }
    const QString folder =
        Folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/spelling") : Folder;
    m_learnedFile = QDir(folder).filePath(SafeFileName(UserName) + QStringLiteral(".words"));
    QFile f(m_learnedFile);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QString word = QString::fromUtf8(line).trimmed();
            if (!word.isEmpty()) m_learned.insert(word);
        }
    }
    // Hunspell keeps added words only in memory with the handle, so they are added again for each
    // new checker.
    if (m_handle)
        for (const QString &word : std::as_const(m_learned)) hunspell().Hunspell_add(m_handle, word.toUtf8().constData());
}

TQvSpellChecker::~TQvSpellChecker()
{
    if (m_handle) hunspell().Hunspell_destroy(m_handle);
}

bool TQvSpellChecker::Check(const QString &Word) const
{
    // Learned words match exactly, letter case included; other spellings go on to Hunspell.
    if (!m_handle || Word.isEmpty() || m_learned.contains(Word)) return true;
    return hunspell().Hunspell_spell(m_handle, Word.toUtf8().constData()) != 0;
}

QStringList TQvSpellChecker::Suggest(const QString &Word) const
{
    QStringList out;
    if (!m_handle || Word.isEmpty()) return out;
    char **list = nullptr;
    const int n = hunspell().Hunspell_suggest(m_handle, &list, Word.toUtf8().constData());
    for (int i = 0; i < n; ++i) out << QString::fromUtf8(list[i]);
    // Hunspell allocated the list and must free it, after the strings have been copied out.
    if (list) hunspell().Hunspell_free_list(m_handle, &list, n);
    return out;
}

void TQvSpellChecker::Learn(const QString &Word)
{
    const QString word = Word.trimmed();
    // The file holds one word per line, so a word with a line break would come back as two.
    if (word.isEmpty() || word.contains(u'\n') || m_learned.contains(word)) return;
    m_learned.insert(word);
    if (m_handle) hunspell().Hunspell_add(m_handle, word.toUtf8().constData());
    QDir().mkpath(QFileInfo(m_learnedFile).absolutePath());
    QStringList words(m_learned.begin(), m_learned.end());
    // A QSet has no fixed order; sorting keeps the file's order stable between saves.
    words.sort();
    // QSaveFile replaces the old list only on commit, so a failed write leaves the earlier file
    // whole. The word counts for this checker either way.
    QSaveFile f(m_learnedFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        f.write(words.join(u'\n').toUtf8() + '\n');
        f.commit();
    }
}

// Checker must not be null, since highlightBlock uses it without a test. Shared ownership keeps it
// alive as long as the highlighter.
TQvSpellHighlighter::TQvSpellHighlighter(QTextDocument *Document, std::shared_ptr<TQvSpellChecker> Checker)
    : QSyntaxHighlighter(Document), m_checker(std::move(Checker))
{
}

void TQvSpellHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    // Match positions count from the start of the block, as setFormat expects. A word learned
    // later stays underlined until its block is highlighted again.
    for (auto it = wordPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m_checker->Check(m.captured())) setFormat(int(m.capturedStart()), int(m.capturedLength()), wrong);
    }
}
