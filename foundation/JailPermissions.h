#pragma once

// The two sealed-record permissions of the signed-in user: full access
// ("FA") to section VIEW_SEALED or SEAL of suite JAIL, module HOLDMARK.
// False without an access module or without a logged-in user.
class JailPermissionsReader {
public:
    static bool HasViewSealedFullAccess();
    static bool HasSetSealedFullAccess();
};
