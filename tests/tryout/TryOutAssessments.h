#pragma once

#include "tests/tryout/TryOutPrints.h"

// The record window's classification interview commands on the booking in
// hand: the default interview and its PREA version, the custody assessment
// and one per stored form of type 1, each opening the assessment records
// selection in its mode with the booking user's assessment rights.
QList<TTryOutPrint> TryOutAssessments();
