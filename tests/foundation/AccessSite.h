/*
 * Builds a test installation for the access module: a database site, a settings file, a program
 * folder and the System that reports it. Creating an AccessSite makes its DeskSystem current and
 * fills ConnectLib; a test then adds agencies, employees, logins and rights and reads the outcome
 * with history or count. These helpers share the admin connection. Employees, logins and rights
 * are tied together by perNo, which is stored as given, with no check here that the employee
 * exists.
 */
#pragma once

#include "foundation/QvPasswordHash.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "platform/os/System.h"
#include "tests/support/TestSite.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace accesstest {

// The workstation as the access module sees it: who runs the program, where
// it is installed.
class DeskSystem : public plat::System {
public:
    // Read when userName is called, so a test can switch to another user after the site is built.
    QString user = QStringLiteral("jdoe");
    QString folder;
    QString userName() const override { return user; }
    QString computerName() const override { return QStringLiteral("VISIT-DESK-1"); }
    QString programName() const override { return QStringLiteral("parlane"); }
    QString programFolder() const override { return folder; }
};

// Makes a System current for as long as the scope lives. The address of s is handed over, so s
// must outlive the scope. The end sets the current System to null, not back to the former one, so
// scopes do not nest. Copying is barred because the end of a copy would clear it early.
class SystemScope {
public:
    explicit SystemScope(const plat::System &s) { plat::System::setCurrent(&s); }
    ~SystemScope() { plat::System::setCurrent(nullptr); }
    SystemScope(const SystemScope &) = delete;
    SystemScope &operator=(const SystemScope &) = delete;
};

// A site with the program installed in <tmp>/Quorvane.App/Visit, its settings
// file in <tmp>/Quorvane.Cfg, the program connections in ConnectLib and an
// agency table; helpers add employees, logins and rights.
class AccessSite {
public:
    explicit AccessSite(const QString &userAccessSettings = {})
    {
        // systemScope already points at system by now, so setting the folder here is enough for it
        // to be seen.
        system.folder = tmp.path() + QStringLiteral("/Quorvane.App/Visit");
        QDir().mkpath(system.folder);
        // Made before writeSettings, since QFile does not create missing folders.
        QDir().mkpath(tmp.path() + QStringLiteral("/Quorvane.Cfg"));
        writeSettings(userAccessSettings);

        admin.setConnectionString(site.connectionString(QStringLiteral("QVADMIN")));
        admin.setPrivateSession(true);
        // ProgramID keeps its spelling, while the name passed to connectionString is in capitals:
        // UserAccess gives USERACCESS.
        for (const char *program : {"CFG", "EMPMAST", "UserAccess"})
            admin.exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (:P, :C, 0)"),
                       {{QStringLiteral("P"), QLatin1String(program)},
                        {QStringLiteral("C"), site.connectionString(QString::fromLatin1(program).toUpper())}});
    }

    // The settings file: the base connection plus the given [UserAccess] lines.
    void writeSettings(const QString &userAccessSettings)
    {
        // Replaces the whole file, so earlier [UserAccess] lines are lost. Both texts go into one
        // arg call, so a %2 inside the connection string would not be taken for a placeholder.
        QFile f(tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[DataProvider]\nConnStr=%1\n[UserAccess]\n%2\n")
                    .arg(site.connectionString(QStringLiteral("QVADMIN")), userAccessSettings)
                    .toUtf8());
    }

    void addAgency(const QString &abbrev, const QString &name, const QString &state, bool primary)
    {
        // PRIMARY is a reserved word in SQL, hence the quotes around the column.
        admin.exec(QStringLiteral("INSERT INTO CFGAGNCY (ORG, ORG_ABBREV, ORG_STATEA, \"PRIMARY\", UNIQUEKEY) "
                                  "VALUES (:O, :A, :S, :P, :K)"),
                   {{QStringLiteral("O"), name},
                    {QStringLiteral("A"), abbrev},
                    {QStringLiteral("S"), state},
                    {QStringLiteral("P"), primary ? 1 : 0},
                    {QStringLiteral("K"), GetUniqueID()}});
    }

    struct Employee {
        QString perNo, first, middle, last, rank, unit, empId, badge, office, ssn, agency;
    };
    void addEmployee(const Employee &e)
    {
        // An empty field is bound as a typed null, so the table holds NULL and not an empty text.
        auto orNull = [](const QString &v) { return v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v); };
        // The full name is composed here: A, B and C give "A B C", and without the middle name a
        // single blank remains, "A C".
        const QString name = e.first + (e.middle.isEmpty() ? QString() : u' ' + e.middle) + u' ' + e.last;
        admin.exec(QStringLiteral("INSERT INTO EmpMast (PERNO, FNAME, MNAME, LNAME, NAME, RANK, UNIT, EMPID, BADGE_NUMBER, "
                                  "Office_No, SSN, PrimaryAgency, UNIQUEKEY) "
                                  "VALUES (:PERNO, :F, :M, :L, :N, :R, :U, :E, :B, :O, :S, :A, :K)"),
                   {{QStringLiteral("PERNO"), e.perNo},
                    {QStringLiteral("F"), orNull(e.first)},
                    {QStringLiteral("M"), orNull(e.middle)},
                    {QStringLiteral("L"), orNull(e.last)},
                    {QStringLiteral("N"), name},
                    {QStringLiteral("R"), orNull(e.rank)},
                    {QStringLiteral("U"), orNull(e.unit)},
                    {QStringLiteral("E"), orNull(e.empId)},
                    {QStringLiteral("B"), orNull(e.badge)},
                    {QStringLiteral("O"), orNull(e.office)},
                    {QStringLiteral("S"), orNull(e.ssn)},
                    {QStringLiteral("A"), orNull(e.agency)},
                    {QStringLiteral("K"), GetUniqueID()}});
    }

    struct Login {
        QString userName, perNo, password;
        QString windowsUser;
        bool useWindowsAuthentication = false;
        bool enabled = true;
        // Evaluated for each Login made, so a password counts as just changed unless a test says
        // otherwise. An invalid QDateTime is stored as NULL.
        QDateTime pwdLastChanged = QDateTime::currentDateTime();
        bool pwdChangeNow = false;
    };
    // The password is stored as its hash; an empty one leaves EncryptedPassword NULL, and an empty
    // windowsUser is stored as NULL too.
    void addLogin(const Login &l)
    {
        admin.exec(QStringLiteral("INSERT INTO Users (UserName, PerNo, WindowsUserName, UseWindowsAuthentication, Enabled, "
                                  "EncryptedPassword, PwdLastChanged, PwdChangeNow, UNIQUEKEY) "
                                  "VALUES (:U, :P, :W, :WA, :E, :H, :C, :N, :K)"),
                   {{QStringLiteral("U"), l.userName},
                    {QStringLiteral("P"), l.perNo},
                    {QStringLiteral("W"), l.windowsUser.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.windowsUser)},
                    {QStringLiteral("WA"), l.useWindowsAuthentication ? 1 : 0},
                    {QStringLiteral("E"), l.enabled ? 1 : 0},
                    {QStringLiteral("H"), l.password.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                               : QVariant(QvPasswordHash::Hash(l.password))},
                    {QStringLiteral("C"), l.pwdLastChanged.isValid() ? QVariant(l.pwdLastChanged)
                                                                     : QVariant(QMetaType(QMetaType::QDateTime))},
                    {QStringLiteral("N"), l.pwdChangeNow ? 1 : 0},
                    {QStringLiteral("K"), GetUniqueID()}});
    }

    void grant(const QString &perNo, const QString &suite, const QString &module, const QString &section, const QString &level)
    {
        admin.exec(QStringLiteral("INSERT INTO AccessV4 (SUITE, MODULE, SECTION, LEVEL, PERNO, UNIQUEKEY) "
                                  "VALUES (:S, :M, :X, :L, :P, :K)"),
                   {{QStringLiteral("S"), suite},
                    {QStringLiteral("M"), module},
                    {QStringLiteral("X"), section},
                    {QStringLiteral("L"), level},
                    {QStringLiteral("P"), perNo},
                    {QStringLiteral("K"), GetUniqueID()}});
    }

    // The login history, oldest first: "EVENT USER success primary key-or-empty".
    QStringList history()
    {
        QStringList out;
        QSqlQuery q = admin.exec(QStringLiteral("SELECT Event, UserName, Success, PrimaryLogin, LoginSessionKey FROM LoginHistory "
                                                "ORDER BY HistoryID"));
        // A session key appears as the word key and a missing one as a dash, so expected lines
        // need not know its value.
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString().isEmpty() ? QStringLiteral("-") : QStringLiteral("key"))
                       .trimmed();
        return out;
    }
    // A null or non-numeric result counts as 0.
    int count(const QString &sql) { return admin.scalar(sql).toInt(); }

    // Members are built in this order and destroyed in reverse. system must stand before
    // systemScope, which takes its address. At the end admin goes first, then the scope clears the
    // current System while system still exists, and after that the temporary folder and the site
    // go.
    testsupport::TestSite site;
    QTemporaryDir tmp;
    DeskSystem system;
    SystemScope systemScope{system};
    plat::Connection admin;
};

} // namespace accesstest
