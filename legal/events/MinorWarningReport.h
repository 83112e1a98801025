#pragma once

#include "platform/db/Dataset.h"
#include "platform/report/Report.h"

#include <QList>
#include <memory>

// The two printed forms of a minor infraction warning, on a slip of 114.3 by
// 215.9 mm with margins of 6.35 mm: the completed warning of the booking
// module's current qryHMTickets row (rptMinorInfraction), with the inmate's
// and the issuing officer's captured signatures above their lines, and the
// blank form to fill in by hand (rptMinInfraForm). Both carry the agency's
// name and the warning's statement. The three institution boxes of the blank
// form are labelled by the shared settings JailIncident /
// WarningInstitution1 to 3 (empty by default).
class TMinorWarningReport {
public:
    TMinorWarningReport();
    TMinorWarningReport(const TMinorWarningReport &) = delete;
    TMinorWarningReport &operator=(const TMinorWarningReport &) = delete;

    static const QString kStatement;

    plat::report::Pipeline ppTicket;
    // The captured signatures: the inmate's (type 1) and the officer's (type 2).
    plat::Dataset dsInmateSig, dsOfficerSig;
    plat::report::Pipeline ppInmateSig, ppOfficerSig;
    plat::report::Report rptMinorInfraction, rptMinInfraForm;

    QList<plat::Dataset *> SignatureDataSets() { return {&dsInmateSig, &dsOfficerSig}; }

    // The completed warning of the current row: through the signed-report
    // window under key "14" for the booking (its number) when Signed, else on
    // the report screen.
    void PrintCompleted(bool Signed, const QString &BookNo);
    // The blank form on the report screen.
    void PrintBlank();
    // The completed warning laid out (the row in hand taken afresh).
    plat::report::Document RunCompleted();

private:
    void TakeRow();
    void BuildCompleted();
    void BuildBlank();

    std::unique_ptr<plat::Dataset> FRow;
};
