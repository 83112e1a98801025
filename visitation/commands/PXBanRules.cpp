/*
 * Reads and writes a person's visitor ban in two tables: the HMVISIT rows found by VVORNID and the
 * history rows in BannedVisitorHistory. The test for a ban that counts exists twice, in
 * BanCountsNow for values already loaded and in the SQL of CurrentBan, so both must change
 * together. Ban and Lift update HMVISIT first and then go through CloseHistory inside one
 * transaction, while SetTerms touches HMVISIT alone.
 */
#include "visitation/commands/PXBanRules.h"

#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// A null that still carries the QDateTime type, bound where a ban has no end.
QVariant nullDateTime() { return QVariant(QMetaType::fromType<QDateTime>()); }

} // namespace

// Only a reference is kept, so the connection must outlive this object.
TPXBanRules::TPXBanRules(plat::Connection &jail) : m_jail(jail) {}

bool TPXBanRules::BanCountsNow(int status, bool permanentBan, const QDateTime &expired, const QDateTime &now)
{
    // The expiry moment itself still counts: a ban expiring at 10:00 holds at exactly 10:00 and is
    // over a millisecond later.
    if (status != 2) return false;
    // A ban without an end counts: only a ban whose expiry has passed does not.
    return permanentBan || !expired.isValid() || expired >= now;
}

int TPXBanRules::EffectiveStatus(int status, bool permanentBan, const QDateTime &expired, const QDateTime &now)
{
    // Nothing is written here: a dated ban that ended yesterday reads as 1 while its row keeps
    // STATUS 2.
    if (status == 2 && !BanCountsNow(status, permanentBan, expired, now)) return 1;
    return status;
}

std::optional<TBanTerms> TPXBanRules::CurrentBan(const QString &visitorMni) const
{
    const QDateTime now = plat::Clock::current().now();
    // The WHERE clause drops expired bans, so the loop below ranks only rows that count.
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT PERMANENTBAN, EXPIRED FROM HMVISIT WHERE VVORNID = :VVORNID AND STATUS = 2 "
                                             "AND (PERMANENTBAN <> 0 OR EXPIRED IS NULL OR EXPIRED >= :NOW)"),
                              {{QStringLiteral("VVORNID"), visitorMni}, {QStringLiteral("NOW"), now}});
    std::optional<TBanTerms> ban;
    while (q.next()) {
        TBanTerms row;
        row.Permanent = q.value(0).toInt() != 0;
        // A permanent row may still hold an old date in EXPIRED, so Expires stays invalid for it.
        if (!row.Permanent) row.Expires = q.value(1).toDateTime();
        // Permanent, then without an end, then the latest expiry.
        auto rank = [](const TBanTerms &t) { return t.Permanent ? 2 : !t.Expires.isValid() ? 1 : 0; };
        // With rows expiring 1 May, without end, and 1 June, the first is taken, the endless one
        // replaces it (rank 1 over 0), and 1 June cannot win it back. Dates are compared only when
        // both ranks are 0.
        if (!ban || rank(row) > rank(*ban) || (rank(row) == 0 && rank(*ban) == 0 && row.Expires > ban->Expires)) ban = row;
    }
    return ban;
}

int TPXBanRules::Ban(const QString &visitorMni, const TBanTerms &terms, const QString &login, const QString &perNo)
{
    const QDateTime now = plat::Clock::current().now();
    plat::Transaction transaction(m_jail);
    // A permanent ban keeps the expiry the rows had; a dated one clears the permanent mark.
    QSqlQuery tag = terms.Permanent
                        ? m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, DATE = :TODAY, PERMANENTBAN = 1, USERNAME = :LOGIN "
                                                     "WHERE VVORNID = :VVORNID"),
                                      {{QStringLiteral("TODAY"), QDateTime(now.date(), QTime(0, 0))},
                                       {QStringLiteral("LOGIN"), login},
                                       {QStringLiteral("VVORNID"), visitorMni}})
                        : m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, EXPIRED = :EXPIRED, DATE = :TODAY, PERMANENTBAN = 0, "
                                                     "USERNAME = :LOGIN WHERE VVORNID = :VVORNID"),
                                      {{QStringLiteral("EXPIRED"), terms.Expires.isValid() ? QVariant(terms.Expires) : nullDateTime()},
                                       {QStringLiteral("TODAY"), QDateTime(now.date(), QTime(0, 0))},
                                       {QStringLiteral("LOGIN"), login},
                                       {QStringLiteral("VVORNID"), visitorMni}});
    // The UPDATE does not test STATUS, so rows already banned are tagged again. With no rows this
    // is 0, yet a history row is still started.
    const int tagged = tag.numRowsAffected();
    // Must run before the INSERT: it closes every row whose Cleared is NULL and would close the
    // new one too.
    CloseHistory(visitorMni, QString(), perNo);
    m_jail.exec(QStringLiteral("INSERT INTO BannedVisitorHistory (UniqueKey, VisitorMni, Started, StartedBy, Cleared, ClearedBy, "
                               "ClearedReason) VALUES (:uniqueKey, :visitorMni, :started, :startedBy, NULL, NULL, NULL)"),
                {{QStringLiteral("uniqueKey"), GetUniqueID()},
                 {QStringLiteral("visitorMni"), visitorMni},
                 {QStringLiteral("started"), now},
                 {QStringLiteral("startedBy"), perNo}});
    transaction.commit();
    return tagged;
}

int TPXBanRules::SetTerms(const QString &visitorMni, const TBanTerms &terms)
{
    // The STATUS test keeps terms off rows that are not banned. An expired ban still has STATUS 2,
    // so moving its expiry from 1 May to 1 June on 10 May makes it count again.
    QSqlQuery set = terms.Permanent
                        ? m_jail.exec(QStringLiteral("UPDATE HMVISIT SET PERMANENTBAN = 1 WHERE VVORNID = :VVORNID AND STATUS = 2"),
                                      {{QStringLiteral("VVORNID"), visitorMni}})
                        : m_jail.exec(QStringLiteral("UPDATE HMVISIT SET PERMANENTBAN = 0, EXPIRED = :EXPIRED WHERE VVORNID = :VVORNID AND STATUS = 2"),
                                      {{QStringLiteral("EXPIRED"), terms.Expires.isValid() ? QVariant(terms.Expires) : nullDateTime()},
                                       {QStringLiteral("VVORNID"), visitorMni}});
    return set.numRowsAffected();
}

int TPXBanRules::Lift(const QString &visitorMni, const QString &reason, const QString &perNo)
{
    plat::Transaction transaction(m_jail);
    // Clearing EXPIRED also removes a date that a permanent ban had left in place.
    QSqlQuery lift = m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 1, EXPIRED = NULL, PERMANENTBAN = 0 WHERE VVORNID = :VVORNID"),
                                 {{QStringLiteral("VVORNID"), visitorMni}});
    const int lifted = lift.numRowsAffected();
    CloseHistory(visitorMni, reason, perNo);
    transaction.commit();
    return lifted;
}

int TPXBanRules::CloseHistory(const QString &visitorMni, const QString &reason, const QString &perNo)
{
    // The test on Cleared protects the officer and reason of bans closed earlier, so a repeated
    // call changes nothing and answers 0. An empty reason is stored as NULL.
    QSqlQuery close = m_jail.exec(QStringLiteral("UPDATE BannedVisitorHistory SET Cleared = :cleared, ClearedBy = :clearedBy, "
                                                 "ClearedReason = :clearedReason WHERE VisitorMni = :visitorMni AND Cleared IS NULL"),
                                  {{QStringLiteral("cleared"), plat::Clock::current().now()},
                                   {QStringLiteral("clearedBy"), perNo},
                                   {QStringLiteral("clearedReason"), reason.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(reason)},
                                   {QStringLiteral("visitorMni"), visitorMni}});
    return close.numRowsAffected();
}

int TPXBanRules::OpenHistoryRows(const QString &visitorMni) const
{
    // COUNT gives a row even without matches, so a person with no history answers 0.
    return m_jail
        .scalar(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :visitorMni AND Cleared IS NULL"),
                {{QStringLiteral("visitorMni"), visitorMni}})
        .toInt();
}
