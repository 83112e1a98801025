#pragma once

#include <QString>

// The order of the related officer log's Date/Time columns for a click on
// their title: from another column the newest entry first ("DATE DESC, TIME
// DESC"); clicked again, only the last direction turns over, so that DATE
// stays descending and TIME alternates. Previous is the column sorted before
// the click and PreviousOrder the order it gave; empty when the clicked
// column is neither DATE nor TIME.
QString OfficerLogDateTimeOrder(const QString &Previous, const QString &PreviousOrder, const QString &Clicked);
