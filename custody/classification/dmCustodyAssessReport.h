#pragma once

#include "platform/db/Dataset.h"
#include "platform/report/Report.h"

#include <QObject>
#include <QString>
#include <vector>

class TQvConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;

// The printed custody assessment (docs/custody-classification.md): one
// assessment of HMCUSTODYASSESS with the inmate's identification, the scored
// items, the custody scale with the override factors and recommendations,
// the supervisor's decision, the final assignment and the comments, signed by
// the inmate, the case worker and the supervisor (signature types 1, 5 and 3)
// when the site captures signatures; signature report key "39". It also holds
// the facility housing query of the housing unit selection.
//
// A module lives for one print, or for one housing unit selection: the
// print makes it, prints and frees it (PrintCustodyAssessment); the
// selection dialog makes its own.
class TdtmCustodyAssessReport : public QObject {
    Q_OBJECT
public:
    explicit TdtmCustodyAssessReport(QObject *Owner = nullptr);
    ~TdtmCustodyAssessReport() override;

    static const QString kSignatureReportKey;

    // --- components
    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJAIL = nullptr;
    // The booking row of one booking number (BOOKNO), current or released.
    TQvMSQuery *qryHoldmark = nullptr;
    plat::report::Pipeline ppHoldmark;
    // The assessment printed: the caller's dataset at its current record.
    plat::report::Pipeline ppCustodyAssess;
    // The cells of one facility (FACILITYID) with their dorm and their beds,
    // a row per bed and one with an empty bed for a cell without beds,
    // ordered by dorm, pod, floor, cell and bed.
    TQvMSQuery *qryHousingUnit = nullptr;
    // The captured signatures: inmate (type 1), supervisor (3) and case worker (5).
    plat::Dataset dsInmateSig, dsSupervisorSig, dsCaseWorkerSignature;
    plat::report::Pipeline ppInmateSig, ppSupervisorSig, ppCaseWorkerSignature;
    // The report and its sections, printed one under the other.
    plat::report::Report rptCustodyAssess, rptIdentification, rptEvaluation, rptScale, rptFinal, rptComments;

    // --- what the caller sets before a print
    QString xsHMUserName; // the footer's user
    QString xsRptDesc;    // the report's description under the agency
    // The captions of items G, H, I and J.
    QString xsLetterF, xsLetterG, xsLetterH, xsLetterI;
    // The three title lines.
    QString xsTitleFirst, xsTitleMiddle, xsTitleLast;

    // The datasets handed to the signatures module.
    QList<plat::Dataset *> SignatureDataSets();

    // --- handlers
    // The agency's name, read once for the module.
    void dblblAgencyNameGetText(QString &Text);
    // "(If score is XX or higher. ...)" with the site's HighCustodyScore (0 without one).
    void lblMaximumCustodyGetText(QString &Text);

    // --- the print
    // The captions and title lines of the assessment's kind: a
    // reclassification (any type but "I" and "IM") with the current
    // classification and the date of the last one, an initial or modified
    // initial one with the booking's admission date (qryHoldmark, read first).
    void SetCaptions(const plat::Dataset &Assessment);
    // Prints the assessment at the dataset's current record: signed (key
    // "39", owner the booking number) when the booking is current and the
    // site captures signatures for the key, else to the report screen.
    // Errors reach the caller.
    void PrintAssessment(plat::Dataset &Assessment, bool BookingIsCurrent);
    // The print as the classification window runs it: a module made for the
    // print and freed afterwards, the booking data module's user in the
    // footer and its booking in use deciding the road. A failure is shown as
    // a warning (" / procedure: TdtmCustodyAssessReport.PrintCustodyAssessment")
    // and goes to the error log.
    static void PrintCustodyAssessment(plat::Dataset &Assessment);

private:
    void BuildLayout();
    void LoadSignaturePictures();

    QString FAgencyName;
    int FHighCustodyScore = 0;
    // The indexes of the signature pictures in their bands, and of the "No" box.
    size_t FInmatePicture = 0, FCaseWorkerPicture = 0, FSupervisorPicture = 0, FOverrideNoBox = 0;
};
