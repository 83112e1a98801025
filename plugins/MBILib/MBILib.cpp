// The business index library: the program's business picker.

#include "foundation/QvLinkDllAbi.h"
#include "plugins/MBILib/BusinessPicker.h"

// Hands back the handle it replaces, 0 on the first call, so the caller can put the earlier one
// back.
PICKER_EXPORT uintptr_t SetAppHandle(uintptr_t windowHandle)
{
    const uintptr_t before = picker::state().appHandle;
    picker::state().appHandle = windowHandle;
    return before;
}

PICKER_EXPORT void SetConnectionString(const char *connectionString)
{
    picker::state().connectionString = picker::fromC(connectionString);
}

// The factory lambda holds its texts by reference, which works because runPicker calls it before
// returning. On Cancel or a failure the result stays an empty string.
PICKER_EXPORT void MasterBusinessIndex_LinkedByType(const char *key, const char *userName, const char *description,
                                                    const char *typeKey, char *result)
{
    (void)userName;
    const QString keyText = picker::fromC(key), descriptionText = picker::fromC(description), type = picker::fromC(typeKey);
    picker::runPicker(result, QStringLiteral("Master Business Index"), [&](QWidget *owner, plat::Connection &connection) {
        return std::make_unique<BusinessPicker>(owner, connection, keyText, descriptionText, type);
    });
}
