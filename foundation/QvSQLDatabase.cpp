/*
 * Ties a database connection to a configuration component, which supplies its connection string by
 * program name. Either setter refreshes the string once both parts are present, and doConnect
 * fetches it again before the base class connects.
 */
#include "foundation/QvSQLDatabase.h"

#include "foundation/QvMSAccess.h"

#include "foundation/QvVersion.h"

TQvSQLDatabase::TQvSQLDatabase(QObject *owner) : plat::Connection(owner) {}

TQvSQLDatabase::TQvSQLDatabase(QObject *owner, const QString &name, TQvCustomConfigInfo *configInfo,
                               const QString &programName)
    : TQvSQLDatabase(owner)
{
    setObjectName(name);
    SetQvConfigInfo(configInfo);
    SetProgramName(programName);
}

QString TQvSQLDatabase::QvVersion() const { return QString::fromLatin1(kQvVersion); }

void TQvSQLDatabase::ApplyConnectString()
{
    if (m_configInfo) setConnectionString(m_configInfo->GetConnectString(m_programName));
}

void TQvSQLDatabase::SetProgramName(const QString &name)
{
    // Clearing a name that was already empty leaves the connection string alone, so one set by
    // other means survives.
    const bool wasSet = !m_programName.isEmpty();
    m_programName = name;
    if (!name.isEmpty()) ApplyConnectString();
    else if (wasSet) setConnectionString(QString());
}

void TQvSQLDatabase::SetQvConfigInfo(TQvCustomConfigInfo *configInfo)
{
    m_configInfo = configInfo;
    // Without a program name the component is only remembered; SetProgramName applies the string
    // later, as happens in the constructor.
    if (m_programName.isEmpty()) return;
    if (configInfo) ApplyConnectString();
    else setConnectionString(QString());
}

QString TQvSQLDatabase::GetHelpPath() { return m_configInfo ? m_configInfo->GetHelpPath(m_programName) : QString(); }

QString TQvSQLDatabase::GetLogPath() { return m_configInfo ? m_configInfo->GetLogPath(m_programName) : QString(); }

void TQvSQLDatabase::doConnect()
{
    ApplyConnectString();
    plat::Connection::doConnect();
}

TQvMSQuery *TQvSQLDatabase::CreateDataSet(QObject *owner)
{
    auto *query = new TQvMSQuery(owner);
    query->setConnection(this);
    return query;
}
