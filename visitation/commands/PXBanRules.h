#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace plat {
class Connection;
}

// How long a ban runs: for good, or until a moment (a day's date is the start
// of that day).
struct TBanTerms {
    bool Permanent = false;
    QDateTime Expires; // not used when Permanent; invalid: no end
};

// The rules of a visitor ban. A ban belongs to the person: every visitor-list
// row (HMVISIT) with his VVORNID, whatever the booking or facility, carries
// STATUS 2 with PERMANENTBAN or EXPIRED, and BannedVisitorHistory holds one
// open row (Cleared NULL) per ban. A ban counts unless it is not permanent and
// its expiry has passed; an expired one counts nowhere and can still be lifted.
//
// Ban and Lift write in one transaction on the jail connection, joining the
// caller's when one is open (a savepoint), so that the caller's own rows and
// its log event commit or roll back with them. Any database error is thrown
// (plat::DbError) after the rollback: nothing is half done.
class TPXBanRules {
public:
    explicit TPXBanRules(plat::Connection &jail);

    // Whether a visitor-list row's ban counts at `now`.
    static bool BanCountsNow(int status, bool permanentBan, const QDateTime &expired, const QDateTime &now);
    // The status the admission tests read: a ban that no longer counts reads as
    // allowed (1), as after its lifting; any other status as it is.
    static int EffectiveStatus(int status, bool permanentBan, const QDateTime &expired, const QDateTime &now);

    // The person's ban that counts now (clock's now), nullopt when none: a
    // permanent one wins, then one without an end, else the latest expiry.
    std::optional<TBanTerms> CurrentBan(const QString &visitorMni) const;
    // Whether any ban of the person counts now.
    bool IsBanned(const QString &visitorMni) const { return CurrentBan(visitorMni).has_value(); }

    // Bans the person on every row (STATUS 2, the terms, DATE today, USERNAME
    // the banning login) and leaves exactly one open history row: the open rows
    // of an earlier ban are closed by the officer now and one row is started.
    // Answers the number of visitor-list rows tagged.
    int Ban(const QString &visitorMni, const TBanTerms &terms, const QString &login, const QString &perNo);
    // New terms for the person's ban on every banned row (STATUS 2), the history
    // left as it is: the same ban, running for another time. A permanent ban
    // keeps the rows' expiry. Answers the rows changed.
    int SetTerms(const QString &visitorMni, const TBanTerms &terms);
    // Lifts the person's ban on every row (STATUS 1 without expiry or permanent
    // ban) and closes every open history row with the reason and the officer.
    // None or several open rows lift all the same. Answers the rows lifted.
    int Lift(const QString &visitorMni, const QString &reason, const QString &perNo);
    // Closes every open history row of the person; answers how many.
    int CloseHistory(const QString &visitorMni, const QString &reason, const QString &perNo);
    // The person's open history rows.
    int OpenHistoryRows(const QString &visitorMni) const;

private:
    plat::Connection &m_jail;
};
