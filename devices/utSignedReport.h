#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// The export formats of a signed report, as stored in the ExportType column.
enum TqvExportFileType { eftPDF = 0, eftRTF = 1, eftXLS = 2 };

// The engine parameters of a signed report with its sub-report parameters
// appended: ";" and "," both separate names; the added names start empty.
struct TSignedReportParams {
    QString names;          // ";"-separated
    QStringList values;     // one per name
    int originalCount = 0;
    int newCount = 0;
};
TSignedReportParams MergeSubReportParams(const QString &paramNames, const QVariant &paramValues,
                                         const QString &subReportParamNames);

// "<name> Signed yymmddhhnnss.<ext>" (pdf, rtf or xlsx): the name cleaned of
// path characters (nothing of it can leave the export folder).
QString SignedExportFileName(const QString &reportName, TqvExportFileType type, const QDateTime &at);
