/*
 * Works out the sort order for a click on a date or time title by turning over only the last
 * direction word of the order before it.
 */
#include "recordview/OfficerLogSort.h"

namespace {

bool isDateTime(const QString &Column)
{
    const QString c = Column.trimmed().toUpper();
    return c == u"DATE" || c == u"TIME" || c == u"DATE/TIME";
}

} // namespace

QString OfficerLogDateTimeOrder(const QString &Previous, const QString &PreviousOrder, const QString &Clicked)
{
    static const QString kNewestFirst = QStringLiteral("DATE DESC, TIME DESC");
    if (!isDateTime(Clicked)) return {};
    if (!isDateTime(Previous)) return kNewestFirst;
    const QString order = PreviousOrder.trimmed();
    // "DATE DESC, TIME DESC" loses its last 5 characters and becomes "DATE DESC, TIME ASC"; the
    // next click cuts 4 and leads back. An order with neither ending starts again at newest first.
    if (order.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) return order.left(order.size() - 5) + QStringLiteral(" ASC");
    if (order.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive)) return order.left(order.size() - 4) + QStringLiteral(" DESC");
    return kNewestFirst;
}
