#pragma once

#include "foundation/utThemeSupport.h"
#include "recordview/consulate/ConsulateNotification.h"

#include <QDateTime>

class QCheckBox;
class QPushButton;
namespace plat {
class RecordViewPanel;
}

// "Consulate Notification Information": the consulate of the country in
// front of the country list, read-only, with "Successful" and "Unsuccessful".
// Either button stores the attempt as an officer-log entry linked to the
// booking and closes the dialog; closing it otherwise stores nothing.
class TfrmINSCountrySelection : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmINSCountrySelection(TConsulateNotification &Notification, QWidget *parent = nullptr);

    // The entry's text for the country shown.
    QString MakeLogEntry(bool bSuccess) const { return FNotification.MakeLogEntry(bSuccess); }
    // Stores the attempt and closes; a refusal or failure keeps the dialog open.
    void Notified(bool bSuccess);

    plat::RecordViewPanel *wwRecordViewPanel1 = nullptr;
    QCheckBox *chkNotification = nullptr;
    QPushButton *btnSuccessful = nullptr, *btnUnsuccessful = nullptr;

private:
    TConsulateNotification &FNotification;
    // When the officer was shown the consulate: the moment the entry is about.
    QDateTime FOpened;
};

// Shows the dialog modally over the country in front of the list.
void ShowINSCountrySelection(TConsulateNotification &Notification);
