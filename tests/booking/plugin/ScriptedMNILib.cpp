// A person index library for tests: no window, it answers the person number
// the test set and keeps what it was asked. It answers as a business index
// library too (the business's number, and the business type asked in place of
// the key).

#include "foundation/QvLinkDllAbi.h"

#include <cstring>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string g_answer, g_key, g_user, g_description;
int g_calls = 0;

void copyOut(const std::string &from, char *to, int size)
{
    if (!to || size <= 0) return;
    std::strncpy(to, from.c_str(), size_t(size - 1));
    to[size - 1] = 0;
}
} // namespace

EXPORT uintptr_t SetAppHandle(uintptr_t windowHandle) { return windowHandle; }

EXPORT void SetConnectionString(const char *) {}

EXPORT void MasterNameIndex_Linked(const char *key, const char *userName, const char *description, char *result)
{
    ++g_calls;
    g_key = key ? key : "";
    g_user = userName ? userName : "";
    g_description = description ? description : "";
    copyOut(g_answer, result, QV_LINK_RESULT_SIZE);
}

EXPORT void MasterBusinessIndex_LinkedByType(const char *key, const char *userName, const char *description, const char *typeKey,
                                             char *result)
{
    MasterNameIndex_Linked(typeKey ? typeKey : key, userName, description, result);
}

// The next picks answer this number (empty: nothing chosen); the count of picks starts again.
EXPORT void ScriptedPick_SetAnswer(const char *number)
{
    g_answer = number ? number : "";
    g_calls = 0;
}

// The picks since the answer was set, and the key, user and description of the last one.
EXPORT int ScriptedPick_LastCall(char *key, char *userName, char *description, int size)
{
    copyOut(g_key, key, size);
    copyOut(g_user, userName, size);
    copyOut(g_description, description, size);
    return g_calls;
}
