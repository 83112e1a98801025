#pragma once

#include "platform/db/Params.h"
#include "visitation/commands/PXVisitorCommands.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class TdtmVisit;
class TQvSQLDatabase;
namespace plat {
class Connection;
}

// The inmate a visitor is added to.
struct TInmateInfo {
    QString BookingNumber;
    QString Mni; // the inmate's person index number
    QString FullName;
    int CellKey = 0;
    QString CellAssign;
};

struct TFacilityInfo {
    QString FacilityCode;
    QString FacilityName;
};

struct TUserInfo {
    QString UserName;
    bool CanAddVictimAsVisitor = false;
    bool CanAllowOrDisallowVisitor = false;
};

// A person of the index as a visitor-list row takes him: his index row, his
// newest current address and his newest frontal mug shot.
struct TIndexPerson {
    QString Vornid, LName, FName, MName, FullName;
    QDate Dob;
    QString Race, Sex, Height, Hair, Eyes, Ssn, IdNo, IdState, Sid, Fbi, Oca, BirthCounty, CitizenOf, NcicFpc, Henry;
    QVariant Weight; // whole number, or null
    bool Warrant = false;
    bool HasAddress = false;
    QString HouseNu, Quad, Street, City, State, Zip, PhysicalAddress;
    QByteArray Picture; // empty without a frontal mug shot
};

// Reads the person from the index database; nullopt unless exactly one row.
std::optional<TIndexPerson> ReadIndexPerson(plat::Connection &mni, const QString &vornid);

// What a new visitor-list row holds beyond the person.
struct TNewVisitorRow {
    QString BookNo, InmateMni; // empty: a row of no booking (a ban)
    QVariant CellKey;
    QString CellAssign;
    QString Facility, FaciCode;
    QString Relationship, UserName;
    int Status = 0;
    bool Allowed = false;
    bool PermanentBan = false;
    QDateTime Expired;
    QDateTime DisallowedExpiration;
    QString DisallowedComment, DisallowedBy;
};

// Inserts the row (HMVISIT) on the jail connection; answers its UNIQUEKEY.
// The date and time of entry are the clock's.
QString InsertVisitorRow(plat::Connection &jail, const TIndexPerson &person, const TNewVisitorRow &row);

// The shared setting Booking / AllowKeepFromPeopleOnVisitorList (default false).
bool GetAllowKeepFromPeopleOnVisitorList();
// A message of the confirmation kind with only an OK button.
void ShowAddVisitorMessage(const QString &Text);

// The checks and the insert of one new visitor, alive for one call of AddVisitor.
class TdmAddVisitor {
public:
    explicit TdmAddVisitor(const TVisitorCommandDialogs &dialogs);

    // Both connections must be open (else "Invalid database connection.").
    void SetConnections(TQvSQLDatabase *mni, TQvSQLDatabase *jail);
    // Reads the person (qryMni); false unless exactly one row.
    bool OpenPerson(const QString &visitorMni);
    const TIndexPerson &Person() const { return *m_person; }

    // The admission checks in their order; a refusal is shown and answers false.
    bool CanAddVisitor(const TInmateInfo &Inmate, const TUserInfo &User);
    // The relationship, the allow-or-disallow step and the insert; answers the
    // new row's key, empty when the relationship was not chosen. `inTransaction`
    // runs after the insert in the same transaction.
    QString InsertVisitor(const TInmateInfo &Inmate, const TFacilityInfo &Facility, const TUserInfo &User,
                          const std::function<void(const QString &key)> &inTransaction);
    // The person's ban that counts now: FStatus 2 with its terms, else 0.
    bool CheckIsBanned(const QString &visitorId);
    // The relationship chosen in the relationship list; nullopt when cancelled.
    std::optional<QString> SelectRelationship();

    bool IsInmate(const QString &visitorId);
    bool WasInmate(const QString &visitorId);
    bool IsOnKeepFrom(const QString &inmateMni, const QString &visitorMni);
    bool IsOnVictimsList(const QString &inmateMni, const QString &visitorMni);
    bool IsOnVisitorsList(const QString &bookingNumber, const QString &visitorId);

    int FStatus = 0;
    QDateTime FBanExpirationDate;
    bool FIsPermanentBan = false;

private:
    // Fills Status, Allowed and the disallowed columns of the row.
    void AskAllowOrDisallowVisitor(const TInmateInfo &Inmate, const TUserInfo &User, TNewVisitorRow &row);
    bool Exists(const QString &sql, const plat::ParamList &params);

    TVisitorCommandDialogs m_dialogs;
    TQvSQLDatabase *m_mni = nullptr;
    TQvSQLDatabase *m_jail = nullptr;
    std::optional<TIndexPerson> m_person;
};

// Adds the person as a visitor of the inmate: the checks, the warnings, the
// relationship and the allow-or-disallow step, then one HMVISIT row. Throws
// "Invalid arguments", "Invalid database connection." or "Problems finding
// Visitor MNI."; answers the new row's key, empty when nothing was added.
QString AddVisitor(const TInmateInfo &Inmate, const TFacilityInfo &Facility, const TUserInfo &User, TQvSQLDatabase *mni,
                   TQvSQLDatabase *jail, const QString &VisitorMni, const TVisitorCommandDialogs &dialogs,
                   const std::function<void(const QString &key)> &inTransaction = {});

// Add Visitor of the desk for the current inmate of tblHoldmark: the person is
// picked in the index (an empty pick adds nothing) and added with AddVisitor,
// the index connection open only meanwhile. Answers the new row's key, empty
// when nothing was added; errors reach the caller.
QString AddVisitorRec(TdtmVisit &visit, const TVisitorCommandDialogs &dialogs, const QString &sCaller, const QString &sUserName,
                      const QString &sDescription, const QString &sInmateMNINo,
                      const std::function<void(const QString &key)> &inTransaction = {});
