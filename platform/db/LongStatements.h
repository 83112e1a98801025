#pragma once

namespace plat {

// Statements that may run long: while one lives on a thread, the statements
// its sessions run there are held to the site's Long Command Timeout instead
// of its Command Timeout (SiteAddress). Made where a report gathers its rows
// and where the schema is upgraded; every other statement is an officer's
// own, whose answer is wanted within seconds. Nests.
class LongStatements {
public:
    LongStatements();
    ~LongStatements();
    LongStatements(const LongStatements &) = delete;
    LongStatements &operator=(const LongStatements &) = delete;
    // Whether one lives on this thread.
    static bool active();
};

} // namespace plat
