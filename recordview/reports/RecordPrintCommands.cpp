#include "recordview/reports/RecordPrintCommands.h"

#include "recordview/RecordSecurity.h"

namespace {

// The entry's call with its argument, or nothing while the entry is empty.
template <class TEntry, class TArg>
std::function<void()> callWith(const TEntry &Entry, TArg Arg)
{
    if (!Entry) return {};
    return [Entry, Arg] { Entry(Arg); };
}

} // namespace

bool TRecordPrintCommand::Enabled(const TRecordSecurity &Security) const
{
    if (!Print) return false;
    switch (Right) {
    case TRecordPrintRight::BookingLevel:
        return Security.RecordPrints();
    }
    return false;
}

QString TRecordPrintCommand::Procedure() const
{
    return QStringLiteral("TfrmHMInmRecView.") + QLatin1String(Name) + QStringLiteral("Click");
}

std::vector<TRecordPrintCommand> FormCommands(const TBookingNeighbours &n)
{
    const auto form = [&n](TBookingForm Form) { return callWith(n.PrintBookingForm, Form); };
    return {
        {"ClassificationInterview1", QStringLiteral("Classification Interview"), form(TBookingForm::ClassificationInterview)},
        {"InmateVisitorsForm1", QStringLiteral("Inmate Visitation Form"), form(TBookingForm::InmateVisitation)},
        {"PhisicalInfoForms1", QStringLiteral("Physical Information"), form(TBookingForm::PhysicalInformation)},
        {"MedicalReceivingScreening1", QStringLiteral("Medical Receiving Screening"), form(TBookingForm::MedicalReceivingScreening)},
        {"IntakeReleaseInformation1", QStringLiteral("Intake/Release Information"), form(TBookingForm::IntakeReleaseInformation)},
    };
}

std::vector<TRecordPrintCommand> PlacementFormCommands(const TBookingNeighbours &n)
{
    return {
        {"Protective1", QStringLiteral("Protective"), callWith(n.PrintBookingForm, TBookingForm::Protective)},
        {"Administrative1", QStringLiteral("Administrative"), callWith(n.PrintBookingForm, TBookingForm::Administrative)},
    };
}

std::vector<TRecordPrintCommand> IDCardCommands(const TBookingNeighbours &n)
{
    return {
        {"ForIDCardPrinter2", QStringLiteral("For Card Printer"), callWith(n.PrintIDCard, true)},
        {"ForDeskjetLaserPrinter2", QStringLiteral("For Deskjet/Laser Printer"), callWith(n.PrintIDCard, false)},
    };
}

std::vector<TRecordPrintCommand> IdentificationCommands(const TBookingNeighbours &n)
{
    return {
        {"CardCount1", QStringLiteral("Card Count"), n.PrintCardCount},
        {"PropertyTag1", QStringLiteral("Property Tag"), n.PrintPropertyTag},
    };
}

void InmateTagArm1Click(const QStringList &PrinterKeys, int Tag, const TBookingNeighbours &Neighbours)
{
    if (!Neighbours.PrintArmBandLabels) return;
    // An empty key finds no printer row: the print tells the configuration message.
    Neighbours.PrintArmBandLabels(PrinterKeys.value(Tag));
}
