#pragma once

#include <QString>

// Who is working: what a screen hosted by another module needs to know of the
// signed-in user without knowing the module.
struct TUserInformation {
    QString UserName;
    QString UserId;
};

class IUserInformation {
public:
    virtual TUserInformation GetCurrentUser() = 0;

protected:
    ~IUserInformation() = default;
};
