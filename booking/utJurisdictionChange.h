#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class TdtmHoldmark;
class TdtmJurisdictionHistory;
class TQvMSQuery;
namespace plat {
class Dataset;
class DataSource;
} // namespace plat

// The rules of the jurisdiction window over the booking in hand: who may
// change the billed agency, the change itself, the deletion of a period and
// the clearing of the jurisdiction. Every change of the booking row and its
// periods runs in one transaction on the booking module's JAIL connection,
// together with its log row.
class TJurisdictionChange : public QObject {
    Q_OBJECT
public:
    TJurisdictionChange(TdtmHoldmark &holdmark, TdtmJurisdictionHistory &periods, QObject *owner = nullptr);

    // The agencies (Org, Org_Abbrev, UniqueKey) by name.
    TQvMSQuery *qryCfgAgncy_Select = nullptr;
    plat::DataSource *dsCfgAgncy = nullptr;

    // Reads the signed-in user's "EditJurRecords" level into the booking
    // module, remembers the billed code and opens the agencies and the periods.
    void Open();
    QString OldJurisdictionCode;

    // Not view-only, "EditJurRecords" and the booking level both "FA", and for
    // a released booking "EditReleasedInmate" "FA" too.
    bool FullAccess() const;
    bool HasPeriods() const;
    bool OtherCounty() const;
    // What would give full access; empty while the user has it.
    QString FullAccessWhy() const;

    enum class TResult { Unchanged, Refused, Saved, Failed };
    // Bills the agency from Effective on: the booking row takes its code and
    // name, the open periods end at Effective and a new one starts there, and
    // the log row "Save (Change Jurisdiction)" is written, all or nothing. The
    // agency already billed writes nothing; an effective date outside the
    // booking's stay is refused with its message. Errors are shown.
    TResult Save(const QString &OrgAbbrev, const QString &Org, const QDateTime &Effective, const QString &Comments);
    // Drops pending edits of the booking row and logs the cancel.
    void Cancel();
    // The current period deleted after its question; the only one also clears
    // the booking's jurisdiction. False after a No or a shown error.
    bool DeleteRecord();
    // The booking no longer billed: code, name and the flag cleared and the
    // open period ended (at the release of a released booking), all or
    // nothing. False after a shown error.
    bool ClearJurisdiction();

    // The refusal for a period from Start to End (either may be invalid) in
    // the booking's stay; empty when it lies within.
    QString DateRefusal(const QDate &Start, const QDate &End = {}) const;

    // --- the periods edited in the grid
    // The grid takes edits of the current period until it is saved or left.
    bool GridEditing() const { return FGridEditing; }
    // Opens the current period for editing and logs it. False when there is
    // nothing to edit, or no right.
    bool EditRecord();
    // A new period in the grid, after its question; false on Cancel.
    bool InsertRecord();
    // Writes the period being edited: refused outside the booking's stay (the
    // edit is dropped), asked to confirm, then posted with its agency's name;
    // a period billed now is copied to the booking; logged. All or nothing.
    // True when the grid may leave the row (written, refused, or nothing to
    // write); false when the officer kept the edit or the write failed.
    bool SaveChanges();
    // The period billed at Now: without an end, or with Now from its start to
    // its end, both included.
    static bool IsCurrent(const QVariant &StartDate, const QVariant &StartTime, const QVariant &EndDate, const QVariant &EndTime,
                          const QDateTime &Now);

signals:
    void GridEditingChanged(bool editing);

private:
    void SetGridEditing(bool on);
    // The period's checks before it is written; throws AbortError to stop.
    void PeriodBeforePost(plat::Dataset &period);
    bool FGridEditing = false;
    // The last post was refused for its dates.
    bool FRefused = false;

    plat::Dataset &Booking() const;
    void ShowError(const QString &handler);
    TdtmHoldmark &FHoldmark;
    TdtmJurisdictionHistory &FPeriods;
};
