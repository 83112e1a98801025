/*
 * Gives the booking units their error texts and their clean-up after a failed step. The noexcept
 * helpers swallow their own failures, so they can run inside a catch block without replacing the
 * error being handled.
 */
#include "booking/HoldmarkSupport.h"

#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

namespace hmsupport {

QString messageOf(const std::exception &e)
{
    // These types carry their text as a QString, which is taken as it is; what() is the fallback
    // for the rest.
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    if (const auto *hm = dynamic_cast<const EHoldmarkError *>(&e)) return hm->message();
    if (const auto *link = dynamic_cast<const ELinkDllError *>(&e)) return link->message();
    return QString::fromStdString(e.what());
}

void cancelQuietly(plat::Dataset *dataset) noexcept
{
    try {
        if (dataset->isEditing()) dataset->cancel();
    } catch (...) {
    }
}

void closeQuietly(plat::Dataset *dataset) noexcept
{
    try {
        dataset->close();
    } catch (...) {
    }
}

void restoreStoredRow(plat::Dataset *dataset) noexcept
{
    try {
        if (!dataset) return;
        // Typed input that does not convert stopped the write before anything
        // reached the database: what else was typed stays for the officer to
        // correct the one value.
        if (const std::exception_ptr failure = std::current_exception()) {
            // Inside a catch block current_exception() gives the error being handled, so callers
            // need not pass it; rethrowing it is how its type is tested. Outside a handler it is
            // null and the row is restored.
            try {
                std::rethrow_exception(failure);
            } catch (const plat::FieldValueError &) {
                return;
            } catch (...) {
            }
        }
        if (dataset->isEditing()) dataset->cancel();
        if (dataset->isActive()) dataset->refresh();
    } catch (...) {
    }
}

TdtmJailMNI &personIndex()
{
    if (!dtmJailMNI) throw EHoldmarkError(QStringLiteral("The person index is not open."));
    return *dtmJailMNI;
}

} // namespace hmsupport
