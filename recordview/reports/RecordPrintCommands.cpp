/*
 * Builds the record window's print menus as lists of commands, and decides for each command
 * whether it may run and why not. A command pairs a menu name and caption with a function from the
 * neighbouring modules or from the window itself. An empty function means that nothing can print
 * it, and this is tested before the user's rights. The builders therefore list such commands too,
 * and Enabled and Why turn the gap into a disabled item with a reason.
 */
#include "recordview/reports/RecordPrintCommands.h"

#include "recordview/RecordSecurity.h"

namespace {

// The entry's call with its argument, or nothing while the entry is empty.
template <class TEntry, class TArg>
std::function<void()> callWith(const TEntry &Entry, TArg Arg)
{
    if (!Entry) return {};
    // Entry and argument are captured by value, so the command does not depend on the neighbours
    // structure living on.
    return [Entry, Arg] { Entry(Arg); };
}

} // namespace

// An entry that cannot print is disabled whatever the rights say; after that, the command's Right
// picks the one security question to ask.
bool TRecordPrintCommand::Enabled(const TRecordSecurity &Security) const
{
    if (!Print) return false;
    switch (Right) {
    case TRecordPrintRight::BookingLevel:
        return Security.RecordPrints();
    case TRecordPrintRight::Screening:
        return Security.ScreeningPrints();
    case TRecordPrintRight::PrintInmateRecord:
        return Security.PrintInmateRecord();
    }
    // Reached when Right holds none of the listed values; the command is then refused.
    return false;
}

// Tests in the same order as Enabled, so text and state agree: empty while the command is enabled,
// the missing module next, then the reason for the refused right. A new right needs a case in both
// switches.
QString TRecordPrintCommand::Why(const TRecordSecurity &Security) const
{
    if (Enabled(Security)) return {};
    if (!Print) return QStringLiteral("The module that prints it is not installed.");
    switch (Right) {
    case TRecordPrintRight::BookingLevel:
        return Security.RecordPrintsWhy();
    case TRecordPrintRight::Screening:
        return Security.ScreeningPrintsWhy();
    case TRecordPrintRight::PrintInmateRecord:
        return Security.PrintInmateRecordWhy();
    }
    return {};
}

// Joins the window's class, the command's name and "Click": miFaceSheet gives
// "TfrmHMInmRecView.miFaceSheetClick". Changing a command's Name therefore changes this text as
// well.
QString TRecordPrintCommand::Procedure() const
{
    return QStringLiteral("TfrmHMInmRecView.") + QLatin1String(Name) + QStringLiteral("Click");
}

std::vector<TRecordPrintCommand> FormCommands(const TBookingNeighbours &n)
{
    // The reference to n is used only while the list is being built; the finished commands hold
    // their own copy of the entry.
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
    // Both commands share one entry and differ in its argument: true for the card printer, false
    // for the deskjet or laser printer.
    return {
        {"ForIDCardPrinter2", QStringLiteral("For Card Printer"), callWith(n.PrintIDCard, true)},
        {"ForDeskjetLaserPrinter2", QStringLiteral("For Deskjet/Laser Printer"), callWith(n.PrintIDCard, false)},
    };
}

std::vector<TRecordPrintCommand> IdentificationCommands(const TBookingNeighbours &n)
{
    // These entries take no argument, so they are copied as they are, and an empty one leaves its
    // command disabled.
    return {
        {"CardCount1", QStringLiteral("Card Count"), n.PrintCardCount},
        {"PropertyTag1", QStringLiteral("Property Tag"), n.PrintPropertyTag},
    };
}

std::vector<TRecordPrintCommand> ReportCommands(const TBookingNeighbours &n, const TRecordReportWindow &Window)
{
    // A module's report, followed by the window's step after it; nothing while the module is not installed.
    const auto report = [&n, after = Window.AfterModuleReport](TBookingReport Report) -> std::function<void()> {
        const auto entry = n.PrintBookingReport.find(Report);
        // A report missing from the map and one present with an empty function are treated alike.
        if (entry == n.PrintBookingReport.end() || !entry->second) return {};
        // The window's step runs after the print returns; if the print throws, it is skipped. The
        // step itself may be empty, hence the test.
        return [print = entry->second, after] {
            print();
            if (after) after();
        };
    };
    using R = TBookingReport;
    using Right = TRecordPrintRight;
    // Cases and Charges, Release Sheet, Related Officer Log and Days Worked do not go through
    // report(), so AfterModuleReport is not added to them. Rows without a fourth value take the
    // structure's default right.
    return {
        {"miFaceSheet", QStringLiteral("Face Sheet"), report(R::FaceSheet), Right::PrintInmateRecord},
        {"mmMedicalScreenPrint", QStringLiteral("Medical Screening"), report(R::MedicalScreening), Right::Screening},
        {"Cases2", QStringLiteral("Cases and Charges"), Window.CasesAndCharges},
        {"CaseAdjustments1", QStringLiteral("Case Adjustment(s)"), report(R::CaseAdjustments)},
        {"Movement1", QStringLiteral("Movements"), report(R::Movements)},
        {"Events1", QStringLiteral("Events"), report(R::Events)},
        {"Property1", QStringLiteral("Property"), report(R::Property)},
        {"miIssuedProperty", QStringLiteral("Issued Property"), report(R::IssuedProperty)},
        {"VisitorsList1", QStringLiteral("Visitor List"), report(R::VisitorList)},
        {"lassification1", QStringLiteral("Classification"), report(R::Classification)},
        {"ReleaseSheet1", QStringLiteral("Release Sheet"), Window.ReleaseSheet},
        {"ReleatedOfficerLog2", QStringLiteral("Related Officer Log"), Window.RelatedOfficerLog},
        {"miDaysWorked", QStringLiteral("Days Worked"), n.PrintDaysWorked},
    };
}

void InmateTagArm1Click(const QStringList &PrinterKeys, int Tag, const TBookingNeighbours &Neighbours)
{
    // Without the label module the click does nothing.
    if (!Neighbours.PrintArmBandLabels) return;
    // An empty key finds no printer row: the print tells the configuration message.
    Neighbours.PrintArmBandLabels(PrinterKeys.value(Tag));
}
