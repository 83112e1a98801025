#pragma once

#include "tests/tryout/TryOutPrints.h"

// The booking's medical screenings as the record window's Medical Screening
// tab and its "Reports > Medical Screening" reach them: "Medical Screening"
// views the newest screening in the detail window (also as an officer without
// the medical right sees it), "Add Medical Screening" adds one there, "Print
// Medical Screening" prints them all.
QList<TTryOutPrint> TryOutMedicalScreening();
