#pragma once

#include "foundation/utTransLog.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TInmateRecord;
class TdtmHoldmark;
namespace plat {
class Dataset;
}

// The lists of the record window whose rows the child-record commands act
// on. Where a list has a detail kind (ViewDetails), it is its tab's index.
enum class TChildList {
    Cases,
    Events,
    Movements,
    MedicalScreenings,
    Property,
    IssuedProperty,
    Visitors,
    Incidents,
    KeepFrom,
    DeletedKeepFrom,
    OfficerLog,
    Victims,
};

enum class TChildCommand { View, Add, Delete, Other };

// What the enabled rules read: the record's state, the booking user's
// levels ("XX", "LA", "FA"; only "FA" allows) and the list's current row.
struct TChildRecordState {
    bool ViewMode = false;
    bool Released = false;
    // The list has a current row.
    bool HasRow = false;
    // The current case may be shown (a sealed case only with VIEW_SEALED).
    bool CaseViewable = false;
    // The booking may have visits (ALLOWVISIT): no visit restriction is active.
    bool AllowVisit = false;
    // The current visitor is visiting now.
    bool Visiting = false;
    QString Module;         // xsHMAccessLevel
    QString Incidents;      // xsHMINSIDAccessLevel
    QString Transportation; // xsHMTRANSAccessLevel
    QString AddEditCases, DeleteCases, EditReleased;
    QString AddProperty, DeleteProperty, ViewProperty, ReleaseProperty;
    QString AddScreening, DeleteScreening, ViewScreening;
    QString AddVisitors, DeleteVisitors;
    QString AddKeepFrom, DeleteKeepFrom; // ADD_KEEP_FROM, DELETE_KEEPFROM
    // The victims list: VIEW_VICTIM, the juvenile information level, and
    // whether the current victim is a juvenile.
    QString ViewVictim, ViewJuvenile;
    bool CurrentIsJuvenile = false;

    static bool Full(const QString &Level) { return Level == QLatin1String("FA"); }
    // Neither released nor shown for viewing only.
    bool Editable() const { return !ViewMode && !Released; }
};

// The windows a command shows, which the record window's tabs supply. A
// command whose window is missing stays disabled.
struct TChildRecordHost {
    // The detail window of the list's current row (kind: the tab's index),
    // to view or to add; answers its modal result.
    std::function<int(int Kind, bool InAddMode)> ViewDetails;
    // Whether the detail window has a frame for the kind (none: every kind).
    std::function<bool(int Kind)> HasDetails;
    // The issued-property item of the current row; true when it was saved.
    std::function<bool()> EditIssuedProperty;
    // The window that issues property to the booking in view.
    std::function<void()> AddIssuedProperty;
    // A deleted keep-from entry, read-only.
    std::function<void(const QString &UniqueKey)> ViewDeletedKeepFrom;
    // An entry of the keep-from list, changed only when not ViewOnly.
    std::function<void(const QString &UniqueKey, bool ViewOnly)> ViewKeepFrom;
    // The "Working..." display over the window until the answered token goes.
    std::function<std::shared_ptr<void>()> ShowBusy;
    // The officer-log entry of that number.
    std::function<void(const QString &JailLogNo)> ViewOfficerLog;
    // The incident list of the Incidents tab, which the tab owns.
    plat::Dataset *IncidentList = nullptr;
};

class TChildRecordActions;

// One step of a command, in the order a row lists them. A step that answers
// false ends the command there.
struct TChildStep {
    enum Kind {
        // The transaction-log row: the booking in view's BOOKNO and VORNID,
        // Key3 the named column of the list's current row (empty without a
        // row or a column). Written on its own: a later No or refusal keeps it.
        Log,
        // The list read again, keeping its row.
        Refresh,
        // The row's confirmation, Yes/No; No ends the command.
        Confirm,
        // A call of the booking module (or of the runner).
        Operation,
        // The detail window of the list's kind, to view (Add false) or to add.
        Details,
        // One of the host's other windows (the command names it).
        Window,
    };
    Kind What = Log;
    TqvTransEventType Event = etView;
    const char *Table = nullptr;
    const char *Note = nullptr;
    const char *Key3 = nullptr;
    bool Add = false;
    std::function<bool(TChildRecordActions &)> Run;

    static TChildStep LogRow(TqvTransEventType Event, const char *Table, const char *Note, const char *Key3 = nullptr)
    {
        TChildStep s;
        s.Event = Event;
        s.Table = Table;
        s.Note = Note;
        s.Key3 = Key3;
        return s;
    }
    static TChildStep RefreshList() { return Of(Refresh); }
    static TChildStep Ask() { return Of(Confirm); }
    static TChildStep Call(std::function<bool(TChildRecordActions &)> Run) { return Of(Operation, std::move(Run)); }
    static TChildStep Detail(bool Add)
    {
        TChildStep s = Of(Details);
        s.Add = Add;
        return s;
    }
    static TChildStep Show(std::function<bool(TChildRecordActions &)> Run) { return Of(Window, std::move(Run)); }

private:
    static TChildStep Of(Kind What, std::function<bool(TChildRecordActions &)> Run = {})
    {
        TChildStep s;
        s.What = What;
        s.Run = std::move(Run);
        return s;
    }
};

// One command of the family: its action's name and caption, the list and
// kind of command, when it is enabled, the question the officer sees
// before anything is deleted (asked by the Confirm step or by the booking
// module's operation), and its steps.
struct TChildRecordAction {
    const char *Name;
    TChildList List;
    TChildCommand Command;
    const char *Caption;
    std::function<bool(const TChildRecordState &)> Enabled;
    const char *Confirmation;
    QList<TChildStep> Steps;
    // The host's windows the command needs (none: only the detail window
    // where a step shows it); without one it stays disabled.
    std::function<bool(const TChildRecordHost &)> NeedsHost;
};

// The child-record commands of the record window as one table, and the
// runner of its rows over the booking in view: the tabs bind their actions,
// buttons and double clicks to it.
class TChildRecordActions {
public:
    TChildRecordActions(TInmateRecord &Record, TChildRecordHost Host);

    // Every command of the family, grouped by list, views first.
    static const QList<TChildRecordAction> &Table();
    // The row of that action name, or none.
    static const TChildRecordAction *Find(const QString &Name);
    // The rows of a list, in the table's order.
    static QList<const TChildRecordAction *> RowsOf(TChildList List);
    // The detail kind of a list (its tab's index), -1 when it has none.
    static int DetailKind(TChildList List);

    // The state the rules of that list read now.
    TChildRecordState State(TChildList List) const;
    // The row's rule over the state, and the windows it needs are there.
    bool Enabled(const TChildRecordAction &Row) const;
    // While the row is disabled: the first thing that, changed alone, would
    // enable it, said to the officer (the booking shown for viewing only, a
    // released booking, an empty list, visits not allowed, a visitor
    // visiting, a right of the login); empty when enabled or none alone would.
    QString Why(const TChildRecordAction &Row) const;
    // Runs the row's steps when it is enabled (asked again here: a key, a
    // double click or code are held to it as the button is); false when it
    // was not enabled or a step ended it.
    bool Run(const TChildRecordAction &Row);

    // The dataset the list shows (none for a list the host has not given).
    plat::Dataset *ListOf(TChildList List) const;
    TdtmHoldmark &Module() const;
    TInmateRecord &Record() const { return m_record; }
    const TChildRecordHost &Host() const { return m_host; }

    // --- operations of the table's rows
    // The event in hand deleted as its kind asks: a copy loses this inmate's
    // person rows of the event it copies and itself; a primary event, after
    // its question, every copy, its incidents and all person rows. Needs
    // HMDELETEEVENTS "FA" of the signed-in login. All of it in one
    // transaction; the list is read again in every case.
    void DeleteEvent();
    // The returned mark of the current issued-property row turned over: a
    // return is stamped with the time and the signed-in officer's personnel
    // number, taking it back clears both.
    void ChangeReturnedStatus();
    // The current issued-property row deleted (the question was asked).
    void DeleteIssuedProperty();
    // The incident of the current row of the incident list, in the incident window.
    void ViewIncident();
    // The person picked from the index becomes a visitor of the inmate, with
    // the desk's checks; the list is read again, keeping its row.
    void AddVisitor();
    // The current visitor deleted (the question was asked), its log row in
    // the same transaction; the module refuses, and says so, a visitor who
    // checked in meanwhile, and then nothing is written. True when deleted.
    bool DeleteVisitor();

    static const QString NoRecordsToView;

private:
    bool RunStep(const TChildRecordAction &Row, const TChildStep &Step);
    QString Key3Of(TChildList List, const char *Column) const;

    TInmateRecord &m_record;
    TChildRecordHost m_host;
};
