#pragma once

#include <QString>

namespace plat {

// Why the library in `file` must not be loaded into the program: the file or
// its folder can be changed by every user of the computer, who could then put
// code of their own in the program. Empty when it may be loaded (also for a
// file that does not exist: loading it fails on its own).
QString loadRefusal(const QString &file);

} // namespace plat
