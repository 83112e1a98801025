#pragma once

#include <QString>

// The inmate record window's identification prints of the booking in hand
// of the booking data module ("&File > Identifications"): one entry per item.

// Which printer an ID card goes to.
enum class TIDCardPrinter { CardPrinter, DeskjetLaser };

// "ID Card > For Card Printer" and "For Deskjet/Laser Printer": the officer
// picks an ID template; its layout word "LANDSCAPE" (exactly) prints the
// horizontal tag, any other the vertical one, in the template's title,
// colour and margins. No transaction-log row. The card printer's tag modules
// stay for later prints, a desk printer's are freed after each print; a
// failure frees the item's two tag modules and is shown as a warning.
void PrintInmateIDCard(TIDCardPrinter Printer);

// "Arm Band" of one label printer (its UniqueKey in CfgLabelPrinters): asks
// how many labels to skip (0 to 9) and how many to print (at least 1), both
// answered in digits, then prints the labels on that printer's sheet and
// logs "Inmate Reports, Identifications, Inmate Tag Arm" when they printed.
void PrintInmateTagArm(const QString &LabelPrinterKey);

// Puts the ID cards and the arm bands in the booking side's table of
// neighbours (the record window's "&File > Identifications" items; the card
// count and the property tag come with the booking reports window,
// InstallBookingReports).
void InstallIdentificationPrints();
