#pragma once

#include "tests/tryout/TryOutPrints.h"

// The classification interviews, until the assessment records selection
// opens them: each adds an assessment row for the booking in hand, filled
// from the booking as the selection fills it, posts it and opens the window
// on it.
QList<TTryOutPrint> TryOutAssessments();
