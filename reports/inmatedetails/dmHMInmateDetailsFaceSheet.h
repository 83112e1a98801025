#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>

// The booking face sheet ("BOOKING INFORMATION"): one page with the inmate's
// photograph, identifiers as text and bar codes, description, current
// address from the person index, booking and release details, flags,
// fingerprint boxes and the defendant's, officer's and witness's signatures
// under the site's text; signature report key "40", its signatures by
// position (1 inmate, 2 officer, 3 witness).
class TdtmHMInmateDetailsFaceSheet : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsFaceSheet(QObject *Owner = nullptr);

    // Prints the face sheet of the booking the booking data module shows. A
    // booking not found is told and nothing is printed or logged. A failure
    // is shown as a warning.
    void PrintFaceSheet();

    // The site's face sheet text.
    static const QString kFaceSheetTextKey;
    // The address line of the person's current address.
    static QString AddressLine(const QString &HouseNu, const QString &Quad, const QString &Street, const QString &HouseSu);

    plat::report::Report &rptHoldmark;
    // The signatures by position.
    plat::Dataset dsBookInmateSig, dsBookOfficerSig, dsBookWitnessSignature;
    plat::report::Pipeline ppBookInmateSig, ppBookOfficerSig, ppBookWitnessSignature;
    QList<plat::Dataset *> SignatureDataSets() override;

    // --- handlers
    void ppDBText34GetText(QString &Text);
    void ppLabelOBTSGetText(QString &Text);
    void ppVarAddressGetText(QString &Text);
    void ppvarCityStateZipGetText(QString &Text);
    void ppvarPOBCityStateGetText(QString &Text);
    // The shape over the inmate's signature shows while there is none; the
    // witness items follow the booking module; the SSN follows the site's
    // setting, the DOB taking its place when it is hidden.
    void rptHoldmarkBeforePrint();

    // The items the before-print rules change (indexes into the title band).
    size_t ShapeBookInmateSig = 0;
    std::vector<size_t> FBookWitnessItems;
    size_t FSsnLabel = 0, FSsnValue = 0, FDobLabel = 0, FDobValue = 0;

private:
    void BuildLayout();

    // The DOB's own places; it takes the SSN's when the SSN is hidden.
    double FDobLabelX = 0, FDobValueX = 0;
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsFaceSheet> dtmHMInmateDetailsFaceSheet;
