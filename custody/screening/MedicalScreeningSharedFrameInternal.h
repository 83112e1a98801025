#pragma once

#include <QString>

// Shared by the screening frame's units only (MedicalScreeningSharedFrame*.cpp).
namespace medicalscreeningframe {

// The prefix of the routine names the frame's failures are reported under.
inline const QString kFrame = QStringLiteral("TfraMedicalScreeningShared.");

} // namespace medicalscreeningframe
