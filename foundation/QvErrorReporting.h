#pragma once

#include "platform/os/CrashReport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The user fields every crash report carries, over a list of field names and
// a parallel list of values: the program's own lists, or two of its own.
class TQvCustomErrorInfo {
public:
    TQvCustomErrorInfo();
    TQvCustomErrorInfo(QStringList *ANames, QStringList *AValues);
    ~TQvCustomErrorInfo();
    TQvCustomErrorInfo(const TQvCustomErrorInfo &) = delete;
    TQvCustomErrorInfo &operator=(const TQvCustomErrorInfo &) = delete;

    // The value at the name's position; empty when the name is missing or has none.
    QString GetFieldValue(const QString &AFieldName) const;
    // Stores the trimmed value, cut to AMaxLength when above 0, at the name's
    // position, or appends the name with it.
    void SetFieldValue(const QString &AFieldName, const QString &AFieldValue, int AMaxLength);

    QString PerNo() const { return GetFieldValue(QStringLiteral("QVPerNo")); }
    void SetPerNo(const QString &v) { SetFieldValue(QStringLiteral("QVPerNo"), v, 15); }
    QString UserName() const { return GetFieldValue(QStringLiteral("QVUserName")); }
    void SetUserName(const QString &v) { SetFieldValue(QStringLiteral("QVUserName"), v, 20); }
    QString FullName() const { return GetFieldValue(QStringLiteral("QVFullName")); }
    void SetFullName(const QString &v) { SetFieldValue(QStringLiteral("QVFullName"), v, 50); }
    QString AgencyName() const { return GetFieldValue(QStringLiteral("QVAgencyName")); }
    void SetAgencyName(const QString &v) { SetFieldValue(QStringLiteral("QVAgencyName"), v, 50); }
    QString AgencyAbbrev() const { return GetFieldValue(QStringLiteral("QVAgencyAbbrev")); }
    void SetAgencyAbbrev(const QString &v) { SetFieldValue(QStringLiteral("QVAgencyAbbrev"), v, 4); }
    QString State() const { return GetFieldValue(QStringLiteral("QVState")); }
    void SetState(const QString &v) { SetFieldValue(QStringLiteral("QVState"), v, 2); }

private:
    QStringList *FNames;
    QStringList *FValues;
    bool FOwnsLists;
};

// The six user fields in their order, with their maximum lengths.
const QList<QPair<QString, int>> &ErrorReportFields();

// The program's field lists and the error-information object over them
// (user name and agency name "UNKNOWN" until the first login).
QStringList &ErrorReportFieldNames();
QStringList &ErrorReportFieldValues();
TQvCustomErrorInfo &QvCustomErrorInfo();
// After a login: the names become the six field names and the values the
// user's, in that order.
void SetErrorReportFields(const QList<QPair<QString, QString>> &AFields);

// The fields an upload carries: "name=value" pairs of the six names that
// stand in the list with a value, the value cut to its maximum and trimmed.
QList<QPair<QString, QString>> ErrorReportWebFields();

// How reports are sent, from `AIniFileName` (ErrorReporting.ini; empty or
// missing: the defaults), for the program named `AProgramName`. Values
// without a meaning fall back to the defaults.
plat::CrashReportSettings ReadErrorReportingSettings(const QString &AIniFileName, const QString &AProgramName);
// ErrorReporting.ini beside the settings file that the workstation search
// finds from `AProgramFolder`; empty when there is none.
QString FindErrorReportingIni(const QString &AProgramFolder);

// Run once at start: makes the field lists, keeps the program's name and
// gives the reporter its configure and web-field handlers. Further calls do nothing.
void InitErrorReporting();
