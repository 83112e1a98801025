#pragma once

// The items and bands the desk's report layouts share: captions, values and
// rules of the 4.5 mm row, and the heads and details of visits, inmates and
// visitors.

#include "platform/report/Report.h"

#include <QDateTime>
#include <functional>
#include <vector>

namespace parlanereports {

using plat::report::Band;
using plat::report::Group;
using plat::report::Item;
using plat::report::Pipeline;

inline constexpr double kRow = 4.5;
inline constexpr double kWidth = 215.9 - 2 * 6.35;

QString str(const Pipeline &p, const char *field);
// The value of the first row of the pipeline's rows: the heading prints
// before the first row is reached.
QVariant firstValue(const Pipeline &p, const QString &field);
// The first row of the pipeline's rows whose key field has the value, or -1.
int rowWith(const Pipeline &p, const QString &keyField, const QVariant &key);
QVariant valueAtRow(const Pipeline &p, int row, const QString &field);
// A date-time value as the engine gives it, also when a computed column comes as text.
QDateTime DateTimeOf(const QVariant &v);
// A person's printed name; nothing when the row has no name at all.
QString personName(const QString &first, const QString &middle, const QString &last, const QString &suffix);

QFont bold(double points = 0);
Item caption(double x, double y, double w, const QString &text, bool strong = false);
Item textOf(double x, double y, double w, std::function<void(QString &)> handler, int alignment = Qt::AlignLeft | Qt::AlignVCenter);
Item fieldOf(Pipeline *p, const QString &field, double x, double y, double w);
Item dateOf(Pipeline *p, const QString &field, double x, double y, double w);
Item checkOf(Pipeline *p, const QString &field, double x, double y);
Item rule(double y, double width = kWidth);
// The address lines of the visitor-list row (dbpVisit) of the visitor of `log`'s row.
std::vector<Item> visitorRowAddress(Pipeline *visit, Pipeline *log, double x, double y);
void append(std::vector<Item> &to, std::vector<Item> more);

// One visit: the day (unless a date group heads it), the times, the
// completed box, the scheduled visit it fulfilled, and the comment.
Band visitDetail(Pipeline *p, bool withDate, double x = 8);
// The inmate heading a visit-log group (BOOKNO).
Band logInmateHeader(Pipeline *p, double x, bool relationship);
// The visitor heading a visit-log group (VVORNID), address from the log row.
Band logVisitorHeader(Pipeline *p, double x, bool relationship);
Band keyHeader(Pipeline *p, const QString &label, const QString &field, bool date);
Group group(const QString &field, Band header = {}, bool keepTogether = true);
// The inmate heading a visitor list's group (BOOKNO).
Band listInmateHeader(Pipeline *p, bool allowedVisits, bool cellText = false);
// One visitor of a visitor list.
Band visitorDetail(Pipeline *p);

} // namespace parlanereports
