/*
 * Builds the booking forms and the disciplinary report once, in the constructor, and prints them
 * later with whatever data the pipelines hold by then. PrintBookingForm picks a layout, points
 * ppHoldmark at the booking row and goes through Print and Run to the report screen. The
 * disciplinary prints first set their question captions and copy the current row; they then take
 * the same path, or the signature runner when the report is to be signed. The text handlers here,
 * apart from ppDBText8GetText, run inside FGuard, so a failing one does not stop the report.
 */
#include "reports/booking/fmHoldmarkForms.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "reports/ReportScreen.h"
#include "reports/booking/fmInMateDaysWorked.h"
#include "reports/booking/utBookingInHandPrint.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/booking/utInmateVisitationForm.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <tuple>
#include "reports/booking/fmHoldmarkFormsInternal.h"

using namespace holdmarkforms;

// ---------------------------------------------------------------- creation

TfrmJailForms::TfrmJailForms(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("frmJailForms"));
    // The two numbers are the signature type and the place. Types 1 and 8 are each used by two
    // datasets, so the type alone does not tell the signers apart; the places 1 to 7 do not
    // repeat.
    SetUpSignatureDataSet(dsInmateSig, ppInmateSig, 1, 1);
    SetUpSignatureDataSet(dsReportingOfficerSig, ppReportingOfficerSig, 2, 2);
    SetUpSignatureDataSet(dsInmateGivenSig, ppInmateGivenSig, 1, 3);
    SetUpSignatureDataSet(dsChairpersonSig, ppChairpersonSig, 7, 4);
    SetUpSignatureDataSet(dsCommittee1Sig, ppCommittee1Sig, 8, 5);
    SetUpSignatureDataSet(dsCommittee2Sig, ppCommittee2Sig, 8, 6);
    SetUpSignatureDataSet(dsCommanderSig, ppCommanderSig, 3, 7);
    try {
        if (const auto &add = SignedReportRunner().AddSignatureDataSets) add(SignatureDataSets());
    } catch (const std::exception &) {
        // The signatures module reports its own failure; the window is made all the same.
    }
    // Without the booking data module, ppHoldmark stays without a dataset until PrintBookingForm
    // gives it one.
    if (dtmHoldmark) ppHoldmark.setDataset(dtmHoldmark->tblHoldmark);
    BuildForms();
    BuildDisciplinary(rptDispReptWithData, true);
    BuildDisciplinary(rptDispRptBlank, false);
}

TfrmJailForms::~TfrmJailForms() = default;

void TfrmJailForms::SetUpSignatureDataSet(plat::Dataset &DataSet, plat::report::Pipeline &Pipeline, int SignatureType, int Pos)
{
    // The fields are declared before createDataSet because they are the only definition this
    // in-memory dataset has.
    DataSet.addField(QStringLiteral("UniqueKey"), plat::DataType::String);
    DataSet.addField(QStringLiteral("AttachmentFKey"), plat::DataType::String);
    DataSet.addField(QStringLiteral("Pos"), plat::DataType::Integer);
    DataSet.addField(QStringLiteral("SignatureType"), plat::DataType::Integer);
    DataSet.addField(QStringLiteral("SIGNATUREIMAGE"), plat::DataType::Blob);
    DataSet.createDataSet();
    // For the chairperson, type 7 and place 4, the filter reads "SignatureType = 7 AND Pos = 4".
    // The pipeline then sees that signer's row alone, even if rows of other signers are put in the
    // same dataset.
    DataSet.setFilter(QStringLiteral("SignatureType = %1 AND Pos = %2").arg(SignatureType).arg(Pos));
    DataSet.setFiltered(true);
    Pipeline.setDataset(&DataSet);
}

// Hands out pointers to members of this window, so a receiver may use them only as long as the
// window lives.
QList<plat::Dataset *> TfrmJailForms::SignatureDataSets()
{
    return {&dsInmateSig, &dsReportingOfficerSig, &dsInmateGivenSig, &dsChairpersonSig, &dsCommittee1Sig, &dsCommittee2Sig, &dsCommanderSig};
}

plat::report::Report &TfrmJailForms::Layout(TBookingForm Form)
{
    switch (Form) {
    case TBookingForm::ClassificationInterview: return rptClassScreen;
    case TBookingForm::InmateVisitation: return rptInmVisitorsList;
    case TBookingForm::PhysicalInformation: return rptPhysicalInfo;
    case TBookingForm::MedicalReceivingScreening: return rptRecieveScreen;
    case TBookingForm::IntakeReleaseInformation: return rptIntRelInfo;
    case TBookingForm::Protective: return rptProtective;
    case TBookingForm::Administrative: return rptAdministrative;
    }
    // Reached only by a value outside the cases above, as each of them returns.
    throw plat::DbError(QStringLiteral("There is no such form."));
}

// ---------------------------------------------------------------- handlers

void TfrmJailForms::AgencyNameGetText(QString &Text)
{
    FGuard.Run("AgencyNameGetText", Text, [](QString &t) { t = GetAgencyInfo(QStringLiteral("NAME")); });
}

void TfrmJailForms::ppDBAgencyGetText(QString &Text)
{
    // Unlike AgencyNameGetText, this one trims the name; the confinement placement forms use it
    // for their heading.
    FGuard.Run("ppDBAgencyGetText", Text, [](QString &t) { t = GetAgencyInfo(QStringLiteral("NAME")).trimmed(); });
}

void TfrmJailForms::ppVariable2GetText(QString &Text)
{
    FGuard.Run("ppVariable2GetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)); };
        t = HoldmarkReportTexts::PersonName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE"));
    });
}

void TfrmJailForms::ppDBText8GetText(QString &Text)
{
    // A column the row lacks reads as empty.
    auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)).toString().trimmed(); };
    QString line;
    // HOUSENO "12", an empty QUAD and STREET "Main St" give "12 Main St". The blank is added
    // together with the part before it, so a missing part leaves no double blank.
    if (!v("HOUSENO").isEmpty()) line += v("HOUSENO") + u' ';
    if (!v("QUAD").isEmpty()) line += v("QUAD") + u' ';
    if (!v("STREET").isEmpty()) line += v("STREET");
    Text = line;
}

void TfrmJailForms::ppvarHMUserNameGetText(QString &Text)
{
    FGuard.Run("ppvarHMUserNameGetText", Text, [](QString &t) { t = OpenHoldmark().xsHMUserName; });
}

void TfrmJailForms::ppCustomReportTextPrint(QString &Text)
{
    FGuard.Run("ppCustomReportTextPrint", Text, [this](QString &t) {
        // Read once per print, though both passes lay the text out.
        if (!FCustomTextRead) {
            // The flag is set before the read, so a read that throws is not tried again in the
            // second pass of the same print.
            FCustomTextRead = true;
            FCustomText = dtmJAILCFG ? dtmJAILCFG->GetCustomReportText(QStringLiteral("24Zkm|AfeLndVzeLYd95{b")) : QString();
        }
        t = FCustomText;
    });
}

void TfrmJailForms::DisciplinaryMemo(const char *Handler, const char *Field, QString &Text)
{
    FGuard.Run(Handler, Text, [this, Field](QString &t) {
        // The row itself: the memos print in the detail and in the sections after it.
        const plat::Dataset *row = FDisciplinaryRow.get();
        // A missing row, an unknown column and a null value all end as empty text. The value is
        // taken from row 0 by index and not from the cursor, which may already have passed the row
        // when a later section prints.
        const plat::Field *f = row ? row->findField(QLatin1String(Field)) : nullptr;
        const QVariant v = f && row->rowCountForView() > 0 ? row->valueAt(0, f->index()) : QVariant();
        t = v.isNull() ? QString() : v.toString();
    });
}

// ---------------------------------------------------------------- printing

plat::report::Document TfrmJailForms::Run(plat::report::Report &Layout)
{
    // Begins a new print: the guard may warn once more and the custom text is read again. Calling
    // Layout.run directly would carry both states over from the print before.
    FGuard.StartPrint();
    FCustomTextRead = false;
    return Layout.run(plat::Clock::current().now());
}

void TfrmJailForms::Print(plat::report::Report &Layout) { ShowReport(Run(Layout)); }

// Sets the captions and copies the row before it chooses between signing and preview, so both ways
// print the same data. The signed way does not go through Run, which is why it calls
// FGuard.StartPrint itself.
void TfrmJailForms::GoPrintDispReptWithData(const QString &sQuestion3, const QString &sQuestion6)
{
    lblDisciplinaryQuestion3 = QuestionCaption(3, sQuestion3);
    lblDisciplinaryQuestion6 = QuestionCaption(6, sQuestion6);
    TdtmHoldmark &m = OpenHoldmark();
    TakeDisciplinaryRow();
    const bool current = TdtmHMInmateDetailsBase::BookingInUseIsCurrent();
    if (TdtmHMInmateDetailsBase::SignedPrint(current, QStringLiteral("42"))) {
        const TSignedReportRunner &runner = SignedReportRunner();
        // AddSignatureDataSets may be left out, but without RunBuiltInReport a signed print has
        // nowhere to go, so it stops here and does not fall back to an unsigned preview.
        if (!runner.RunBuiltInReport) throw plat::DbError(QStringLiteral("Signed reports cannot be taken on this workstation."));
        // Registered again right before the print: another report may have
        // registered its own since this window was made.
        if (runner.AddSignatureDataSets) runner.AddSignatureDataSets(SignatureDataSets());
        FGuard.StartPrint();
        runner.RunBuiltInReport(QStringLiteral("Jail Signature Reports"), QStringLiteral("42"), &rptDispReptWithData, m.xsHMNO, {});
        return;
    }
    Print(rptDispReptWithData);
}

void TfrmJailForms::GoPrintDispRptBlank(const QString &sQuestion3, const QString &sQuestion6)
{
    // The blank report has its own pair of captions, so printing it leaves those of the completed
    // report as they were.
    lblDisciplinaryQuestion3Blank = QuestionCaption(3, sQuestion3);
    lblDisciplinaryQuestion6Blank = QuestionCaption(6, sQuestion6);
    TakeDisciplinaryRow();
    Print(rptDispRptBlank);
}

// Copies the current row of qryHMDispln into a dataset of its own, so a print shows just that row
// and does not move the cursor of the disciplinary screens. The structure is copied from the query
// each time, so a column added there needs no change here.
void TfrmJailForms::TakeDisciplinaryRow()
{
    const plat::Dataset &from = *OpenHoldmark().qryHMDispln;
    auto row = std::make_unique<plat::Dataset>();
    row->setObjectName(QStringLiteral("dsDISPLN"));
    for (int i = 0; i < from.fieldCount(); ++i) row->addField(from.field(i).name(), from.field(i).type());
    row->createDataSet();
    // With a closed or empty query the copy keeps its columns but has no row, and DisciplinaryMemo
    // then gives empty text.
    if (from.isActive() && !from.isEmpty()) {
        QVariantList values;
        for (int i = 0; i < from.fieldCount(); ++i) values << from.field(i).value();
        row->appendRecord(values);
    }
    // Both pipelines are turned to the new dataset before the move below destroys the old one; the
    // other order would leave them pointing at a deleted dataset for a moment.
    ppDISPLN.setDataset(row.get());
    ppDISPLNSections.setDataset(row.get());
    FDisciplinaryRow = std::move(row);
}

TfrmJailForms &JailForms()
{
    // frmJailForms is a QPointer and turns null when the window is destroyed, so a later call
    // makes a new one and does not use a dead pointer.
    if (!frmJailForms) frmJailForms = CreateByApplication<TfrmJailForms>(nullptr);
    return *frmJailForms;
}

// ---------------------------------------------------------------- the record window's items

namespace {

struct TFormItem {
    const char *note;
    const char *handler;
    // True when the form needs the booking row read before it prints; false for the two
    // confinement placement forms.
    bool bookingData;
};

TFormItem formItem(TBookingForm Form)
{
    switch (Form) {
    case TBookingForm::ClassificationInterview:
        return {"Inmate Reports, Forms, Classification Interview", "ClassificationInterview1Click", true};
    case TBookingForm::InmateVisitation: return {"Inmate Reports, Forms, Inmate Visitation Form", "InmateVisitorsForm1Click", true};
    case TBookingForm::PhysicalInformation: return {"Inmate Reports, Forms, Physical Information", "PhisicalInfoForms1Click", true};
    case TBookingForm::MedicalReceivingScreening:
        return {"Inmate Reports, Forms, Medical Receiving Screening", "MedicalReceivingScreening1Click", true};
    case TBookingForm::IntakeReleaseInformation:
        return {"Inmate Reports, Forms, Intake/Release Information", "IntakeReleaseInformation1Click", true};
    case TBookingForm::Protective: return {"Inmate Reports, Forms, Confinement Placement, Protective", "Protective1Click", false};
    case TBookingForm::Administrative:
        return {"Inmate Reports, Forms, Confinement Placement, Administrative", "Administrative1Click", false};
    }
    // A value outside the enumeration ends here with empty texts, and Layout then throws for the
    // same value.
    return {"", "", false};
}

} // namespace

void PrintBookingForm(TBookingForm Form)
{
    const TFormItem item = formItem(Form);
    // Filled by Open and used by Print, so Open has to run first. Both lambdas hold this local by
    // reference, so neither may be kept and called after this function has returned.
    TfrmJailForms *forms = nullptr;
    PrintBookingInHand({.Note = QLatin1String(item.note),
                        .Handler = QLatin1String(item.handler),
                        .ReadBooking = item.bookingData,
                        .Open = [&forms] { forms = &JailForms(); },
                        .Print = [&forms, Form](TdtmHoldmark &, plat::Dataset *booking) {
                            // Without a booking dataset ppHoldmark keeps the one it has, which
                            // does no harm to the placement forms because they bind nothing to it.
                            if (booking) forms->ppHoldmark.setDataset(booking);
                            forms->Print(forms->Layout(Form));
                        }});
}

void InstallBookingForms()
{
    // Fills two entries of a table shared with the booking side, which can thus start these prints
    // without including this module's headers.
    TBookingNeighbours &n = BookingNeighbours();
    n.PrintBookingForm = PrintBookingForm;
    n.PrintDaysWorked = [] { PrintInmateDaysWorked(); };
}
