#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace engine {

// A report template file (docs/REPORT_TEMPLATES.md): its query with named
// parameters, page, columns, groups and totals.
struct ReportTemplate {
    struct Parameter {
        QString name;
        QString type; // text, integer, date, datetime, key (a record's key: text, never printed)
        QString prompt;
    };
    struct Column {
        QString title, field, type, format;
        double width = 30;
        int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    struct GroupSpec {
        QString field, title;
        bool newPage = false, keepTogether = false, count = false;
    };

    QString fileName;
    QString title, description, database;
    QSizeF pageSize{215.9, 279.4};
    double margin = 10;
    QList<Parameter> parameters;
    QString sql;
    QList<Column> columns;
    QList<GroupSpec> groups;
    bool total = false;

    // Reads a template; throws plat::report::ReportError naming the file and
    // what is wrong with it.
    static ReportTemplate load(const QString &fileName);
};

// The parameter text the program passes: name=value lines.
QHash<QString, QString> parseParameterText(const QString &text);

// A template filled from its query and laid out.
class FilledReport {
public:
    // Runs the template's query on `connection` with the values of
    // `values` (names without regard to case) bound to its parameters; a
    // parameter without a value, or one that does not convert, is an error.
    FilledReport(const ReportTemplate &tpl, plat::Connection &connection, const QHash<QString, QString> &values);
    plat::report::Document run() { return m_report.run(); }

private:
    void build();

    const ReportTemplate &m_tpl;
    QHash<QString, QString> m_values;
    plat::Dataset m_data;
    plat::report::Pipeline m_pipe;
    plat::report::Report m_report;
};

} // namespace engine
