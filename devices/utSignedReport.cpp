/*
 * Builds the parameter list and the export file name of a signed report. MergeSubReportParams
 * splits both name lists with nameList, then fills the values so that names and values stay
 * parallel. SignedExportFileName works on its own and touches no file.
 */
#include "devices/utSignedReport.h"

#include "devices/dmAttachments.h"

namespace {

// Order and duplicates are kept: "A; B,,C" gives A, B, C, because empty parts are skipped before
// trimming.
QStringList nameList(QString text)
{
    text.replace(u';', u',');
    QStringList out;
    for (const QString &n : text.split(u',', Qt::SkipEmptyParts)) out << n.trimmed();
    return out;
}

} // namespace

TSignedReportParams MergeSubReportParams(const QString &paramNames, const QVariant &paramValues,
                                         const QString &subReportParamNames)
{
    TSignedReportParams out;
    QStringList names = nameList(paramNames);
    out.originalCount = int(names.size());
    names << nameList(subReportParamNames);
    out.newCount = int(names.size());
    // A single parameter may arrive as a bare value instead of a list; toList() would turn a plain
    // string into an empty list and lose it.
    if (out.originalCount == 1 && paramValues.typeId() != QMetaType::QStringList && paramValues.typeId() != QMetaType::QVariantList)
        out.values << paramValues.toString();
    else
        for (const QVariant &v : paramValues.toList()) {
            // Surplus values are cut here, otherwise they would slide onto the sub-report names.
            // Two names with three values and one sub-report name end as two values and one empty
            // string.
            if (out.values.size() >= out.originalCount) break;
            out.values << v.toString();
        }
    while (out.values.size() < out.newCount) out.values << QString();
    out.names = names.join(u';');
    return out;
}

QString SignedExportFileName(const QString &reportName, TqvExportFileType type, const QDateTime &at)
{
    // A spreadsheet is the workbook it is (.xlsx), never under the older format's name.
    static const char *const ext[] = {"pdf", "rtf", "xlsx"};
    QString name = TdtmAttachments::CleanFileName(reportName.trimmed());
    if (name == QLatin1String(".") || name == QLatin1String("..")) name.clear();
    // The three arguments are replaced in one pass, so a report name that contains "%2" is kept as
    // typed.
    return QStringLiteral("%1 Signed %2.%3").arg(name, at.toString(QStringLiteral("yyMMddHHmmss")), QLatin1String(ext[type]));
}
