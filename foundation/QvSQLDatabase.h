#pragma once

#include "foundation/QvConfigInfo.h"
#include "platform/db/Connection.h"

#include <QPointer>
#include <QString>

// Options of a program connection.
struct TQvSQLDatabaseOptions {
    // Seconds to wait for a lock; -1 waits without limit.
    int DefaultLockTimeout = -1;
    // Kept for stored settings; nothing here connects at design time.
    bool KeepDesignConnected = false;
};

// The connection of a data module to one program database (JAIL, CFG, ...),
// named by its program name. It never keeps a connection string of its own:
// the string comes from the configuration component when the program name or
// the component is set, and again on every connect, so a later overlay counts.
class TQvMSQuery;

class TQvSQLDatabase : public plat::Connection {
    Q_OBJECT
public:
    explicit TQvSQLDatabase(QObject *owner = nullptr);
    // A data module's connection: named, with its configuration and program name set.
    TQvSQLDatabase(QObject *owner, const QString &name, TQvCustomConfigInfo *configInfo, const QString &programName);

    QString QvVersion() const;

    QString ProgramName() const { return m_programName; }
    // A name applies the connection string at once; clearing a name clears it.
    void SetProgramName(const QString &name);

    TQvCustomConfigInfo *QvConfigInfo() const { return m_configInfo; }
    // Not owned; when it is destroyed the connection simply has none.
    void SetQvConfigInfo(TQvCustomConfigInfo *configInfo);

    const TQvSQLDatabaseOptions &Options() const { return m_options; }
    void SetOptions(const TQvSQLDatabaseOptions &options) { m_options = options; }

    // A new query on this connection, owned by `owner`.
    TQvMSQuery *CreateDataSet(QObject *owner = nullptr);

    // The help and log file of the program, empty without a configuration component.
    QString GetHelpPath();
    QString GetLogPath();

protected:
    void doConnect() override;

private:
    void ApplyConnectString();

    QString m_programName;
    QPointer<TQvCustomConfigInfo> m_configInfo;
    TQvSQLDatabaseOptions m_options;
};
