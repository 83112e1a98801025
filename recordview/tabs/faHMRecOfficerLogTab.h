#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QPushButton;
class TQvGridSorter;

// The Related Officer Log tab: the officer-log entries that name the booking.
class TfaHMRecOfficerLogTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecOfficerLogTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;
    // The entry of that number in the officer log window, while the
    // booking module's officer-log query holds it.
    void ViewOfficerLog(const QString &JailLogNo);
    // Before each title-click sort: the Date/Time columns sort the newest
    // entry first, and a further click turns only TIME over.
    void OfficerLogGridBeforeSort(TQvGridSorter &Sorter);

    TfraHMGenericGrid *fraHMGenericGrid7 = nullptr;
    TQvGridSorter *OfficerLogGridSorter = nullptr;
    QPushButton *bbAddOfficerLog = nullptr, *bbDeleteOfficerLog = nullptr;

private:
    QString FClickedColumn;

protected:
    void Build() override;
};
