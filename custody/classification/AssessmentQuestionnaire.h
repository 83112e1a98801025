#pragma once

#include "custody/QuestionnaireBinder.h"

#include <QList>
#include <QString>
#include <QStringList>

// The classification interview's question lists (docs/questionnaires.md):
// sections of lines of items, from which the window builds its questionnaire
// and the report layouts their filled and blank pages, so that screen and
// paper agree. The binder (controls, columns, exclusive groups and the
// diploma rule) is made from the same lists.

struct TQItem {
    enum class TKind {
        Caption,    // a question or a caption
        Field,      // an editor over a column (Text, Number, Money, Date, Time, DateTime, Lookup)
        Box,        // a check box over a Boolean column, with its caption
        MemoButton, // a button that opens the column's memo dialog
        Memo,       // a multi-line text in place
        Note,       // a paragraph of text
        SignLine,   // a line for a signature on paper
    };
    TKind Kind = TKind::Caption;
    QString Caption;
    QString Column;
    TQuestionKind Editor = TQuestionKind::Text;
    int Width = 0;    // characters shown (fields)
    int MaxTyped = 0; // characters that may be typed, below the column's length
    bool ReadOnly = false;
};
using TQLine = QList<TQItem>;

struct TQSection {
    QString Title;
    QList<TQLine> Lines;
};

class TAssessmentQuestionnaire {
public:
    // The window's caption at the top of the paper ("CLASSIFICATION INTERVIEW").
    QString Title;
    // The printed form's title ("Classification Interview").
    QString PrintTitle;
    QList<TQSection> Sections;
    // The columns the blank form fills in.
    QStringList BlankColumns;
    TQuestionnaireBinder Binder;

    // The default interview and its second (PREA) version.
    static const TAssessmentQuestionnaire &Default();
    static const TAssessmentQuestionnaire &Prea();

    // The control name of an item: dbchk, dbedt, dbdtp, dbmem, btn or dblcb and its column.
    static QString ControlName(const TQItem &Item);
    // The item over a column.
    const TQItem *ItemOf(const QString &Column) const;

private:
    // Makes the binder's bindings from the items.
    void BindItems();
};
