/*
 * Returns a function-local static, so static initialisers elsewhere may call it.
 */
#include "foundation/QvApplicationInfo.h"

TQvApplicationInfo &QvApplicationInfo()
{
    static TQvApplicationInfo instance;
    return instance;
}
