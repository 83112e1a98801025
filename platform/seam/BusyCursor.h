#pragma once

namespace plat {

// The wait cursor for the life of a long action, restored however the action
// ends. Guards nest: the cursor comes back when the outermost one ends.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_set = false;
};

} // namespace plat
