#pragma once

#include <QString>

class TdtmHMIncident;
class TdtmHoldmark;
namespace plat {
class Dataset;
}

// The statement of one person involved in an incident (the incident
// module's qryIncPer, on the incident in work) or in an event (the booking
// module's qryEvnPer): its window's caption, when it may be edited, the
// close button's caption, and the save with its log row. No widgets.
class TPersonStatement {
public:
    enum class TKind { Incident, Event };

    explicit TPersonStatement(TdtmHMIncident &Incident);
    explicit TPersonStatement(TdtmHoldmark &Holdmark);

    TKind Kind() const { return FKind; }
    // The persons dataset whose current row holds the statement.
    plat::Dataset &Persons() const;

    // "STATEMENT FROM [ LAST, FIRST MIDDLE   ON INCIDENT NUMBER [JIN1 ]": the
    // names as stored, blanks and all.
    static QString IncidentCaption(const QString &LName, const QString &FName, const QString &MName, const QString &IncidentNo);
    // "STATEMENT FROM LAST, FIRST MIDDLE . EVENT NUMBER [EVN0001 ]": trimmed.
    static QString EventCaption(const QString &LName, const QString &FName, const QString &MName, const QString &EventNo);
    // The caption over the current person row.
    QString Caption() const;

    bool HasRow() const;
    // The row is being edited or inserted.
    bool Editing() const;
    // An incident's statement is edited only at the incident level "FA" while
    // the incident is not completed; an event's always.
    bool MayChange() const;
    // "&Edit": the row may change and is browsing.
    bool EditEnabled() const { return MayChange() && HasRow() && !Editing(); }
    // "Save && E&xit" while the row is being edited and may change, else "&Close".
    QString CloseCaption() const;
    // "Spell Chec&k": an incident's while it is being edited in a writable
    // editor; an event's whenever the editor holds text.
    bool SpellCheckEnabled(bool EditorWritable, bool EditorHasText) const;
    // What would enable Edit and Spell Check; empty while it is enabled.
    QString EditWhy() const;
    QString SpellCheckWhy(bool EditorWritable, bool EditorHasText) const;

    // The incident's row into edit (the rule asked again); an event's row
    // goes into edit with its first change.
    void Edit();
    // The incident's persons read again, keeping the row, unless one is being inserted.
    void Refresh();
    // A changed statement stored with its log row in one transaction; a row
    // in edit without a change leaves edit, logging nothing. True when a row
    // was stored. A failure stores nothing and leaves the row in edit with
    // the text typed.
    bool Save();

private:
    void WriteLog();

    TKind FKind;
    TdtmHMIncident *FIncident = nullptr;
    TdtmHoldmark *FHoldmark = nullptr;
};
