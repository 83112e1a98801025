#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>

// The classification report: the booking's housing level, confinement level
// and specific flags, its keep-from flag and comments, and the persons on the
// inmate's keep-from list; signature report key "8".
class TdtmHMInmateDetailsClassificationReport : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsClassificationReport(QObject *Owner = nullptr);

    // Prints the classification of the booking the booking data module
    // shows, with the keep-from list it shows (dtsKpFrom). A booking not
    // found is told and nothing is printed or logged. A failure is shown as a
    // warning.
    void PrintClassificationReport();

    plat::report::Report &rptClassification;
    // The keep-from list of the booking shown (the booking module's dtsKpFrom).
    plat::report::Pipeline ppKeepFrom;
    plat::report::Report rptKeepFrom;

    // --- handlers
    void ppdmmClassKeepFromCommentsGetMemo(QString &Text);
    void varEnemyNameGetText(QString &Text);
    void ppDBMemo3GetMemo(QString &Text);

private:
    void BuildLayout();
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsClassificationReport> dtmHMInmateDetailsClassificationReport;
