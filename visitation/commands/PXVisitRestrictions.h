#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class TdtmVisit;
namespace plat {
class Connection;
class Dataset;
}

// What the restriction dialog edits: the last day of the restriction (null:
// indefinite) and the reason.
struct TVisitRestrictionEntry {
    QDate ExpireDate;
    QString Comment;
};

// The restriction dialog as the routines reach it without widgets: shown on
// the entry's values; nullopt when the officer cancelled.
struct TVisitRestrictionDialogs {
    std::function<std::optional<TVisitRestrictionEntry>(const TVisitRestrictionEntry &entry)> EditRestriction;
};

// The dialog's close check: an expire date must fall after today; a null date
// (indefinite) is accepted. Empty when the date may be saved.
QString VisitRestrictionExpiryRefusal(const QDate &expireDate, const QDate &today);

// Work done inside a restriction's transaction with the key of the row
// written (empty when there was none). False refuses: nothing is written.
using TRestrictionWork = std::function<bool(const QString &restrictionKey)>;

// An inmate's visitation restrictions: rows of HMVisitRestrictionLog kept in
// step with the booking's ALLOWVISIT. The restriction row and the inmate row
// are written in one transaction on the jail connection (the inmate row through
// its dataset, so under its record lock), together with the caller's work; a
// failure is shown and leaves both as they were. A booking has at most one
// active row (Status 0): the database refuses a second one as well.
//
// `log` is the restriction log of the booking in front (the booking module's
// qryHMVisitRestrictionLog); it is read again after each write, on the row written.
class TVisitRestrictions {
public:
    TVisitRestrictions(plat::Connection &jail, plat::Dataset &log, TVisitRestrictionDialogs dialogs);

    // A new active restriction of the inmate row's booking, entered now by the
    // employee number given: refused while one is active, else the dialog;
    // on Save the row is written and ALLOWVISIT turned off. 1 when added.
    int AddVisitRestriction(plat::Dataset &InmateDataSet, const QString &EnteredByPerNo, const TRestrictionWork &alsoWrite = {});
    // The dialog on the log's current row, when it is active (a cancelled row
    // is never rewritten). 1 when saved.
    int EditVisitRestriction(const TRestrictionWork &alsoWrite = {});
    // After the question, the booking's active restriction is cancelled (now,
    // by the employee number given) and ALLOWVISIT turned on. True when done.
    bool CancelVisitRestriction(plat::Dataset &InmateDataSet, const QString &CancelByPerNo, const TRestrictionWork &alsoWrite = {});

    // The key of the booking's active restriction; empty when none.
    QString ActiveRestrictionKey(const QString &bookNo);

private:
    // One transaction: `writes`, then ALLOWVISIT of the inmate row set to
    // `allowVisit` through its dataset. The row is put back as the database
    // has it when anything fails; the error goes on.
    bool CommitWithInmateFlag(plat::Dataset &inmate, bool allowVisit, const std::function<bool()> &writes);
    // Reads the log again (on the booking given, when one is) and stands on the row written.
    void ShowLogAgain(const QString &key, const QString &bookNo = {});

    plat::Connection &m_jail;
    plat::Dataset &m_log;
    TVisitRestrictionDialogs m_dialogs;
};

// The desk's restriction commands on the inmate in front (tblHoldmark) and the
// restriction log tab: each writes its transaction-log row (keys BOOKNO, VORNID
// and the restriction's UniqueKey) in the same transaction as the change.
class TPXRestrictionCommands {
public:
    TPXRestrictionCommands(TdtmVisit &visit, plat::Dataset &log, TVisitRestrictionDialogs dialogs);

    // Refused while a visitor of the booking is visiting, also when one was
    // checked in while the dialog was open.
    bool AddRestriction();
    bool CancelRestriction();
    bool EditRestriction();

private:
    bool SiteTakesWrites() const;
    TRestrictionWork Logged(const QString &note, int event) const;

    TdtmVisit &m_visit;
    TVisitRestrictions m_restrictions;
};
