// Keep-from lists of the demo site. Entries are written as the booking
// screens write them: a person added from the person index gets a row on
// the inmate's list (with his booking, cell and facility when he is in jail)
// and one on his own list naming the inmate (no booking number), and his
// booking is marked KPFROM; another inmate chosen from the list of inmates
// gets the one row on the inmate's list.
//
// Apart from the one case made on purpose, no entry names a visitor of the
// list's owner: the desk refuses those visitors, and the demo's visits must
// not run into refusals by chance.

#include "database/mksite/DemoKeepFrom.h"

#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

namespace parlane {

namespace {

struct Party {
    QString vornid, last, first, middle;
    QString bookNo, facility, cellNo; // empty when not in jail
    QDate booked;
};

QVariant text(const QString &s, int width)
{
    if (s.isEmpty()) return QVariant(QMetaType::fromType<QString>());
    return QVariant(s.left(width));
}

QList<Party> readInmates(plat::Session &s)
{
    QList<Party> out;
    QSqlQuery q = s.exec(QStringLiteral("SELECT VORNID, LNAME, FNAME, MNAME, BOOKNO, FACILITY, CELLNO, BOOKDATE, FACICODE "
                                        "FROM HOLDMARK ORDER BY FACICODE, BOOKNO"));
    while (q.next())
        out << Party{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                     plat::Values::fromDb(q.value(7), plat::DataType::DateTime).toDateTime().date()};
    return out;
}

// Persons of the index who were never booked and visit nobody.
QList<Party> readOutsiders(plat::Session &s)
{
    QSet<QString> known;
    QSqlQuery k = s.exec(QStringLiteral("SELECT VORNID FROM HOLDMARK UNION SELECT VORNID FROM HMHISTO "
                                        "UNION SELECT VVORNID FROM HMVISIT"));
    while (k.next()) known.insert(k.value(0).toString().toUpper());
    QList<Party> out;
    QSqlQuery q = s.exec(QStringLiteral("SELECT VORNID, LNAME, FNAME, MNAME FROM MNI ORDER BY VORNID"));
    while (q.next())
        if (!known.contains(q.value(0).toString().toUpper()))
            out << Party{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return out;
}

class KeepFromWriter {
public:
    KeepFromWriter(plat::Session &s, QStringList types, QStringList officers)
        : m_s(s), m_types(std::move(types)), m_officers(std::move(officers))
    {
    }

    // One row of owner's list naming other, written during owner's booking ownBookNo.
    void row(const Party &owner, const QString &ownBookNo, const Party &other, bool withOtherBooking, const QDateTime &added,
             const QString &officer, const QString &type, const QString &comment)
    {
        m_s.exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, MNAME, FACILITY, CELLNO, "
                                "KPFROM_COMMENTS, VIC_UPDATE, KeepFromType, AddedByPerno, AddedOn, UNIQUEKEY) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                 {text(ownBookNo, 15), owner.vornid, withOtherBooking ? text(other.bookNo, 15) : text(QString(), 15),
                  other.vornid, text(other.last, 30), text(other.first, 30), text(other.middle, 30),
                  text(other.facility, 45), text(other.cellNo, 45), text(comment, 4000), type, officer, added, GetUniqueID()});
        ++m_rows;
    }
    // As the person index path adds `other` to the list of `inmate`.
    void fromIndex(const Party &inmate, const QString &bookNo, const Party &other, const QDateTime &added, int n,
                   const QString &comment)
    {
        const QString officer = m_officers.at(n % m_officers.size());
        const QString type = m_types.at(n % m_types.size());
        row(inmate, bookNo, other, true, added, officer, type, comment);
        Party self = inmate;
        self.bookNo = bookNo;
        row(other, other.bookNo, self, false, added, officer, type, QString());
        if (!other.bookNo.isEmpty())
            m_s.exec(QStringLiteral("UPDATE HOLDMARK SET KPFROM = 1 WHERE BOOKNO = ?"), {other.bookNo});
    }
    // As the list of inmates path adds the inmate `other` to the list of `inmate`.
    void fromInmateList(const Party &inmate, const Party &other, const QDateTime &added, int n, const QString &comment)
    {
        row(inmate, inmate.bookNo, other, true, added, m_officers.at(n % m_officers.size()), m_types.at(n % m_types.size()), comment);
    }
    int rows() const { return m_rows; }

private:
    plat::Session &m_s;
    QStringList m_types, m_officers;
    int m_rows = 0;
};

} // namespace

void demoKeepFrom(OpenSite &site)
{
    plat::Session &s = *site.session;
    Dice dice(20240921);
    const QDateTime now = plat::Clock::current().now();
    const QDate today = now.date();

    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM CfgKeepFromTypes"));
        if (q.next() && q.value(0).toInt() == 0) {
            for (const char *type : {"Gang rivalry", "Co-defendant", "Assaulted each other", "Witness against", "Protective custody"})
                s.exec(QStringLiteral("INSERT INTO CfgKeepFromTypes (Description, ENTRYDATE, ENTRYTIME, UniqueKey) VALUES (?, ?, ?, ?)"),
                       {QLatin1String(type), QDateTime(today, QTime(0, 0)), QDateTime(plat::Values::timeOnlyDay(), now.time()),
                        GetUniqueID()});
        }
    }
    QStringList types;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT UniqueKey FROM CfgKeepFromTypes ORDER BY Description"));
        while (q.next()) types << q.value(0).toString();
    }
    QStringList officers;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT PerNo FROM Users WHERE PerNo IS NOT NULL ORDER BY UserName"));
        while (q.next()) officers << q.value(0).toString();
    }
    const QList<Party> inmates = readInmates(s);
    const QList<Party> outsiders = readOutsiders(s);
    if (inmates.size() < 40 || outsiders.size() < 10 || officers.isEmpty() || types.isEmpty())
        throw SiteError(QStringLiteral("The demo keep-from lists need the demo inmates, visitors and logins."));

    KeepFromWriter write(s, types, officers);
    auto addedDuring = [&](const Party &p) {
        const int days = std::max<int>(0, int(p.booked.daysTo(today)));
        return QDateTime(today.addDays(-dice.below(days + 1)), QTime(8 + dice.below(10), dice.below(60)));
    };

    // Inmates kept apart from other inmates, in both ways of adding.
    QSet<QString> paired;
    int n = 0;
    for (int tries = 0; n < 10 && tries < 200; ++tries) {
        const Party &a = inmates.at(dice.below(int(inmates.size())));
        const Party &b = inmates.at(dice.below(int(inmates.size())));
        if (a.vornid == b.vornid || paired.contains(a.vornid + b.vornid) || paired.contains(b.vornid + a.vornid)) continue;
        paired.insert(a.vornid + b.vornid);
        const Party &later = a.booked >= b.booked ? a : b;
        const QDateTime added = addedDuring(later);
        const QString comment = dice.pick(QList<QString>{QStringLiteral("Fight in the dayroom."), QStringLiteral("Threats reported by staff."),
                                                         QStringLiteral("Co-defendants: keep apart until trial."), QString()});
        if (n % 2 == 0) write.fromIndex(a, a.bookNo, b, added, n, comment);
        else write.fromInmateList(a, b, added, n, comment);
        ++n;
    }

    // Persons who are not in jail, added from the person index.
    for (int i = 0; i < 3; ++i) {
        const Party &inmate = inmates.at(dice.below(int(inmates.size())));
        write.fromIndex(inmate, inmate.bookNo, outsiders.at(i), addedDuring(inmate), n++, QStringLiteral("Named in a protection order."));
    }

    // An entry written during an earlier stay still counts in the current one.
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT R.BOOKNO, R.VORNID, R.BOOKDATE FROM HMHISTO R JOIN HOLDMARK H ON H.VORNID = R.VORNID "
                                            "ORDER BY R.BOOKNO LIMIT 1"));
        if (q.next()) {
            for (const Party &inmate : inmates) {
                if (inmate.vornid != q.value(1).toString()) continue;
                const QDate stay = plat::Values::fromDb(q.value(2), plat::DataType::DateTime).toDateTime().date();
                write.fromIndex(inmate, q.value(0).toString(), outsiders.at(3), QDateTime(stay.addDays(1), QTime(11, 20)), n++,
                                QStringLiteral("Assaulted him during his last stay."));
                break;
            }
        }
    }

    // The case the desk refuses: a visitor of an inmate at the North Annex who
    // is on that inmate's keep-from list. An allowed visitor who is neither in
    // a booth, waiting, scheduled nor a victim.
    QSqlQuery v = s.exec(QStringLiteral(
        "SELECT V.INM_BOOKNO, V.INM_VORNID, V.VVORNID, V.LNAME, V.FNAME, V.MNAME FROM HMVISIT V "
        "WHERE V.FACICODE = 'ANNEX' AND V.STATUS = 1 AND V.ACTIVE = 0 AND V.INM_BOOKNO <> '' "
        "AND NOT EXISTS (SELECT 1 FROM HMVisitWaiting W WHERE W.HMVisitFKey = V.UNIQUEKEY) "
        "AND NOT EXISTS (SELECT 1 FROM HMVisitScheduled S WHERE S.HMVisitFKey = V.UNIQUEKEY) "
        "AND NOT EXISTS (SELECT 1 FROM HMVICTIM I WHERE I.BOOKNO = V.INM_BOOKNO AND I.VICVORNID = V.VVORNID) "
        "AND NOT EXISTS (SELECT 1 FROM HMKPFROM K WHERE K.VORNID = V.INM_VORNID) "
        "ORDER BY V.INM_BOOKNO DESC, V.VVORNID LIMIT 1"));
    if (!v.next()) throw SiteError(QStringLiteral("The demo keep-from lists found no visitor at the North Annex."));
    const QString bookNo = v.value(0).toString();
    const Party visitor{v.value(2).toString(), v.value(3).toString(), v.value(4).toString(), v.value(5).toString()};
    for (const Party &inmate : inmates) {
        if (inmate.bookNo != bookNo) continue;
        write.fromIndex(inmate, bookNo, visitor, QDateTime(today.addDays(-2), QTime(15, 40)), n++,
                        QStringLiteral("Threatened the inmate by telephone; no contact."));
        break;
    }
}

} // namespace parlane
