#pragma once

#include "booking/BookingNeighbours.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class TRecordSecurity;

// What a printing command of the record window's menus asks of the booking user.
enum class TRecordPrintRight {
    // Any booking level but "XX": a print only looks at the record.
    BookingLevel,
    // That, and VIEW_SCREENING "FA": the screenings are confidential.
    Screening,
    // As "&Print Inmate Record" (the face sheet prints the same record).
    PrintInmateRecord,
};

// One printing command of the record window's menus ("&File > Forms",
// "&File > Identifications", "Reports"): the item's component name and
// caption, the program's entry that prints it (empty while the module that
// prints it is not installed: the item stays disabled) and its right. The
// window puts each row on its menu the same way.
struct TRecordPrintCommand {
    const char *Name = "";
    QString Caption;
    std::function<void()> Print;
    TRecordPrintRight Right = TRecordPrintRight::BookingLevel;

    // Whether the item may run now: its entry installed and its right held.
    bool Enabled(const TRecordSecurity &Security) const;
    // What would enable it; empty while it is enabled.
    QString Why(const TRecordSecurity &Security) const;
    // The handler named when the print fails: "TfrmHMInmRecView.<Name>Click".
    QString Procedure() const;
};

// "&File > Forms", in menu order: the five booking forms, then the two blank
// confinement placement forms of its "Confinement Placement" submenu.
std::vector<TRecordPrintCommand> FormCommands(const TBookingNeighbours &Neighbours);
std::vector<TRecordPrintCommand> PlacementFormCommands(const TBookingNeighbours &Neighbours);
// "&File > Identifications > ID Card": for the card printer, for a desk printer.
std::vector<TRecordPrintCommand> IDCardCommands(const TBookingNeighbours &Neighbours);
// "&File > Identifications" after the Arm Band submenu: Card Count, Property Tag.
std::vector<TRecordPrintCommand> IdentificationCommands(const TBookingNeighbours &Neighbours);

// What the "Reports" items run of the window itself: the release sheet, the
// related officer log, and what follows a report module's print (the
// attachments read again, so a signed copy shows).
struct TRecordReportWindow {
    std::function<void()> CasesAndCharges;
    std::function<void()> ReleaseSheet;
    std::function<void()> RelatedOfficerLog;
    std::function<void()> AfterModuleReport;
};
// "Reports", in menu order: the detail reports through their modules'
// entries (TBookingNeighbours::PrintBookingReport) with the cases and charges
// of the cases report library among them, then the release sheet,
// the related officer log and the days worked.
std::vector<TRecordPrintCommand> ReportCommands(const TBookingNeighbours &Neighbours, const TRecordReportWindow &Window);

// "&File > Identifications > Arm Band", one item per label printer: the item's
// tag is the printer's place in PrinterKeys (the window's FDynamicMenus, in
// menu order). The labels print on the printer whose row has the key at that
// place; a place without one is told as a printer taken out of the
// configuration is.
void InmateTagArm1Click(const QStringList &PrinterKeys, int Tag, const TBookingNeighbours &Neighbours);
