#pragma once

#include <QString>

namespace plat {
class Dataset;
}

// Where a hosted screen writes its transaction-log rows: the module name that
// goes into NOTE1 and the dataset over JAILTRANSLOG to append to.
class ITransLogData {
public:
    virtual QString GetLogModuleName() = 0;
    virtual plat::Dataset *GetLogTable() = 0;

protected:
    ~ITransLogData() = default;
};
