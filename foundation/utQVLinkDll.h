#pragma once

#include <QFunctionPointer>
#include <QString>
#include <cstdint>
#include <stdexcept>

class QLibrary;

// A picker library that cannot be found, loaded or used.
class ELinkDllError : public std::runtime_error {
public:
    explicit ELinkDllError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The loaded picker libraries, nullptr while not loaded.
extern QLibrary *hMNILinkDll;
extern QLibrary *hMBILinkDll;

// The file of a library as it is named on this system: "MNILib.dll" is
// libMNILib.so. Names that already end in ".so" stay as they are.
QString LinkDllFileName(const QString &DllName);

// Whether a library name is a bare file name: no folder, no "..".
bool IsBareLinkDllName(const QString &DllName);
// The file of the library DllName (LinkDllFileName) in the library folder
// (GetLibPath), found without regard to case; empty when the name is not a
// bare file name (nothing is looked for then), the folder is not an absolute
// path or there is no such file. FullName gets the name looked for.
QString FindLinkDll(const QString &DllName, QString *FullName = nullptr);

// Loads DllName from the library folder (GetLibPath) when Handle is nullptr.
// Only that folder is used, found without regard to case, and only when it is
// an absolute path: neither the system's library paths nor the current folder
// are searched. Raises ELinkDllError "<full name> not found" when there is no
// such file and "Error loading <full name>" when it cannot be loaded.
void LoadLinkDll(QLibrary *&Handle, const QString &DllName);
// Unloads the library when loaded and sets Handle to nullptr. Never throws.
void FreeLinkDll(QLibrary *&Handle) noexcept;
// The library's export of that name; raises ELinkDllError "Procedure <name>
// not found in <file>." when it has none.
QFunctionPointer GetLinkDllProc(QLibrary *Handle, const QString &ProcName, const QString &DllName);
// Hands the library the program's window in front (see AppWindowHandle) through
// its export "SetAppHandle" and answers the export's result.
std::uintptr_t SetLinkDllAppHandle(QLibrary *Handle, const QString &DllName);
// The window the libraries' windows belong to: the modal window in front, else
// the window with the focus, else the program's main window, when it is shown
// and has its native window; otherwise 0 (no owner).
std::uintptr_t AppWindowHandle();

// Lets the user pick a person in the person index library's picker (with Key,
// that person is shown) and answers the chosen person's number, empty when
// nothing was chosen. A call made while one is running answers empty at once.
// The library stays loaded for the next call unless UnloadAfter. Errors of
// loading and of the settings reach the caller.
QString LinkMasterNameIndex(const QString &Key, const QString &UserName, const QString &Description, bool UnloadAfter);
// The same for a business of the business type TypeKey (the key of a business
// type) in the business index library.
QString LinkMasterBusinessIndexByType(const QString &Key, const QString &UserName, const QString &Description,
                                      const QString &TypeKey, bool UnloadAfter);
