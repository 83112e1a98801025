#pragma once

#include <QString>

class QWidget;

// Live spell checking of the text editors where officers write comments.
class TdtmSpellCheck {
public:
    // Checks the spelling of the editor (a QTextEdit or a QPlainTextEdit) as
    // the user types, with the user's learned words; its context menu offers
    // suggestions and "Add to Dictionary". Nothing is set up when the system
    // has no dictionary. Returns whether checking was set up.
    static bool InitializeSpellChecker(const QString &UserName, QWidget *Control, const QString &LearnedFolder = {});
    // Walks the misspelt words of an editor set up above: each is selected
    // and offered through the prompt ("Spell Check") with the first
    // suggestion; the answer replaces it, Cancel ends the walk. Answers how
    // many misspelt words were met.
    static int CheckSpelling(QWidget *Control);
};
