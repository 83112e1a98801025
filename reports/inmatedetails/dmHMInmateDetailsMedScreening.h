#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>

class TQvConfigInfo;
class TQvSQLDatabase;
class TQvMSQuery;
namespace plat {
class DataSource;
}

// The medical screening report: one screening of a booking (the medical
// screening frame) or all of them (the inmate record window), with the
// inmate's address, insurance, doctor, next of kin and emergency contact, a
// section run per screening, the site's medical text and the signatures;
// signature report key "1". It reads through its own jail connection and
// prints its own user name. It checks no right and writes no log row: its
// callers check the medical right and log a print it reports done.
class TdtmHMInmateDetailsMedScreening : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsMedScreening(QObject *Owner = nullptr);
    ~TdtmHMInmateDetailsMedScreening() override;

    // The site's text printed at the end of the report.
    static const QString kMedicalTextKey;
    // The screening columns read for the report.
    static const QString &ScreeningColumns();

    // Prints the booking's screenings: the booking row from HMHISTO when
    // bReleasedInmate (always a plain print), else from HOLDMARK; every
    // screening of the booking when bAllMedicalScreeningRecords, else
    // sMedicalScreeningNo. True when the report was printed; a booking not
    // found for the facility, a booking without screenings ("This inmate does
    // not have any medical information available.") or a failure (shown as a
    // warning) answers false.
    bool MedScreenPrint(bool bReleasedInmate, bool bAllMedicalScreeningRecords, const QString &sMedicalScreeningNo,
                        const QString &sBookNo, const QString &sFacilityID);

    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    // The booking row and the screenings; both are rebuilt by every print.
    TQvMSQuery *qryInmate = nullptr, *qryMedical = nullptr;
    plat::DataSource *dsHoldmark = nullptr, *dsMedical = nullptr;
    // The user named in the footer and the facility; the caller sets them
    // right after creating the module.
    QString xsHMUserName, xsFacilityID;

    plat::report::Report &rptMedical;
    // The screenings under the booking row.
    plat::report::Pipeline ppMedical;
    // The site's medical text, printed after the signatures.
    plat::report::Report rptCustomText;

    // --- handlers
    void varUserNameGetText(QString &Text) override;
    // "No Cell Assigned" without a cell.
    void lblppHoldmarkCellNoGetText(QString &Text);
    // The booking row's HOUSENO and PHONENO: "N/A" when empty.
    void ppDBText552GetText(QString &Text);
    void ppDBText272GetText(QString &Text);
    // "N/A" without a next of kin's (an emergency contact's) last name, else the name.
    void ppvarNextofKinNameGetText(QString &Text);
    void ppvarEmergContNameGetText(QString &Text);
    // MEDICATIONINFO, the free comments, as rich text.
    void ppdrtxMedicalGetRichText(QString &Text);
    void ppCustomReportTextPrint(QString &Text);

private:
    void BuildLayout();
    void BuildTitle();
    void BuildSections();
    // A screening column's text, or Missing when it holds none.
    QString OrMissing(const QString &Field, const QString &Missing) const;
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsMedScreening> dtmHMInmateDetailsMedScreening;

// The inmate record window's "Reports > Medical Screening": every screening of
// the booking the booking module shows, for a user with the right to view
// medical screenings (else "No Access To View Medical Screening"); the print
// row is written before the print, also when the booking has no screening.
// False when nothing was printed.
bool PrintBookingMedicalScreenings();
