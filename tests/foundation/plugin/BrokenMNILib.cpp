// A person index library without its linking export (MasterNameIndex_Linked).

#include "foundation/QvLinkDllAbi.h"

extern "C" __attribute__((visibility("default"))) uintptr_t SetAppHandle(uintptr_t windowHandle) { return windowHandle; }

extern "C" __attribute__((visibility("default"))) void SetConnectionString(const char *) {}
