/*
 * Opens a shared library and looks up its routines for bind(), turning a loader failure into a
 * LibraryMissing whose text names the library and its purpose.
 */
#include "platform/os/LoadOnUse.h"

#include <dlfcn.h>

namespace plat {

OnUseLibrary::OnUseLibrary(const char *fileName, const char *purpose)
    : m_fileName(QString::fromLatin1(fileName)), m_purpose(QString::fromUtf8(purpose))
{
    // Never closed: a library's own state (a connection's, a device's) outlives any one use.
    m_handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves the library's undefined symbols at once, so an unmet one shows here and
    // not in the middle of a later call.
    if (!m_handle) {
        const char *why = ::dlerror();
        throw LibraryMissing(QStringLiteral("The library %1, needed for %2, could not be loaded: %3")
                                 .arg(m_fileName, m_purpose, QString::fromLocal8Bit(why ? why : "not found")));
    }
}

void *OnUseLibrary::symbolOf(const char *name) const
{
    ::dlerror();
    void *symbol = ::dlsym(m_handle, name);
    if (!symbol)
        throw LibraryMissing(QStringLiteral("The library %1, needed for %2, has no routine %3 (an older version than this program needs).")
                                 .arg(m_fileName, m_purpose, QString::fromLatin1(name)));
    return symbol;
}

} // namespace plat
