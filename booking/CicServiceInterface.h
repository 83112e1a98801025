#pragma once

// The state query service as the booking side holds it: the record window
// makes one when its Release tab comes in front (through the booking
// neighbours) and keeps it in the booking module's cicService for the wanted
// check. A service that cannot be reached is never made: its maker throws.
class ICicService {
public:
    virtual ~ICicService() = default;
    // Whether the service can be used now.
    virtual bool IsServiceOk() const = 0;
    // Marks the service unusable (a check failed on it).
    virtual void SetServiceIsNotOk() = 0;
};
