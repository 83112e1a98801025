#pragma once

#include <QObject>
#include <QString>

class TQvMSQuery;
namespace plat {
class Connection;
class DataSource;
}

// The incidents of a person as the record window's Incidents tab lists them:
// every incident report whose primary person is the person, or in which the
// person is an involved or linked person, across all bookings, the latest
// report first. The list owns its query; the person number is bound.
class THMIncidentList : public QObject {
    Q_OBJECT
public:
    THMIncidentList(plat::Connection *Jail, QObject *parent = nullptr);

    TQvMSQuery *qryMainGridIncidents = nullptr;
    plat::DataSource *dtsMainGridIncidents = nullptr;

    // The list read again for the person.
    void Open(const QString &PersonNo);
};
