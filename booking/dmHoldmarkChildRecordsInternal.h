// What the units adding and deleting the booking's child records share.
#pragma once

#include "foundation/QvDataSetLib.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

#include <QDateTime>
#include <QString>

namespace childrec {

inline const QString kNoRecordsToDelete = QStringLiteral("There are no records available to delete.");

// Reads the dataset again after a change made past it (or rolled back); an
// error here is not the one to report.
inline void refreshQuietly(plat::Dataset *dataset) noexcept
{
    try {
        if (dataset->isActive()) RefreshDataSet(*dataset);
    } catch (...) {
    }
}

inline bool isEmptyList(const plat::Dataset *dataset) { return !dataset->isActive() || dataset->isEmpty(); }

// "Add new CASE record?"
inline bool confirmAdd(const QString &kind)
{
    return plat::Prompt::current().confirm(QStringLiteral("Add new $ record?").replace(u'$', kind));
}

inline bool warnYesNo(const QString &text, plat::Button defaultButton = plat::Button::Yes)
{
    return plat::Prompt::current().message(plat::MessageKind::Warning, text, {plat::Button::Yes, plat::Button::No}, defaultButton) ==
           plat::Button::Yes;
}

// The confirmation-style notice with only an OK button.
inline void notice(const QString &text) { plat::Prompt::current().message(plat::MessageKind::Confirmation, text, {plat::Button::Ok}); }

inline QDateTime today() { return QDateTime(plat::Clock::current().today(), QTime(0, 0)); }
inline QDateTime timeOfDay() { return QDateTime(plat::Values::timeOnlyDay(), plat::Clock::current().now().time()); }


} // namespace childrec
