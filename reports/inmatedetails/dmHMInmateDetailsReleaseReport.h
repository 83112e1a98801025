#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>

// The release sheet: the booking's release date, time and comment, every case
// with its court dates and state, its charges with their bond amounts and its
// dispositions, the site's release text and the inmate's and officer's
// signatures; signature report key "10". Unlike the other reports it goes
// straight to the printer, unless it is printed during a release and the
// officer asks for the preview.
class TdtmHMInmateDetailsReleaseReport : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsReleaseReport(QObject *Owner = nullptr);

    // Prints the release sheet of the booking the booking data module shows;
    // OnInmateRelease when the release of the inmate runs it, once the
    // release is stored: the booking (xsHMNO) is then read from HMHISTO, the
    // log row was written with the release (kLogNote), the sheet is signed as
    // a current booking's would be, and an unsigned sheet offers the preview.
    // A booking not found is told and nothing is printed or logged. A failure
    // is shown as a warning (after a release, saying the release stands). While a print lets the window's messages run,
    // a second one is refused (Printing()).
    void PrintReleaseReport(bool OnInmateRelease = false);
    // The log row's note of a printed sheet.
    static const QString kLogNote;
    // Whether a release sheet is being printed: its command stays disabled.
    static bool Printing();

    // The site's release text.
    static const QString kReleaseTextKey;

    plat::report::Report &rptRelease;
    // The booking row (the report's main pipeline).
    plat::report::Pipeline &ppInmateInfo;
    // Cases under the booking, charges and dispositions under each case.
    plat::report::Pipeline ppCases, ppCharges, ppHMDispo;
    plat::report::Report rptCases, rptCharges, rptHMDispo;

    QList<plat::Dataset *> SignatureDataSets() override;

    // --- handlers
    void ppDBMemo4GetMemo(QString &Text);
    // Whether a case's "Closed" box is ticked: neither active nor cancelled.
    bool dbchkCloseCasePrint();
    void ppDBBondAmountGetText(QString &Text);
    void rptReleaseBeforePrint(QString &Text);

private:
    void BuildLayout();

    // The index in the case header of the "Closed" box.
    size_t FCloseCaseBox = 0;
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsReleaseReport> dtmHMInmateDetailsReleaseReport;
