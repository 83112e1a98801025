#pragma once

#include <QString>
#include <exception>

class TdtmJailMNI;
namespace plat {
class Dataset;
}

// Small helpers the booking units share for error texts and for leaving
// datasets tidy on the way out of a failed step.
namespace hmsupport {

// The text of a database, booking or library-link error, else what().
QString messageOf(const std::exception &e);
// Cancels a pending edit or insert; never throws.
void cancelQuietly(plat::Dataset *dataset) noexcept;
// Closes the dataset; never throws.
void closeQuietly(plat::Dataset *dataset) noexcept;
// After a failed write the row shows what is stored again: a pending edit or
// insert is dropped and an open dataset read back. Nothing for no dataset, nor
// while handling typed input that did not convert (a plat::FieldValueError:
// nothing was written, and the rest of what was typed stays); never throws.
void restoreStoredRow(plat::Dataset *dataset) noexcept;
// The person index module; throws EHoldmarkError when it is not open.
TdtmJailMNI &personIndex();

} // namespace hmsupport
