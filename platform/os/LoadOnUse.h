#pragma once

#include <QString>
#include <stdexcept>

namespace plat {

// A library that only some work needs (a server connection, a device, a crash
// report, a metafile) is opened on that work's first use, not when the program
// starts: every library loaded at start costs the start its mapping, its
// relocations and its own dependencies, and the desk's login waits for them.

// A library, or a routine of it, the dynamic loader could not find.
class LibraryMissing : public std::runtime_error {
public:
    explicit LibraryMissing(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One library opened by the name the dynamic loader finds it under (its
// soname, "libpq.so.5"); it stays loaded for the life of the program.
class OnUseLibrary {
public:
    // Throws LibraryMissing naming the library, what it is for and the loader's reason.
    OnUseLibrary(const char *fileName, const char *purpose);

    // Points fn at the routine of that name; throws LibraryMissing when the
    // library has none (an older version than the program was built for).
    template <class F>
    void bind(F *&fn, const char *name) const
    {
        fn = reinterpret_cast<F *>(symbolOf(name));
    }

private:
    void *symbolOf(const char *name) const;

    void *m_handle = nullptr;
    QString m_fileName;
    QString m_purpose;
};

// For a struct of a library's routines, given as a list macro LIST(X) that
// applies X to each routine's name: LIST(PLAT_ON_USE_POINTER) declares each
// pointer with the routine's own type, and LIST(PLAT_ON_USE_BIND) in the
// constructor binds each through an OnUseLibrary named `library`.
#define PLAT_ON_USE_POINTER(name) decltype(&::name) name = nullptr;
#define PLAT_ON_USE_BIND(name) library.bind(name, #name);

// The routines of a library as a struct of pointers (Api binds them in its
// constructor), made on the first call and shared from then on, on any
// thread. A failed load throws and is tried again by the next call.
template <class Api>
const Api &loadedOnUse()
{
    static const Api api;
    return api;
}

} // namespace plat
