#pragma once

#include <QString>

// The library folder of the workstation's settings file ([Paths] LibPath),
// read through a fresh configuration object each time, with a trailing "/".
// Throws EIniFileException when the settings file cannot be found.
QString GetLibPath();
