#pragma once

#include <QString>

namespace parlane {

// Registers the site's server routines (platform/db/Routine.h) by name. Runs
// once at program start, before the first call; registering again is harmless.
//   qvsp_GetNextNumber   the next number of a type for an agency and server
void registerServerRoutines();
// The booking side's routines (called by registerServerRoutines):
//   spqv_DeleteCheckInOutRecord  one check-in/out row of a booking away
//   spqv_ProgramUnassignJMS      an inmate off the work program
//   spqv_DeleteKeepFromRecord    a keep-from row into its history
void registerBookingRoutines();

// What qvsp_GetNextNumber answers besides success (RETURN_VALUE 0).
enum NextNumberResult { nnOk = 0, nnMissingType = 1, nnUnknownAgency = 2, nnExhausted = 3 };

} // namespace parlane
