#pragma once

#include "booking/BookingNeighbours.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "reports/ReportHandlerGuard.h"

#include <QObject>
#include <QPointer>
#include <memory>

// The booking module's printed forms ("Holdmark Forms"): the seven intake and
// custody forms the record window prints for the booking in view, and the
// disciplinary report, completed or blank, that the disciplinary screens
// print. It is never shown: one instance serves the run (owned by the
// application, made by the first print that needs it, JailForms); every form
// opens in the report screen, the completed disciplinary report through the
// signed-report window when the site captures its signatures.
class TfrmJailForms : public QObject {
    Q_OBJECT
public:
    explicit TfrmJailForms(QObject *Owner = nullptr);
    ~TfrmJailForms() override;

    static QString Caption() { return QStringLiteral("Holdmark Forms"); }

    // --- pipelines
    plat::report::Pipeline ppHoldmark; // the booking row (the record window points it at qryGeneric)
    plat::report::Pipeline ppDISPLN;   // the disciplinary row in hand of qryHMDispln, taken at each print
    // The same row for the sections that print after it (group footers, where
    // the report's own pipeline has passed its row).
    plat::report::Pipeline ppDISPLNSections;
    // The captured signatures of the disciplinary report, one dataset per
    // signer: inmate (type 1, place 1), reporting officer (2, 2), inmate on
    // receipt of the completed report (1, 3), chairperson (7, 4), committee
    // members (8, 5 and 8, 6), shift commander (3, 7).
    plat::Dataset dsInmateSig, dsReportingOfficerSig, dsInmateGivenSig, dsChairpersonSig, dsCommittee1Sig, dsCommittee2Sig,
        dsCommanderSig;
    plat::report::Pipeline ppInmateSig, ppReportingOfficerSig, ppInmateGivenSig, ppChairpersonSig, ppCommittee1Sig, ppCommittee2Sig,
        ppCommanderSig;

    // --- layouts
    plat::report::Report rptInmVisitorsList, rptPhysicalInfo, rptIntRelInfo, rptClassScreen, rptRecieveScreen, rptProtective,
        rptAdministrative, rptDispReptWithData, rptDispRptBlank;
    // The site's wording of checklist items 3 and 6, set by the two disciplinary prints.
    QString lblDisciplinaryQuestion3, lblDisciplinaryQuestion6, lblDisciplinaryQuestion3Blank, lblDisciplinaryQuestion6Blank;

    // The layout of a form of the record window.
    plat::report::Report &Layout(TBookingForm Form);
    // The seven signature datasets, in the order above.
    QList<plat::Dataset *> SignatureDataSets();
    // Lays a layout out (a print starts afresh) and shows it on the report screen.
    plat::report::Document Run(plat::report::Report &Layout);
    void Print(plat::report::Report &Layout);

    // The completed disciplinary report of the row in hand: signed under key
    // "42" for the booking (xsHMNO) when the booking is a current one, the
    // site captures signatures and the key is used; else the preview.
    void GoPrintDispReptWithData(const QString &sQuestion3, const QString &sQuestion6);
    // The blank disciplinary report with the row's heading; never signed.
    void GoPrintDispRptBlank(const QString &sQuestion3, const QString &sQuestion6);

    // --- text handlers
    void AgencyNameGetText(QString &Text);
    void ppDBAgencyGetText(QString &Text);
    // "Last Suffix, First Middle" of the booking row.
    void ppVariable2GetText(QString &Text);
    // House number, quadrant and street, each present one followed by a blank.
    void ppDBText8GetText(QString &Text);
    void ppvarHMUserNameGetText(QString &Text);
    // The visitation form's custom text ("24Zkm|AfeLndVzeLYd95{b").
    void ppCustomReportTextPrint(QString &Text);
    // A memo of the completed disciplinary report: the column's text, none when null.
    void DisciplinaryMemo(const char *Handler, const char *Field, QString &Text);

    // "3." or "6." and seven blanks before the site's wording.
    static QString QuestionCaption(int Number, const QString &Wording);

private:
    void BuildForms();
    void BuildDisciplinary(plat::report::Report &Report, bool Completed);
    // The current row of the booking module's qryHMDispln, alone, under ppDISPLN.
    void TakeDisciplinaryRow();
    void SetUpSignatureDataSet(plat::Dataset &DataSet, plat::report::Pipeline &Pipeline, int SignatureType, int Pos);

    TReportHandlerGuard FGuard{QStringLiteral("TfrmJailForms")};
    QString FCustomText;
    bool FCustomTextRead = false;
    std::unique_ptr<plat::Dataset> FDisciplinaryRow;
};

// The window of the run once made.
inline QPointer<TfrmJailForms> frmJailForms;
// The window, made the first time (owned by the application).
TfrmJailForms &JailForms();

// The record window's "&File > Forms" item for the booking in hand of the
// booking data module: the booking row read afresh from HOLDMARK, or HMHISTO
// for a released booking (the confinement placement forms read none), the
// print row of the transaction log, the form on the report screen. A failure
// is shown as an error naming the item's handler.
void PrintBookingForm(TBookingForm Form);

// Puts the forms and the days-worked report in the booking side's table of
// neighbours (the record window's "&File > Forms" and "Reports > Days Worked").
void InstallBookingForms();
