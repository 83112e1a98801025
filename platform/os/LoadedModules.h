#pragma once

#include <QList>
#include <QString>

namespace plat {

// One shared object mapped into the running process.
struct LoadedModule {
    QString name;    // file name without folder, as loaded
    QString version; // from the file's versioned name ("libz.so.1.2.13" gives 1.2.13); empty when it has none
    QString path;    // full path as loaded
};

// The program file and the shared objects loaded into the process, in load
// order; the virtual objects of the kernel are left out.
QList<LoadedModule> loadedModules();

// The version a shared object's file name carries after ".so." (following a
// link to the real file), empty when none.
QString moduleVersionFromPath(const QString &path);

} // namespace plat
