#include "foundation/QvVersion.h"
