#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class TdtmHoldmark;

// What the event frame's commands are enabled by: the booking and incident
// levels of the booking user and the record's modes. Only "FA" grants.
struct TEventFrameState {
    QString HMAccessLevel, INSIDAccessLevel;
    bool IsRelease = false; // a released booking
    bool ViewMode = false;  // the record window shows the booking for viewing only
};

// The texts the event's minimal information is read from, as the frame shows them.
struct TEventMinimalInfo {
    QString OccurFromDate, ReportOfficerNo, ReportOfficerName, Location, OldLocation;
};

// The rules of the event record frame, on the booking module's event in hand
// (qryEvent, positioned on it) and its persons (qryEvnPer): no widgets, so
// they are tested without a screen.
class TEventRecordRules : public QObject {
    Q_OBJECT
public:
    explicit TEventRecordRules(TdtmHoldmark &Holdmark, QObject *owner = nullptr);

    // Full editing: both levels "FA", a current booking, not view only.
    static bool FullEditing(const TEventFrameState &s);
    // While the editing commands are disabled: why.
    static QString FullEditingWhy(const TEventFrameState &s);
    // What opens the event for writing: the rights, then "Edit Record"; empty while it is open.
    static QString EditingWhy(const TEventFrameState &s, bool EditUnlocked);
    static QString EditFirstWhy() { return QStringLiteral("Click \"Edit Record\" first."); }
    TEventFrameState ModuleState() const;
    // The occurrence date, the reporting officer's number and name and a
    // location (the list's, else the old typed one) are filled.
    static bool HasMinimalInfo(const TEventMinimalInfo &Info);
    static const QString kNotAllInfo;
    // The captions of what is missing, in the frame's order.
    static QStringList MissingInfo(const TEventMinimalInfo &Info);
    // "Not all info has been entered." followed by what is missing.
    static QString NotAllInfoText(const TEventMinimalInfo &Info);

    // An incident report of the booking names this event.
    bool IncidentForThisEvent() const;
    // The event (and a person row being edited) posted, each with its log
    // row ("Save So Far", "Save and Exit"), in one transaction; nothing
    // pending: nothing written.
    void Save(const QString &Note);
    // Pending changes of the event and its persons dropped.
    void Cancel();
    // A row of the booking's log (Key1 and Key2 the booking's number and person).
    void Log(const QString &Note, const QString &Table, int Event, const QString &Key3 = {});
    // The current person's id, empty without one.
    QString CurrentPersonId() const;

    // "&Delete": refused without HMDELETEEVENTS "FA" (told, nothing logged);
    // else the booking module asks, then deletes the person, and his row in
    // the event's incident, his copy of the event (the first of each) and the
    // log row go with it in one transaction, in which the right is asked
    // again. True when the person was deleted.
    bool DeletePerson();
    static const QString kNoDeleteRight;

    // The person rows that are the event's own inmate (their UNIQUEKEYs), read
    // once for the persons list as it stands.
    QSet<QString> OwnerRows() const;

    // A reporting officer or supervisor chosen from the list: his number
    // with him; an empty name clears the number.
    void SetOfficer(bool Supervisor, const QString &Name, const QString &PerNo);
    // A location chosen from the list clears the old typed one.
    void LocationChosen(const QString &LocationKey);

private:
    TdtmHoldmark &FHoldmark;
};
