/*
 * Builds the captions, values, check boxes, rules and whole bands that the report layouts are put
 * together from, on a grid of kRow-high lines inside kWidth. Building a band only places items:
 * each text is read later, through a bound field or an onGetText handler that captured the
 * Pipeline pointer, so the pipelines must outlive the bands. The small text helpers turn null or
 * blank data into empty text, which lets the handlers join values without testing each one. The
 * band builders place items by offsets in millimetres, many of them from a left edge x, so
 * widening one item means shifting its neighbours on the same line.
 */
#include "visitation/reports/fmParlaneReportBands.h"

#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"

namespace parlanereports {

// A null value comes out as an empty string and padding is stripped, so callers can test for
// "nothing there" with isEmpty() alone.
QString str(const Pipeline &p, const char *field) { return p.value(QLatin1String(field)).toString().trimmed(); }

// The value of the first row of the pipeline's rows: the heading prints
// before the first row is reached.
QVariant firstValue(const Pipeline &p, const QString &field)
{
    // Reads row 0 of the dataset by index instead of going through Pipeline::value, so the result
    // does not depend on which row the run has reached. A missing, closed or empty dataset and an
    // unknown field all give an invalid QVariant, whose toString() is empty.
    const plat::Dataset *ds = p.dataset();
    if (!ds || !ds->isActive() || ds->rowCountForView() == 0) return {};
    const plat::Field *f = ds->findField(field);
    return f ? ds->valueAt(0, f->index()) : QVariant();
}

// The first row of the pipeline's rows whose key field has the value, or -1.
int rowWith(const Pipeline &p, const QString &keyField, const QVariant &key)
{
    const plat::Dataset *ds = p.dataset();
    // A null key is refused here because its text is empty and would otherwise match the first row
    // whose key field is null or blank.
    if (!ds || !ds->isActive() || key.isNull()) return -1;
    const plat::Field *f = ds->findField(keyField);
    if (!f) return -1;
    // Compares trimmed text, not typed values, so a key held as the number 1042 matches a column
    // holding "1042 ". The scan runs from the top on every call, and its cost grows with the row
    // count.
    for (int row = 0; row < ds->rowCountForView(); ++row)
        if (ds->valueAt(row, f->index()).toString().trimmed() == key.toString().trimmed()) return row;
    return -1;
}

// Takes the -1 of rowWith as it comes and answers with an invalid QVariant, so the two can be
// chained without a test between them. Only the lower bound is checked: the row must come from the
// same dataset.
QVariant valueAtRow(const Pipeline &p, int row, const QString &field)
{
    const plat::Dataset *ds = p.dataset();
    const plat::Field *f = ds && row >= 0 ? ds->findField(field) : nullptr;
    return f ? ds->valueAt(row, f->index()) : QVariant();
}

// House number and quadrant each followed by a blank when present, then the street.
QString AddressLine(const QString &houseNo, const QString &quad, const QString &street)
{
    // Each part brings its own separator, so a missing one leaves no double blank: house number
    // "12", no quadrant and street "Main" give "12 Main". If all three are blank the line is
    // empty.
    QString line;
    if (!houseNo.trimmed().isEmpty()) line += houseNo.trimmed() + u' ';
    if (!quad.trimmed().isEmpty()) line += quad.trimmed() + u' ';
    if (!street.trimmed().isEmpty()) line += street.trimmed();
    return line;
}

// A date-time value as the engine gives it, also when a computed column comes as text.
QDateTime DateTimeOf(const QVariant &v)
{
    if (v.isNull()) return {};
    // A native date-time is taken as it is; only other types go through the text parsing below.
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    const QString text = v.toString().trimmed();
    // The pattern is 19 characters long, so the cut drops a trailing fraction such as ".000",
    // which would make the match fail.
    QDateTime d = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text with a "T" between date and time fails the first pattern and is read here as ISO. Text
    // that fits neither gives an invalid QDateTime, so callers must check isValid().
    return d.isValid() ? d : QDateTime::fromString(text, Qt::ISODateWithMs);
}

// Twelve-hour clock with a leading zero: 14:05 prints as "02:05 PM". Null prints as nothing, and
// the date part is dropped.
QString TimeText(const QVariant &v)
{
    if (v.isNull()) return {};
    return v.toDateTime().toString(QStringLiteral("hh:mm AP"));
}

// A person's printed name; nothing when the row has no name at all.
QString personName(const QString &first, const QString &middle, const QString &last, const QString &suffix)
{
    // The suffix is not part of the test, so a row that has only a suffix prints nothing. The
    // arguments are expected to be trimmed already, as str() leaves them; a name made of blanks
    // would count as present.
    if (first.isEmpty() && middle.isEmpty() && last.isEmpty()) return {};
    return FormatPersonName(first, middle, last, suffix);
}

// With points at 0, the default, the font keeps the size of Item::defaultFont().
QFont bold(double points)
{
    QFont f = Item::defaultFont();
    f.setBold(true);
    if (points > 0) f.setPointSizeF(points);
    return f;
}

Item caption(double x, double y, double w, const QString &text, bool strong)
{
    Item i = plat::report::label({x, y, w, kRow}, text);
    if (strong) i.font = bold();
    return i;
}

// The label starts out empty and the handler supplies its whole text. Whatever the handler
// captures by pointer or reference has to stay alive for as long as the item can be printed.
Item textOf(double x, double y, double w, std::function<void(QString &)> handler, int alignment)
{
    Item i = plat::report::label({x, y, w, kRow}, QString(), alignment);
    i.onGetText = std::move(handler);
    return i;
}

Item fieldOf(Pipeline *p, const QString &field, double x, double y, double w)
{
    Item i = plat::report::field({x, y, w, kRow}, p, field);
    return i;
}

// Binds the field as fieldOf does, then replaces the text with the short date, so a time stored
// along with it never prints. The handler keeps its own copy of the field name, because the
// argument may be a temporary.
Item dateOf(Pipeline *p, const QString &field, double x, double y, double w)
{
    Item i = fieldOf(p, field, x, y, w);
    i.onGetText = [p, field](QString &text) {
        const QVariant v = p->value(field);
        text = v.isNull() ? QString() : v.toDateTime().toString(QvDateTimeFormats::ShortDate());
    };
    return i;
}

Item checkOf(Pipeline *p, const QString &field, double x, double y)
{
    Item i;
    i.kind = Item::Kind::CheckBox;
    // The 3.5 mm square starts 0.5 mm down, which leaves 0.5 mm below it in a 4.5 mm row and
    // centres it beside its caption.
    i.rect = {x, y + 0.5, 3.5, 3.5};
    i.pipeline = p;
    // For a check box, `text` carries the name of the field that decides the tick, not words to
    // print.
    i.text = field;
    return i;
}

Item rule(double y, double width)
{
    Item i;
    i.kind = Item::Kind::Line;
    // A rectangle of zero height, starting at the left margin.
    i.rect = {0, y, width, 0};
    return i;
}

// A comment: its text, or "No comments available." when there is none at all.
Item commentOf(Pipeline *p, double x, double y, double w)
{
    Item i = plat::report::memo({x, y, w, kRow}, p, QStringLiteral("COMMENT"));
    // The memo starts one row high and is marked to stretch for longer comments, so a band should
    // have nothing placed below it.
    i.stretch = true;
    i.onGetText = [p](QString &text) {
        const QVariant v = p->value(QStringLiteral("COMMENT"));
        // Only null brings the stock sentence; a comment that is stored but empty prints as an
        // empty line.
        text = v.isNull() ? QStringLiteral("No comments available.") : v.toString();
    };
    return i;
}

Item addressOf(Pipeline *p, double x, double y, double w)
{
    return textOf(x, y, w, [p](QString &text) { text = AddressLine(str(*p, "HOUSENU"), str(*p, "QUAD"), str(*p, "STREET")); });
}

// The address lines of the visitor-list row (dbpVisit) of the visitor of `log`'s row.
std::vector<Item> visitorRowAddress(Pipeline *visit, Pipeline *log, double x, double y)
{
    // The lookup runs each time a handler asks for a field, so it follows the log's current row
    // instead of the row at building time. A visitor without a matching row gives -1 and then
    // empty text, leaving only the "Address:" caption. The lambda holds both pointers by value, so
    // each handler can keep its own copy.
    auto at = [visit, log](const char *field) {
        const int row = rowWith(*visit, QStringLiteral("VVORNID"), log->value(QStringLiteral("VVORNID")));
        return valueAtRow(*visit, row, QLatin1String(field)).toString().trimmed();
    };
    return {caption(x, y, 15, QStringLiteral("Address:")),
            textOf(x + 15, y, 70, [at](QString &t) { t = AddressLine(at("HOUSENU"), at("QUAD"), at("STREET")); }),
            textOf(x + 86, y, 30, [at](QString &t) { t = at("CITY"); }),
            textOf(x + 117, y, 8, [at](QString &t) { t = at("STATE"); }),
            textOf(x + 126, y, 14, [at](QString &t) { t = at("ZIP"); })};
}

void append(std::vector<Item> &to, std::vector<Item> more)
{
    // `more` is this function's own copy, so its items can be moved out one by one.
    for (Item &i : more) to.push_back(std::move(i));
}

// One visit: the day (unless a date group heads it), the times, the
// completed box, the scheduled visit it fulfilled, and the comment.
Band visitDetail(Pipeline *p, bool withDate, double x)
{
    Band b;
    b.height = 2 * kRow + 1;
    // Without the date its space stays empty: the times start at x + 33 either way, so the columns
    // line up in both forms.
    if (withDate) {
        b.items.push_back(caption(x, 0, 10, QStringLiteral("Date:")));
        b.items.push_back(dateOf(p, QStringLiteral("DATE"), x + 10, 0, 22));
    }
    b.items.push_back(caption(x + 33, 0, 21, QStringLiteral("Time In/Out:")));
    b.items.push_back(textOf(x + 55, 0, 17, [p](QString &t) { t = TimeText(p->value(QStringLiteral("TIMEIN"))); }));
    b.items.push_back(caption(x + 72, 0, 3, QStringLiteral("-")));
    b.items.push_back(textOf(x + 75, 0, 17, [p](QString &t) {
        const QVariant v = p->value(QStringLiteral("TIMEOUT"));
        // An open visit has no time out yet (null, or the empty time).
        const QDateTime out = v.toDateTime();
        // Both parts must match the empty value. A visit that really ended at midnight has its own
        // day in the date part, and prints "12:00 AM".
        t = v.isNull() || (out.date() == plat::Values::timeOnlyDay() && out.time() == QTime(0, 0)) ? QString() : TimeText(v);
    }));
    b.items.push_back(checkOf(p, QStringLiteral("COMPLETED"), x + 93, 0));
    b.items.push_back(caption(x + 97.5, 0, 18, QStringLiteral("Completed")));
    // Runs to the right edge: with x at 8 the width is 203.2 - 8 - 117 = 78.2 mm. The prefix is
    // always printed, with "None" where no scheduled visit is attached.
    b.items.push_back(textOf(x + 117, 0, kWidth - x - 117, [p](QString &t) {
        const QVariant v = p->value(QStringLiteral("ScheduledDateTime"));
        t = QStringLiteral("Scheduled Date/Time: ") +
            (v.isNull() ? QStringLiteral("None")
                        : v.toDateTime().toString(QvDateTimeFormats::ShortDate() + QStringLiteral(" hh:mm AP")));
    }));
    b.items.push_back(caption(x, kRow, 16, QStringLiteral("Comment:")));
    // On the last line of the band, where it can stretch without running over another item.
    b.items.push_back(commentOf(p, x + 17, kRow, kWidth - x - 17));
    return b;
}

// The inmate heading a visit-log group (BOOKNO).
Band logInmateHeader(Pipeline *p, double x, bool relationship)
{
    // The cell number gets what is left of the line, kWidth - x - 171, or 24.2 mm at x = 8. An
    // indent of 32.2 mm or more would leave it no width at all.
    Band b;
    b.height = 2 * kRow + 1.5;
    // Each caption is wider than its text and each value holds a whole booking
    // number (15 characters): nothing runs together or is cut.
    b.items = {caption(x, 0.5, 31, QStringLiteral("Inmate's Name:"), true),
               textOf(x + 32, 0.5, 54,
                      [p](QString &t) { t = personName(str(*p, "IFNAME"), str(*p, "IMNAME"), str(*p, "ILNAME"), QString()); }),
               caption(x + 87, 0.5, 21, QStringLiteral("Booking No:")),
               fieldOf(p, QStringLiteral("BOOKNO"), x + 108, 0.5, 38),
               caption(x + 147, 0.5, 24, QStringLiteral("Cell Assigned:")),
               fieldOf(p, QStringLiteral("CELLASSIGN"), x + 171, 0.5, kWidth - x - 171),
               caption(x, 0.5 + kRow, 14, QStringLiteral("MNI No:")),
               fieldOf(p, QStringLiteral("VORNID"), x + 32, 0.5 + kRow, 40)};
    // Uses the free right half of the second line, under the booking number, so the band keeps its
    // height with or without it.
    if (relationship) {
        b.items.push_back(caption(x + 87, 0.5 + kRow, 34, QStringLiteral("Visitor Relationship:")));
        b.items.push_back(fieldOf(p, QStringLiteral("RelationShip"), x + 122, 0.5 + kRow, kWidth - x - 122));
    }
    return b;
}

// The visitor heading a visit-log group (VVORNID), address from the log row.
Band logVisitorHeader(Pipeline *p, double x, bool relationship)
{
    Band b;
    b.height = 2 * kRow + 1.5;
    b.items = {caption(x, 0.5, 30, QStringLiteral("Visitor's Name:"), true),
               textOf(x + 31, 0.5, 54,
                      [p](QString &t) { t = personName(str(*p, "VFNAME"), str(*p, "VMNAME"), str(*p, "VLNAME"), QString()); }),
               caption(x + 86, 0.5, 14, QStringLiteral("MNI No:")),
               fieldOf(p, QStringLiteral("VVORNID"), x + 100, 0.5, 30),
               caption(x, 0.5 + kRow, 15, QStringLiteral("Address:")),
               addressOf(p, x + 15, 0.5 + kRow, 70),
               fieldOf(p, QStringLiteral("CITY"), x + 86, 0.5 + kRow, 30),
               fieldOf(p, QStringLiteral("STATE"), x + 117, 0.5 + kRow, 8),
               fieldOf(p, QStringLiteral("ZIP"), x + 126, 0.5 + kRow, 14)};
    // Goes on the first line, unlike in the inmate heading, because here the address fills the
    // second line as far as x + 140.
    if (relationship) {
        b.items.push_back(caption(x + 132, 0.5, 34, QStringLiteral("Visitor Relationship:")));
        b.items.push_back(fieldOf(p, QStringLiteral("RelationShip"), x + 167, 0.5, kWidth - x - 167));
    }
    return b;
}

Band keyHeader(Pipeline *p, const QString &label, const QString &field, bool date)
{
    Band b;
    b.height = kRow + 1.5;
    b.items = {caption(0, 0.5, 12, label, true),
               date ? dateOf(p, field, 12, 0.5, 40) : fieldOf(p, field, 12, 0.5, 60)};
    // Index 1 is the value, after its caption; the order of the list above matters to this line.
    b.items[1].font = bold();
    return b;
}

// The header is taken by value and moved in, so a caller can pass a temporary band or go on using
// its own copy.
Group group(const QString &field, Band header, bool keepTogether)
{
    Group g;
    g.field = field;
    g.keepTogether = keepTogether;
    g.header = std::move(header);
    return g;
}

// The inmate heading a visitor list's group (BOOKNO).
// The cell part of a cell number (up to its last "*"), or "Cell not assigned.".
QString CellText(const QString &cellNo)
{
    const QString cell = cellNo.trimmed();
    if (cell.isEmpty()) return QStringLiteral("Cell not assigned.");
    // Only the part after the last star goes: "B2*14*1" gives "B2*14", and "14" without a star
    // stays whole. A star in first place leaves an empty text, not the "not assigned" sentence.
    const qsizetype star = cell.lastIndexOf(u'*');
    return star < 0 ? cell : cell.left(star);
}

Band listInmateHeader(Pipeline *p, bool allowedVisits, bool cellText)
{
    Band b;
    b.height = 2 * kRow + 1.5;
    b.items = {caption(0, 0.5, 13, QStringLiteral("Name:"), true),
               textOf(13.5, 0.5, 61,
                      [p](QString &t) {
                          // One row carries both people: the inmate under the IM_ fields, the
                          // visitor under FNAME, MNAME and LNAME, which visitorDetail reads.
                          // IM_TITLE is passed as the suffix, so it does not print without a name.
                          t = personName(str(*p, "IM_FNAME"), str(*p, "IM_MNAME"), str(*p, "IM_LNAME"), str(*p, "IM_TITLE"));
                      }),
               caption(76, 0.5, 21, QStringLiteral("Booking No:")),
               fieldOf(p, QStringLiteral("BOOKNO"), 97, 0.5, 38),
               caption(136, 0.5, 24, QStringLiteral("Cell Assigned:")),
               cellText ? textOf(160, 0.5, kWidth - 160, [p](QString &t) { t = CellText(str(*p, "CELLNO")); })
                        : fieldOf(p, QStringLiteral("CELLNO"), 160, 0.5, kWidth - 160),
               caption(0, 0.5 + kRow, 14, QStringLiteral("MNI No:")),
               fieldOf(p, QStringLiteral("VORNID"), 14, 0.5 + kRow, 40)};
    // Shares the second line with the MNI number, so the height is the same for both forms.
    if (allowedVisits) {
        b.items.push_back(checkOf(p, QStringLiteral("ALLOWVISIT"), 76, 0.5 + kRow));
        b.items.push_back(caption(80.5, 0.5 + kRow, 30, QStringLiteral("Allowed Visits")));
    }
    return b;
}

// One visitor of a visitor list.
Band visitorDetail(Pipeline *p)
{
    constexpr double x = 6;
    Band b;
    b.height = 5 * kRow + 1.5;
    auto at = [](int line) { return line * kRow; };
    // The second line is the fullest and ends at x + 179, or 185 mm of the 203.2 available. The
    // comment is kept on the last line because it may stretch.
    b.items = {caption(x, at(0), 27, QStringLiteral("Visitors's Name:")),
               textOf(x + 27, at(0), 55,
                      [p](QString &t) { t = personName(str(*p, "FNAME"), str(*p, "MNAME"), str(*p, "LNAME"), QString()); }),
               caption(x + 84, at(0), 14, QStringLiteral("MNI No:")),
               fieldOf(p, QStringLiteral("VVORNID"), x + 98, at(0), 26),
               checkOf(p, QStringLiteral("ALLOWED"), x + 126, at(0)),
               caption(x + 130.5, at(0), 15, QStringLiteral("Allowed")),
               checkOf(p, QStringLiteral("WARRANT"), x + 148, at(0)),
               caption(x + 152.5, at(0), 15, QStringLiteral("Warrant")),
               caption(x, at(1), 9, QStringLiteral("SSN:")),
               fieldOf(p, QStringLiteral("SSN"), x + 9, at(1), 21),
               caption(x + 31, at(1), 9, QStringLiteral("DOB:")),
               dateOf(p, QStringLiteral("DOB"), x + 40, at(1), 20),
               caption(x + 61, at(1), 13, QStringLiteral("Gender")),
               fieldOf(p, QStringLiteral("SEX"), x + 75, at(1), 5),
               caption(x + 81, at(1), 9, QStringLiteral("Race")),
               fieldOf(p, QStringLiteral("RACE"), x + 90, at(1), 5),
               caption(x + 96, at(1), 9, QStringLiteral("Eyes")),
               fieldOf(p, QStringLiteral("EYES"), x + 105, at(1), 9),
               caption(x + 115, at(1), 12, QStringLiteral("Weight")),
               fieldOf(p, QStringLiteral("WEIGHT"), x + 128, at(1), 9),
               caption(x + 138, at(1), 12, QStringLiteral("Height")),
               fieldOf(p, QStringLiteral("HEIGHT"), x + 151, at(1), 9),
               caption(x + 161, at(1), 8, QStringLiteral("Age")),
               fieldOf(p, QStringLiteral("AGE"), x + 169, at(1), 10),
               caption(x, at(2), 32, QStringLiteral("Driver's License No:")),
               fieldOf(p, QStringLiteral("DRIVERLICENSENO"), x + 33, at(2), 30),
               caption(x + 64, at(2), 20, QStringLiteral("Citizenship:")),
               fieldOf(p, QStringLiteral("CITIZENSHIP"), x + 84, at(2), 25),
               caption(x + 111, at(2), 23, QStringLiteral("Telephone No:")),
               fieldOf(p, QStringLiteral("PHONENUMBER"), x + 134, at(2), 30),
               caption(x, at(3), 15, QStringLiteral("Address:")),
               addressOf(p, x + 15, at(3), 70),
               fieldOf(p, QStringLiteral("CITY"), x + 86, at(3), 30),
               fieldOf(p, QStringLiteral("STATE"), x + 117, at(3), 8),
               fieldOf(p, QStringLiteral("ZIP"), x + 126, at(3), 14),
               caption(x, at(4), 16, QStringLiteral("Comment:")),
               commentOf(p, x + 17, at(4), kWidth - x - 17)};
    return b;
}

} // namespace parlanereports
