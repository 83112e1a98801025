#pragma once

#include <QHash>
#include <QString>

namespace plat {
class Connection;
}

// Access levels: "XX" no access, "LA" limited, "FA" full, in that order.
enum TQvAccessLevel { salNone = 0, salLimited = 1, salFull = 2 };

// The code of a level ("XX", "LA", "FA").
QString AccessLevelToStr(TQvAccessLevel Level);
// The level of a code, compared without regard to case; anything else raises
// EConvertError "Invalid access level 'S'".
TQvAccessLevel StrToAccessLevel(const QString &S);

// Answers right questions from the rights table AccessV4 of the user-access
// database and the logins of the employee master, asking the database every time.
// Database errors go to the caller.
class TUserAccessHelper {
public:
    TUserAccessHelper(plat::Connection &AEmpMastConnection, plat::Connection &AUserAccessConnection);
    virtual ~TUserAccessHelper() = default;
    TUserAccessHelper(const TUserAccessHelper &) = delete;
    TUserAccessHelper &operator=(const TUserAccessHelper &) = delete;

    // The stored level, trimmed and upper-cased; "XX" for an empty number or no row.
    virtual QString GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                          const QString &ASection);
    // The login's employee number, trimmed and upper-cased; empty for an empty
    // login or no row.
    virtual QString GetLoginPerNo(const QString &ALoginName);

protected:
    plat::Connection &FEmpMastConnection;
    plat::Connection &FUserAccessConnection;
};

// The same answers, each kept once asked: for the life of the helper, across
// logouts and logins, a right changed in the database takes effect at the next
// program start. An empty employee number is not kept (asked again); every
// level is, "XX" included.
class TUserAccessCachingHelper : public TUserAccessHelper {
public:
    using TUserAccessHelper::TUserAccessHelper;

    QString GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                  const QString &ASection) override;
    QString GetLoginPerNo(const QString &ALoginName) override;

private:
    QHash<QString, QString> FPerNoByLogin;
    QHash<QString, QString> FLevelByKey;
};
