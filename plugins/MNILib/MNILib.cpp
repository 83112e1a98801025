// The person index library: the program's person picker.

#include "foundation/QvLinkDllAbi.h"
#include "plugins/MNILib/PersonPicker.h"

PICKER_EXPORT uintptr_t SetAppHandle(uintptr_t windowHandle)
{
    const uintptr_t before = picker::state().appHandle;
    picker::state().appHandle = windowHandle;
    return before;
}

// The text is copied, so the caller's buffer may go once this returns; null leaves an empty
// connection string.
PICKER_EXPORT void SetConnectionString(const char *connectionString)
{
    picker::state().connectionString = picker::fromC(connectionString);
}

// The user name is not used. The lambda's references to the local texts stay valid because
// runPicker builds and runs the window within this call.
PICKER_EXPORT void MasterNameIndex_Linked(const char *key, const char *userName, const char *description, char *result)
{
    (void)userName;
    const QString keyText = picker::fromC(key), descriptionText = picker::fromC(description);
    picker::runPicker(result, QStringLiteral("Master Name Index"), [&](QWidget *owner, plat::Connection &connection) {
        return std::make_unique<PersonPicker>(owner, connection, keyText, descriptionText);
    });
}
