/*
 * Builds the library folder path; an empty setting yields "/".
 */
#include "foundation/utLibPath.h"

#include "foundation/QvConfigInfo.h"

QString GetLibPath()
{
    const TQvConfigInfo config;
    QString path = config.LibPath();
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}
