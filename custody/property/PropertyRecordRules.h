#pragma once

#include "custody/property/PropertyItemCommon.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/utWindowLeave.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TdtmHoldmark;
namespace plat {
class Connection;
}

// What the property record frame's commands are enabled by: the booking
// module's rights and modes, the record and its items, and what the frame
// shows. Only "FA" grants a right.
struct TPropertyFrameState {
    bool ViewMode = false;    // the record window shows the booking for viewing only
    bool IsRelease = false;   // the booking is a released one
    QString HMAccessLevel, AddProperty, DeleteProperty, EditReleasedInmate;
    bool GroupReleased = false;
    bool Editing = false; // the record is being edited or inserted
    bool HasItems = false;
    int SelectedCount = 0;
    bool LocationFilled = false, OfficerNameFilled = false, OfficerNoFilled = false;
    bool CommentsPageShown = false;
    // The release commands: the right, what the chosen rows hold (one may be
    // released; one is released), the "Release All Items" box and whether
    // the return date, time and officer are typed.
    QString ReleaseProperty;
    bool ChosenReleasable = false, ChosenReleased = false;
    bool ReleaseAllTicked = false;
    bool ReturnFilled = false;
};

// Record locks on the items of one property record of the booking in hand,
// for the span of a command: a row another workstation holds ends the
// command with EQvDBLockError before anything is written (the rows this
// lock took are free again); otherwise all are freed when it goes.
class TGroupItemsLock {
public:
    TGroupItemsLock(TdtmHoldmark &Holdmark, const QString &GroupNumber);
    ~TGroupItemsLock();
    TGroupItemsLock(const TGroupItemsLock &) = delete;
    TGroupItemsLock &operator=(const TGroupItemsLock &) = delete;

private:
    plat::Connection *FConnection;
    TQvColumnValues FWhere;
};

// A property location picked for the record: its key, code and description;
// an empty pick (key 0, no texts) clears the record's location.
struct TPickedLocation {
    int Key = 0;
    QString Code;
    QString Description;
    bool IsEmpty() const { return Key == 0 && Description.isEmpty(); }
};

// The rules of the property record frame, on the booking module's property
// record (qryProperty, positioned on the record) and its items
// (qryPropItems): no widgets, so they are tested without a screen.
class TPropertyRecordRules : public QObject {
    Q_OBJECT
public:
    explicit TPropertyRecordRules(TdtmHoldmark &Holdmark, QObject *owner = nullptr);

    // --- enabling (docs/property.md)
    static bool EditEnabled(const TPropertyFrameState &s);
    static bool SaveSoFarEnabled(const TPropertyFrameState &s) { return s.Editing; }
    static bool SaveAndExitEnabled(const TPropertyFrameState &s);
    static bool AddItemsEnabled(const TPropertyFrameState &s);
    // While "Add Items" is disabled: what would enable it (empty: nothing to say).
    static QString AddItemsWhy(const TPropertyFrameState &s);
    static bool DeleteItemsEnabled(const TPropertyFrameState &s);
    // "&View Item" opens the item for editing only for whoever may add items
    // to the record (a current booking, not view-only, the record not
    // released); anybody else views it.
    static bool ItemsEditable(const TPropertyFrameState &s);
    static bool ViewItemEnabled(const TPropertyFrameState &s) { return s.HasItems && s.SelectedCount <= 1; }
    static bool SpellCheckEnabled(const TPropertyFrameState &s) { return s.Editing && s.CommentsPageShown; }
    // What would enable the others; empty while it is enabled.
    static QString EditWhy(const TPropertyFrameState &s);
    static QString SaveSoFarWhy(const TPropertyFrameState &s);
    static QString SaveAndExitWhy(const TPropertyFrameState &s);
    static QString DeleteItemsWhy(const TPropertyFrameState &s);
    static QString ViewItemWhy(const TPropertyFrameState &s);
    static QString SpellCheckWhy(const TPropertyFrameState &s);
    // "&Cancel" while the record is being edited, else "&Close".
    static QString CancelCaption(const TPropertyFrameState &s);
    // The module's rights and modes, and the record's state, in a frame state.
    TPropertyFrameState ModuleState() const;

    // --- the record
    QString GroupNumber() const;
    bool GroupReleased() const;
    // A new record takes the location marked as the default; then the
    // module's current location is the record's.
    void InitializeGroup();
    // The module's current location key, description and code from the record.
    void TakeActualLocation();
    // The record as the item dialogs receive it; the inmate's name when asked.
    TPropertyGroup FillPropertyGroup(bool withInmateName) const;

    // "&Save So Far": posts the record while it is being edited; an empty
    // location or receiving officer is told and nothing is posted. True when
    // the record is no longer being edited.
    bool SaveProperty();
    // The messages of the values a record being edited lacks to be saved
    // (its location, its receiving officer).
    QStringList MissingValues() const;
    // The record as the officer leaves the window: its changes, the values
    // they lack, whether they may be saved.
    TLeaveFacts LeaveFacts() const;
    // "&Cancel": a record being edited is cancelled and the cancel logged.
    void CancelRecord();

    // A location picked in the location box. The record's items are locked
    // for the step (a row another workstation holds ends it with
    // EQvDBLockError; nothing is written and no lock is left). With items and
    // another location the officer is asked; on Yes the record takes the
    // location and every item loses its container, logged, in one
    // transaction; on No nothing changes. Answers whether the items changed.
    bool ChangeLocation(const TPickedLocation &picked);
    // "Property Location Changed" question.
    static const QString kChangeLocationQuestion;

    // The officer (name and personnel number) of the receiving or returning box.
    void SetOfficer(bool receiving, const QString &name, const QString &perNo);

    // The items the confirmation lists: their lines, by item key.
    QStringList ItemLines(const QStringList &itemKeys) const;
    // Deletes the items with their pictures and writes a delete row for each,
    // all in one transaction: one failure deletes none.
    void DeleteItems(const QStringList &itemKeys);
    // The items again, for the record (after a save in the item window).
    void ReloadItems();

    // The log rows of the frame's commands.
    void LogViewItem(const QString &itemNo);
    void LogPrint();

private:
    TdtmHoldmark &FHoldmark;
};
