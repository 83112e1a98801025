/*
 * Turns a JSON report template and a set of parameter values into a report ready to run.
 * ReportTemplate::load reads and checks the file, parseParameterText splits the caller's text into
 * values, and the FilledReport constructor binds those values to the query, opens the dataset and
 * calls build, which describes the bands over m_pipe. Values are looked up by upper-case parameter
 * name throughout, so a caller that fills the hash itself must use upper-case keys. Bad templates
 * and bad values both end in a ReportError.
 */
#include "plugins/Crystal/ReportTemplate.h"

#include "platform/db/SqlText.h"
#include "platform/db/Value.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using plat::report::Item;
using plat::report::ReportError;

namespace engine {

namespace {

[[noreturn]] void fail(const QString &file, const QString &what)
{
    // The two-argument form of arg fills both places in one pass, so a "%2" within the file name
    // is not replaced.
    throw ReportError(QStringLiteral("The report template %1 cannot be used: %2").arg(file, what));
}

// Accepts a plain string or an array of lines, which lets a template spread its query over several
// lines. A value of another kind gives an empty text, which checkReadOnly then refuses.
QString joinedText(const QJsonValue &v)
{
    if (!v.isArray()) return v.toString();
    QStringList lines;
    for (const QJsonValue &l : v.toArray()) lines << l.toString();
    return lines.join(u'\n');
}

int alignmentOf(const QString &name)
{
    const int vertical = Qt::AlignVCenter;
    if (name == u"right") return Qt::AlignRight | vertical;
    if (name == u"center") return Qt::AlignHCenter | vertical;
    return Qt::AlignLeft | vertical;
}

// A missing or unlisted type gives Unknown, which tells the FilledReport constructor not to
// declare the field itself.
plat::DataType dataTypeOf(const QString &type)
{
    if (type == u"integer") return plat::DataType::Integer;
    if (type == u"float") return plat::DataType::Float;
    if (type == u"datetime" || type == u"date") return plat::DataType::DateTime;
    if (type == u"boolean") return plat::DataType::Boolean;
    if (type == u"text") return plat::DataType::String;
    return plat::DataType::Unknown;
}

// The query may only read: one SELECT (or WITH ... SELECT) statement.
void checkReadOnly(const QString &file, const QString &sql)
{
    static const QRegularExpression start(QStringLiteral(R"(^\s*(SELECT|WITH)\b)"), QRegularExpression::CaseInsensitiveOption);
    QString body = sql.trimmed();
    while (body.endsWith(u';')) body.chop(1);
    if (!start.match(body).hasMatch()) fail(file, QStringLiteral("its query must be a SELECT."));
    // Tracks whether the scan is inside a string literal, where a semicolon is plain text. A
    // doubled quote flips the flag twice, so 'O''Neil; Sr' stays quoted to its end.
    bool quoted = false;
    for (const QChar c : body) {
        if (c == u'\'') quoted = !quoted;
        else if (c == u';' && !quoted) fail(file, QStringLiteral("its query must be a single statement."));
    }
}

// A text of the layout that wraps within its place, its row growing with it:
// a value, a group's heading or the values the report was run with are never
// cut at the edge of their room, even a word longer than the room.
Item wrappingText(Item item)
{
    item.kind = Item::Kind::Memo;
    item.stretch = true;
    item.breakLongWords = true;
    return item;
}

// Turns the text of a parameter into a value of its declared type; a type not handled here passes
// the text on untouched, spaces included. An empty text is refused for whole numbers and dates.
QVariant convertValue(const QString &name, const QString &type, const QString &text)
{
    if (type == u"integer") {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok) throw ReportError(QStringLiteral("The report parameter %1 must be a whole number.").arg(name));
        return v;
    }
    if (type == u"date" || type == u"datetime") {
        const QString t = text.trimmed();
        // Forms with a time are tried first, and month comes before day: "3/4/2024 2:30 PM" is
        // March 4 at 14:30. For the type "date" the time is then cut to midnight, while a bare
        // date given for "datetime" gets midnight below.
        for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "M/d/yyyy h:mm:ss AP",
                                   "M/d/yyyy h:mm AP", "M/d/yyyy H:mm"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
            if (dt.isValid()) return type == u"date" ? QDateTime(dt.date(), QTime(0, 0)) : dt;
        }
        for (const char *format : {"yyyy-MM-dd", "M/d/yyyy"}) {
            const QDate d = QDate::fromString(t, QLatin1String(format));
            if (d.isValid()) return QDateTime(d, QTime(0, 0));
        }
        throw ReportError(QStringLiteral("The report parameter %1 must be a date.").arg(name));
    }
    return text;
}

} // namespace

ReportTemplate ReportTemplate::load(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) fail(fileName, QStringLiteral("it cannot be read."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (!doc.isObject()) fail(fileName, error.errorString());
    const QJsonObject o = doc.object();

    ReportTemplate t;
    t.fileName = fileName;
    t.title = o.value(QStringLiteral("title")).toString();
    // Falls back to the title, so the title has to be read first.
    t.description = o.value(QStringLiteral("description")).toString(t.title);
    t.database = o.value(QStringLiteral("database")).toString(QStringLiteral("JAIL"));
    const QJsonObject page = o.value(QStringLiteral("page")).toObject();
    t.pageSize = QSizeF(page.value(QStringLiteral("width")).toDouble(215.9), page.value(QStringLiteral("height")).toDouble(279.4));
    t.margin = page.value(QStringLiteral("margin")).toDouble(10);
    // Swaps the sides, so a template gives its portrait size and the flag: 215.9 by 279.4 becomes
    // 279.4 by 215.9.
    if (page.value(QStringLiteral("landscape")).toBool()) t.pageSize.transpose();
    t.sql = joinedText(o.value(QStringLiteral("sql")));
    checkReadOnly(fileName, t.sql);
    for (const QJsonValue &v : o.value(QStringLiteral("parameters")).toArray()) {
        const QJsonObject p = v.toObject();
        Parameter param{p.value(QStringLiteral("name")).toString(), p.value(QStringLiteral("type")).toString(QStringLiteral("text")),
                        p.value(QStringLiteral("prompt")).toString()};
        if (param.name.isEmpty()) fail(fileName, QStringLiteral("a parameter has no name."));
        if (param.prompt.isEmpty()) param.prompt = param.name;
        t.parameters << param;
    }
    for (const QJsonValue &v : o.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = v.toObject();
        Column col;
        col.field = c.value(QStringLiteral("field")).toString();
        // The field name stands in only when no title is given; an explicit empty title stays
        // empty and leaves the column without a heading.
        col.title = c.value(QStringLiteral("title")).toString(col.field);
        col.type = c.value(QStringLiteral("type")).toString();
        col.format = c.value(QStringLiteral("format")).toString();
        col.width = c.value(QStringLiteral("width")).toDouble(30);
        col.alignment = alignmentOf(c.value(QStringLiteral("align")).toString());
        if (col.field.isEmpty()) fail(fileName, QStringLiteral("a column has no field."));
        t.columns << col;
    }
    if (t.columns.isEmpty()) fail(fileName, QStringLiteral("it has no columns."));
    for (const QJsonValue &v : o.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject g = v.toObject();
        // The values are matched to the members by position, and three flags follow each other, so
        // a changed order would still compile but mix them up.
        GroupSpec group{g.value(QStringLiteral("field")).toString(), g.value(QStringLiteral("title")).toString(),
                        g.value(QStringLiteral("newPage")).toBool(), g.value(QStringLiteral("keepTogether")).toBool(),
                        g.value(QStringLiteral("count")).toBool()};
        if (group.field.isEmpty()) fail(fileName, QStringLiteral("a group has no field."));
        // An untitled group is headed by its own value: the field UNIT gives "{UNIT}", which the
        // handler set in build replaces.
        if (group.title.isEmpty()) group.title = u'{' + group.field + u'}';
        t.groups << group;
    }
    t.total = o.value(QStringLiteral("total")).toBool();
    return t;
}

QHash<QString, QString> parseParameterText(const QString &text)
{
    QHash<QString, QString> values;
    // Taking "\r\n" as one separator keeps a stray "\r" off the end of the values.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without a name. The first "=" divides the line, so "note=a=b" gives NOTE the
        // value "a=b"; the value is not trimmed, and a repeated name keeps its last value.
        if (eq <= 0) continue;
        values.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1));
    }
    return values;
}

FilledReport::FilledReport(const ReportTemplate &tpl, plat::Connection &connection, const QHash<QString, QString> &values)
    : m_tpl(tpl), m_values(values)
{
    m_data.setConnection(&connection);
    m_data.setReadOnly(true);
    m_data.setTrimStrings(true);
    m_data.setSql(tpl.sql);
    QStringList used;
    // Called for the names it collects; the rewritten query is not used. A parameter the query
    // does not mention therefore needs no value.
    plat::SqlText::toPositional(tpl.sql, &used);
    for (const QString &name : used) {
        const auto declared = std::find_if(tpl.parameters.begin(), tpl.parameters.end(),
                                           [&](const auto &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (declared == tpl.parameters.end())
            throw ReportError(QStringLiteral("The report template %1 uses the parameter %2 without declaring it.").arg(tpl.fileName, name));
        const auto value = values.constFind(name.toUpper());
        // Only a missing entry is refused here; an empty text counts as a value and goes on to
        // convertValue.
        if (value == values.constEnd()) throw ReportError(QStringLiteral("The report parameter %1 has no value.").arg(declared->name));
        // Bound, never written into the query.
        m_data.params().set(name, convertValue(declared->name, declared->type, *value));
    }
    // Fields of a known type are declared before the dataset opens. The findField check keeps a
    // field shown in two columns from being added twice.
    for (const auto &c : tpl.columns)
        if (dataTypeOf(c.type) != plat::DataType::Unknown && !m_data.findField(c.field)) m_data.addField(c.field, dataTypeOf(c.type));
    m_data.open();
    m_pipe.setDataset(&m_data);
    build();
}

// Fills m_report with bands that hold the address of m_pipe and handlers that capture this, so the
// object must stay where it is while the report is in use.
void FilledReport::build()
{
    using plat::report::label;
    using plat::report::variableItem;
    constexpr double row = 5;
    plat::report::Report &r = m_report;
    r.title = m_tpl.title;
    r.pageSize = m_tpl.pageSize;
    r.margins = QMarginsF(m_tpl.margin, m_tpl.margin, m_tpl.margin, m_tpl.margin);
    r.pipeline = &m_pipe;
    const double width = r.contentWidth();

    // Page header: the title, then the column titles over a rule.
    Item title = label({0, 0, width, 8}, m_tpl.title);
    title.font.setPointSizeF(13);
    title.font.setBold(true);
    Item printed = plat::report::systemItem(Item::Kind::PrintDate, {width - 60, 0, 60, 8}, Qt::AlignRight | Qt::AlignVCenter);
    // The height is 15: the title takes 0 to 8, the column titles 8 to 13, and the rule is drawn
    // at 14.
    r.pageHeader = {8 + row + 2, {title, printed}};
    // Left edge of the next column, with a gap of 2 between columns: widths 30 and 40 start at 0
    // and 32, and a third column at 74. Heading and cell share it and so line up. Nothing here
    // scales the columns, so their widths must fit the page.
    double x = 0;
    for (const auto &c : m_tpl.columns) {
        Item head = label({x, 8, c.width, row}, c.title, c.alignment);
        head.font.setBold(true);
        r.pageHeader.items.push_back(head);
        Item cell = wrappingText(plat::report::field({x, 0, c.width, row}, &m_pipe, c.field, c.alignment));
        cell.displayFormat = c.format;
        r.detail.items.push_back(cell);
        x += c.width + 2;
    }
    Item rule;
    rule.kind = Item::Kind::Line;
    rule.rect = {0, 8 + row + 1, width, 0};
    r.pageHeader.items.push_back(rule);
    r.detail.height = row;

    // The values the report was run with.
    QStringList shown;
    // A date shows as every other date of the desk does, not in the form it was handed over in.
    for (const auto &p : m_tpl.parameters) {
        QString text = m_values.value(p.name.toUpper());
        // A declared parameter that the query does not use may have no value; converting its empty
        // text would throw.
        if ((p.type == u"date" || p.type == u"datetime") && !text.isEmpty())
            text = plat::Values::shownText(convertValue(p.name, p.type, text).toDateTime());
        shown << p.prompt + QStringLiteral(": ") + text;
    }
    if (!shown.isEmpty()) r.titleBand = {row + 2, {wrappingText(label({0, 0, width, row}, shown.join(QStringLiteral("   "))))}};

    for (const auto &g : m_tpl.groups) {
        plat::report::Group group;
        group.field = g.field;
        group.newPage = g.newPage;
        group.keepTogether = g.keepTogether;
        // "{FIELD}" in the title is that field of the group's first row.
        Item head = wrappingText(label({0, 1, width, row}, g.title));
        head.font.setBold(true);
        // Runs when the heading's text is asked for, so it reads the row current at that time.
        // With UNIT holding "B2 ", "Unit {UNIT}" becomes "Unit B2".
        head.onGetText = [this](QString &text) {
            static const QRegularExpression ref(QStringLiteral(R"(\{(\w+)\})"));
            QString out;
            // End of the last reference handled; the text between references is copied as it
            // stands. Field values go straight to the output, so braces within them are not
            // expanded.
            qsizetype at = 0;
            for (auto it = ref.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                out += text.mid(at, m.capturedStart() - at) + m_pipe.value(m.captured(1)).toString().trimmed();
                at = m.capturedEnd();
            }
            text = out + text.mid(at);
        };
        group.header = {row + 1, {head}};
        if (g.count) {
            // The name ties the variable to the item that shows it in the footer, so both must use
            // the same one.
            const QString name = QStringLiteral("Count_") + g.field;
            r.variables.push_back({name, plat::report::Variable::Calc::Count, {}, {}, plat::report::Variable::Reset::Group, g.field});
            group.footer = {row + 2, {label({0, 0, 30, row}, QStringLiteral("Count:")), variableItem({30, 0, 20, row}, name)}};
        }
        r.groups.push_back(group);
    }
    if (m_tpl.total) {
        // Unlike the group counts, this one is given no group to reset on.
        r.variables.push_back({QStringLiteral("Total"), plat::report::Variable::Calc::Count});
        r.summary = {row + 2, {label({0, 2, 30, row}, QStringLiteral("Total:")), variableItem({30, 2, 20, row}, QStringLiteral("Total"))}};
    }
    // Set whatever the template says, so a template cannot leave out the page numbers.
    r.pageFooter = {row, {plat::report::systemItem(Item::Kind::PageNofM, {width - 50, 0, 50, row}, Qt::AlignRight | Qt::AlignVCenter)}};
}

} // namespace engine
