#pragma once

#include <QDialog>

class QPushButton;
namespace plat {
class DataGrid;
}

// The issued property of the booking in hand with the inmate record window's
// commands around the two issued-property windows, until that window offers
// them: "&Add Record" logs, issues and reloads the list; "&View Record"
// reloads, logs, shows the row and posts it on Save or cancels it otherwise.
class TTryOutIssuedProperty : public QDialog {
    Q_OBJECT
public:
    explicit TTryOutIssuedProperty(QWidget *parent = nullptr);

    plat::DataGrid *dbgIssuedProperty;
    QPushButton *btnAdd, *btnView, *btnClose;

    void actAddIssuedPropertyExecute();
    void actViewIssuedPropertyExecute();
};
