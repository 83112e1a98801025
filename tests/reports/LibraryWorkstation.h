#pragma once

#include "platform/os/System.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A workstation in <tmp>/Quorvane.App/Visit whose settings lead to the
// database `connectionString` names and to the library folder
// <tmp>/Quorvane.App/Lib; it is the program's system while it lives.
class LibraryWorkstation {
public:
    explicit LibraryWorkstation(const QString &connectionString)
    {
        m_lib = m_tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        m_system.folder = m_tmp.path() + QStringLiteral("/Quorvane.App/Visit");
        for (const QString &f : {m_lib, m_system.folder, m_tmp.path() + QStringLiteral("/Quorvane.Cfg")}) QDir().mkpath(f);
        QFile ini(m_tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DataProvider]\nConnStr=%1\n[Paths]\nLibPath=../Quorvane.App/Lib/\n").arg(connectionString).toUtf8());
        ini.close();
        plat::System::setCurrent(&m_system);
    }
    ~LibraryWorkstation() { plat::System::setCurrent(nullptr); }

    QString libraryFolder() const { return m_lib; }
    QString path() const { return m_tmp.path(); }
    // Puts a built library into the library folder under `asName`.
    void install(const char *builtFile, const QString &asName) const
    {
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(builtFile), m_lib + u'/' + asName));
    }

private:
    class FolderSystem : public plat::System {
    public:
        QString folder;
        QString programFolder() const override { return folder; }
        QList<plat::Volume> volumes() const override { return {}; }
    };

    QTemporaryDir m_tmp;
    QString m_lib;
    FolderSystem m_system;
};
