#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace plat {
class DataGrid;
class Dataset;
}

// The inmates whose lists a person to be banned is on, for the officer to confirm.
class TfrmBanConfirm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBanConfirm(QWidget *parent = nullptr);

    QLabel *lblMessage, *lblBottomMessage;
    plat::DataGrid *dbgInmates;
    QPushButton *btnOK, *btnCancel;

    // Stores the name and fills the two messages with it.
    void SetVisitorName(const QString &Value);
    QString VisitorName() const { return FVisitorName; }

private:
    QString FVisitorName;
};

// Shows the rows (INM_BOOKNO, CELLASSIGN, FullName); true on OK.
bool ConfirmVisitorBan(const QString &VisitorName, plat::Dataset &Inmates);
