#pragma once

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"

#include <QObject>
#include <QString>

// The site-wide settings every workstation shares: named text values of the
// table SharedINI by group and id, read as text, flag or integer with the
// caller's default, and written back. Failures show an error message and
// never stop the caller: a read then gives the default. A server out of
// reach (plat::ServerUnreachable) is the exception: it stops the caller's
// command, which tells it once. Inside a
// TQvReadTogether scope every setting is read at the first read, in one
// statement.
class TdtmSharedINI : public QObject {
    Q_OBJECT
public:
    // With no configuration object the module makes its own from the
    // workstation's settings file.
    explicit TdtmSharedINI(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);
    ~TdtmSharedINI() override;

    // The value of the first row of the group and id; DefaultValue without a
    // row. After an error (shown) the empty text.
    QString GetStringValue(const QString &VariableGroup, const QString &VariableId, const QString &DefaultValue);
    // "0" and "FALSE" (any case) are false, "1" and "TRUE" true; anything
    // else, no row and the empty text give DefaultValue.
    bool GetBooleanValue(const QString &VariableGroup, const QString &VariableId, bool DefaultValue);
    // The stored integer; DefaultValue when empty, missing or not an integer.
    int GetIntegerValue(const QString &VariableGroup, const QString &VariableId, int DefaultValue);

    void WriteStringValue(const QString &VariableGroup, const QString &VariableId, const QString &VariableValue);
    void WriteIntegerValue(const QString &VariableGroup, const QString &VariableId, int VariableValue);
    // Stores "TRUE" or "FALSE".
    void WriteBooleanValue(const QString &VariableGroup, const QString &VariableId, bool VariableValue);
    // Stores the integer's decimal text (yes/no settings read back as integers).
    void WriteBooleanValue(const QString &VariableGroup, const QString &VariableId, int VariableValue);
    // Updates the setting's rows, or inserts one row with a new key when there
    // is none, in one transaction.
    void WriteVariableValue(const QString &VariableGroup, const QString &VariableId, const QString &VariableValue);
    // Whether the setting has a row. After an error (shown) the answer is True.
    bool CheckIfExist(const QString &VariableGroup, const QString &VariableId);

    TQvCustomConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbCFG = nullptr;
    TQvMSQuery *qryGetVariableValue = nullptr;
    TQvMSQuery *qryCountVariableId = nullptr;
    TQvMSQuery *qryUpdateVariableValue = nullptr;
    TQvMSQuery *qryInsertVariableValue = nullptr;

private:
    // Where a TQvReadTogether scope keeps this module's settings.
    QString ReadTogetherSource() const;
};

// The application's instance, created at start-up after the master configuration.
extern TdtmSharedINI *dtmSharedINI;
