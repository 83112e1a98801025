#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class TQvMSQuery;
namespace plat {
class Connection;
class Dataset;
} // namespace plat

// One keep-from record as its window shows it: the live row of HMKPFROM or
// its deleted copy in KeepFromHistory, read through one of two queries with
// the same columns. A user whose "ADD_KEEP_FROM" level is "FA", in a window
// that is not view-only, may change the type, the comments and the other
// person's picture; anybody else changes nothing, on close neither.
class TKeepFromRecord : public QObject {
    Q_OBJECT
public:
    // jail: the JAIL connection. Deleted: the record is read from KeepFromHistory.
    TKeepFromRecord(plat::Connection *jail, const QString &CallerUserName, bool ViewOnly, bool Deleted,
                    QObject *owner = nullptr);

    TQvMSQuery *qryKeepFromSelectedRecord = nullptr;
    TQvMSQuery *qryKeepFromHistory = nullptr;
    TQvMSQuery *qryKeepFromTypes = nullptr;
    TQvMSQuery *qryJailTransLog = nullptr;

    // The query the window shows: the history one for a deleted record.
    TQvMSQuery *Record() const { return FDeleted ? qryKeepFromHistory : qryKeepFromSelectedRecord; }

    // Opens the types list and the record by its UNIQUEKEY, and reads the
    // caller's level of "JAIL"/"HOLDMARK"/"ADD_KEEP_FROM".
    void Open(const QString &UniqueKey);

    QString xsAddKeepFromAccess = QStringLiteral("XX");
    bool Deleted() const { return FDeleted; }
    bool ViewOnly() const { return FViewOnlyAccess; }
    QString CallerUserName() const { return FCallerUserName; }
    // The picture action, the type and the comments may be used.
    bool Editable() const;
    // Spell checking: editable and comments that are not blank.
    bool SpellCheckEnabled(const QString &Comments) const;
    // What would enable each; empty while it is enabled.
    QString EditableWhy() const;
    QString SpellCheckWhy(const QString &Comments) const;

    // Stores the chosen picture (empty: none) and writes the log row
    // "Change MNI Picture (Keep From Details)", in one transaction.
    // Refused (false, nothing written) when the record is not editable.
    bool ChangePicture(const QByteArray &Picture);

    // Close: pending edits are posted and, for a live record whose comments
    // are not empty and whose comments or type changed here, comments and
    // type are copied to the mirror row, all in one transaction. A record
    // that is not editable writes nothing (its pending edits are cancelled).
    void Close();

    // The mirror row's copy on its own (GoLateralTransferComments).
    void GoLateralTransferComments();

private:
    plat::Connection *FJail;
    QString FKeepFromRecordUniqueKey;
    QString FCallerUserName;
    bool FViewOnlyAccess;
    bool FDeleted;
    // The comments and type as the record was opened.
    QString FOpenedComments, FOpenedType;
};
