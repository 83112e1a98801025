#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

// What the text handlers of the booking report layouts print, as rules
// without a report: codes as words, cells and locations, durations, bonds.
namespace HoldmarkReportTexts {

// A warrant status code as a word ("J" "Sent To Judge"); "N/A" for a code
// outside the list. Codes compare exactly.
QString WarrantStatus(const QString &Code);
// An arrest type code as a word ("A" "Arrest Report"); "N/A" for another.
QString ArrestType(const QString &Code);
// The text of a value, or Fallback when it is null.
QString OrNull(const QVariant &Value, const QString &Fallback);
// The text of a value, or Fallback when it is null or empty.
QString OrEmpty(const QVariant &Value, const QString &Fallback);

// The cell number without its bed: the text before the last "*" (a number
// without "*" whole); "Cell not assigned." when there is none.
QString CellWithoutBed(const QVariant &CellNo);
// A cell's location: the facility trimmed, then "*" and each of the other
// parts (trimmed) that is not empty.
QString CellLocation(const QVariant &FacilityId, const QVariantList &Parts);
// The cell of a row of the cell listing: the stored number; a row with a
// person but no cell "Cell not assigned."; an empty cell its location with
// the bed.
QString ListedCell(const QVariant &CellNo, const QVariant &VornId, const QVariant &FacilityId, const QVariant &Tower,
                   const QVariant &Pod, const QVariant &Floor, const QVariant &CfgCellNo, const QVariant &BedDesc);
// The cell group's heading of the cell listing: a cell number without its
// bed; without a cell, "Cell not assigned." when the cell key is empty or
// "0", else the location without the bed.
QString CellGroup(const QVariant &CellNo, const QVariant &CellKey, const QVariant &FacilityId, const QVariant &Tower,
                  const QVariant &Pod, const QVariant &Floor, const QVariant &CfgCellNo);

// A duration in days with a fraction as "1d 12h 0m".
QString DaysHoursMinutes(double Days);
// The same as hours and minutes, "36h 0m".
QString HoursMinutes(double Days);
// The adjustment kind 1 to 5 in words; another value its own text.
QString AdjustmentKind(const QVariant &Kind);

// The amount of the bond given: the officer's when BondLeo, else the
// judge's when BondJud, else "$0.00", in the currency format.
QString BondAmount(bool BondLeo, const QVariant &LeoAmount, bool BondJud, const QVariant &JudgeAmount);
// Who gave the bond: the officer when BondLeo, else the judge when BondJud, else "No Bond".
QString BondGiven(bool BondLeo, const QVariant &LeoAuthority, bool BondJud, const QVariant &JudgeName);
// A money value in the currency format; Empty when it is null.
QString Currency(const QVariant &Amount, const QString &Empty);

// "Last Suffix, First Middle".
QString PersonName(const QVariant &First, const QVariant &Middle, const QVariant &Last, const QVariant &Suffix);

// The primary agency's logo in any stored picture kind; empty when there is
// none or it cannot be read (its places print empty).
QImage AgencyLogo();
// The primary agency's logo as the JPEG the configuration keeps; empty when
// there is none or it cannot be read.
QImage AgencyLogoAsJpeg();

} // namespace HoldmarkReportTexts
