#pragma once

#include "platform/seam/LookupDialog.h"

namespace plat {

// The lookup list on screen (a Qt dialog); the application object installs it.
LookupDialog &screenLookupDialog();

} // namespace plat
