#pragma once

#include <QString>
#include <QStringList>

// What a program built on the foundation says about itself: its names for
// reports, windows and groups, a variation number, configuration strings and
// its help file. A program may leave every name empty; readers then take the
// names from the program's version block (TQvVersionInfo).
class TQvApplicationInfo {
public:
    TQvApplicationInfo() = default;

    QString ReportTypeName() const { return FReportTypeName; }
    void SetReportTypeName(const QString &Value) { FReportTypeName = Value; }
    QString LongName() const { return FLongName; }
    void SetLongName(const QString &Value) { FLongName = Value; }
    QString ShortName() const { return FShortName; }
    void SetShortName(const QString &Value) { FShortName = Value; }
    QString LongGroupName() const { return FLongGroupName; }
    void SetLongGroupName(const QString &Value) { FLongGroupName = Value; }
    QString ShortGroupName() const { return FShortGroupName; }
    void SetShortGroupName(const QString &Value) { FShortGroupName = Value; }
    QString ReportNumberPrefix() const { return FReportNumberPrefix; }
    void SetReportNumberPrefix(const QString &Value) { FReportNumberPrefix = Value; }
    qint32 Variation() const { return FVariation; }
    void SetVariation(qint32 Value) { FVariation = Value; }
    QStringList &ConfigStrings() { return FConfigStrings; }
    const QStringList &ConfigStrings() const { return FConfigStrings; }
    QString HelpFileName() const { return FHelpFileName; }
    void SetHelpFileName(const QString &Value) { FHelpFileName = Value; }

private:
    QString FReportTypeName, FLongName, FShortName, FLongGroupName, FShortGroupName, FReportNumberPrefix;
    qint32 FVariation = 0;
    QStringList FConfigStrings;
    QString FHelpFileName;
};

// The program's one descriptor, made on first use and kept until the program ends.
TQvApplicationInfo &QvApplicationInfo();
