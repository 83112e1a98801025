#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <memory>

class Hunhandle;

// The spelling of one user: the American English dictionary of the system
// and the words the user taught it, kept in a word list of the user's own.
class TQvSpellChecker {
public:
    // UserName: whose learned words are read and added to. Folder: where the
    // users' word lists are kept (empty: the program's data folder).
    explicit TQvSpellChecker(const QString &UserName, const QString &Folder = {});
    ~TQvSpellChecker();
    TQvSpellChecker(const TQvSpellChecker &) = delete;
    TQvSpellChecker &operator=(const TQvSpellChecker &) = delete;

    // The dictionary could be loaded (without it every word counts as right).
    bool IsReady() const { return m_handle != nullptr; }
    bool Check(const QString &Word) const;
    QStringList Suggest(const QString &Word) const;
    // Takes the word as right from now on, for this user, also after a restart.
    void Learn(const QString &Word);
    // The file of the user's learned words.
    QString LearnedWordsFile() const { return m_learnedFile; }

    // The user name as a file name: letters, digits, "_" and "-" kept, any
    // other name replaced by a hash of it.
    static QString SafeFileName(const QString &UserName);

private:
    Hunhandle *m_handle = nullptr;
    QString m_learnedFile;
    QSet<QString> m_learned;
};

// Underlines the misspelt words of a document with a red wave while the user types.
class TQvSpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    TQvSpellHighlighter(QTextDocument *Document, std::shared_ptr<TQvSpellChecker> Checker);
    TQvSpellChecker &Checker() const { return *m_checker; }

protected:
    void highlightBlock(const QString &text) override;

private:
    std::shared_ptr<TQvSpellChecker> m_checker;
};
