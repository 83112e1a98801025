#pragma once

#include <QString>

class TQvSQLDatabase;

// The facility in use: its description and its code.
struct TFacilityInformation {
    QString FacilityName;
    QString FacilityId;
};

// What a hosted screen or report needs of its host: the jail connection and
// the facility in use.
class IReportMaster {
public:
    virtual TQvSQLDatabase *GetDatabaseConnection() = 0;
    virtual TFacilityInformation GetFacility() = 0;

protected:
    ~IReportMaster() = default;
};
