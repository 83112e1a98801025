#pragma once

#include <QWidget>

class QLabel;
class TQvMSQuery;
namespace plat {
class DataGrid;
}

// The bookings of the site, current and released; the one selected is put in
// hand of the booking data module as the inmate record window does, and the
// buttons (TryOutPrints) print for it. Its property records are listed for
// the property record window.
class TTryOutWindow : public QWidget {
    Q_OBJECT
public:
    explicit TTryOutWindow(QWidget *parent = nullptr);

    TQvMSQuery *qryBookings;
    plat::DataGrid *dbgBookings;
    // The booking's property records; "Property" opens the one selected,
    // "Add Property" a new one.
    plat::DataGrid *dbgProperty;
    QLabel *lblInHand;

    // Clicks the print button of that caption; false when there is none.
    bool Press(const QString &Caption);

private:
    // The booking module's fields for the selected booking: its row in
    // tblHoldmark or qryHMHisto as the booking in use, the numbers, the
    // facility and whether it is released.
    void TakeBooking();
};
