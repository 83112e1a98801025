#pragma once

#include <QString>

namespace testsupport {

// The text (UTF-8) of one member of a zip file (an exported workbook), read
// with libzip. Throws std::runtime_error naming the file, the member and the
// reason when it cannot.
QString zipText(const QString &zip, const QString &member);

} // namespace testsupport
