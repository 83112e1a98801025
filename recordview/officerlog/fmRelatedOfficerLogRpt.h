#pragma once

#include "foundation/utThemeSupport.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQvGridSorter;
class TRelatedOfficerLogReport;
namespace plat {
class DataGrid;
class DateTimeEdit;
} // namespace plat

// "Select Date and Log Code": what the related-entries report of a booking
// prints: a range of days or all of them, the log codes ticked in the list
// or all of them, and the order.
class TfrmRelatedOfficerLogRpt : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmRelatedOfficerLogRpt(QWidget *parent = nullptr);
    ~TfrmRelatedOfficerLogRpt() override;

    // The dialog over the booking's entries, its dates today and every code
    // ticked; prints what the officer chooses.
    static void CreateRelatedOfficerLogRpt(const QString &BookNo, const QString &UserName, bool History);
    // One entry of the booking printed at once, without the dialog; nothing
    // without a log number.
    static void CreateRelatedOfficerLogRpt(const QString &BookNo, const QString &LogNo, const QString &UserName, bool History);

    // The report built and printed for what is chosen (or the one entry);
    // false when nothing matches, which is told.
    bool RunReport();
    // "&Ok": the choice is checked, then printed; the dialog stays while
    // something is missing or nothing matches.
    void bbOkClick();
    void cbAllDatesClick();
    void cbAllLogCodesClick();
    void dtpDateExit();
    // The ticked codes' count under the "Selected" column.
    void UpdateSelectedFooter();
    // Title-click sorting keeps the ticked codes and the current code.
    void GridBeforeSort();
    void GridAfterSort();

    std::unique_ptr<TRelatedOfficerLogReport> FReport;
    // The ticked codes' keys across a sort, "|"-separated, and the current one.
    QStringList FTempList;
    QString FCurrentUniqueKey;
    plat::DateTimeEdit *dtpFromDate, *dtpToDate;
    QCheckBox *cbAllDates, *cbAllLogCodes;
    plat::DataGrid *dgrLogCodes;
    QLabel *lblSelectedFooter;
    TQvGridSorter *GridSorter;
    QRadioButton *rbOrderByCode, *rbOrderByDescription;
    QPushButton *bbOk, *bbCancel;
};
