/*
 * Turns raw column values into the words, cell names, durations and amounts that booking reports
 * print. The functions keep no state of their own and lean on each other: the cell functions share
 * CellLocation and CellWithoutBed, and the bond amount goes through Currency. Null and empty input
 * is answered with a fallback text or an empty string. The two logo functions instead read the
 * configuration module, and give an empty image when it is absent or fails, so a report can still
 * be built.
 */
#include "reports/booking/utHoldmarkReportTexts.h"

#include "foundation/QvGeneralLib.h"
#include "foundation/dmMastCfg.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/Value.h"
#include "platform/os/JpegImage.h"

#include <QHash>

namespace HoldmarkReportTexts {

QString WarrantStatus(const QString &Code)
{
    // The table is built on the first call and kept. Several codes share one word: "1", "5" and
    // "W" all give "Active". Case counts, so "j" gives "N/A" although "J" is listed.
    static const QHash<QString, QString> words = {
        {QStringLiteral("1"), QStringLiteral("Active")},   {QStringLiteral("5"), QStringLiteral("Active")},
        {QStringLiteral("W"), QStringLiteral("Active")},   {QStringLiteral("9"), QStringLiteral("Recalled")},
        {QStringLiteral("8"), QStringLiteral("Recalled")}, {QStringLiteral("B"), QStringLiteral("Recalled")},
        {QStringLiteral("R"), QStringLiteral("Recalled")}, {QStringLiteral("2"), QStringLiteral("Served")},
        {QStringLiteral("4"), QStringLiteral("Served")},   {QStringLiteral("S"), QStringLiteral("Served")},
        {QStringLiteral("6"), QStringLiteral("Served")},   {QStringLiteral("E"), QStringLiteral("Expired")},
        {QStringLiteral("7"), QStringLiteral("Permanent Not Served")},
        {QStringLiteral("P"), QStringLiteral("Permanent Served")},
        {QStringLiteral("N"), QStringLiteral("Temp Active Not Served")},
        {QStringLiteral("D"), QStringLiteral("Temp Active Served")},
        {QStringLiteral("A"), QStringLiteral("Affidavit")},
        {QStringLiteral("H"), QStringLiteral("On Hold")},
        {QStringLiteral("Z"), QStringLiteral("Rejected By Supervisor")},
        {QStringLiteral("X"), QStringLiteral("Rejected/Unsigned By Judge")},
        {QStringLiteral("J"), QStringLiteral("Sent To Judge")}};
    return words.value(Code, QStringLiteral("N/A"));
}

QString ArrestType(const QString &Code)
{
    // "W" and "T" print the same words on purpose of the table, so the code cannot be told back
    // from the text.
    static const QHash<QString, QString> words = {{QStringLiteral("A"), QStringLiteral("Arrest Report")},
                                                  {QStringLiteral("C"), QStringLiteral("Commitment")},
                                                  {QStringLiteral("S"), QStringLiteral("Criminal Summons")},
                                                  {QStringLiteral("D"), QStringLiteral("Dvi")},
                                                  {QStringLiteral("W"), QStringLiteral("Warrant/Ottic")},
                                                  {QStringLiteral("T"), QStringLiteral("Warrant/Ottic")}};
    return words.value(Code, QStringLiteral("N/A"));
}

// Only null takes the fallback here; an empty but non-null text stays empty. OrEmpty replaces
// both.
QString OrNull(const QVariant &Value, const QString &Fallback) { return Value.isNull() ? Fallback : Value.toString(); }

QString OrEmpty(const QVariant &Value, const QString &Fallback)
{
    return Value.isNull() || Value.toString().isEmpty() ? Fallback : Value.toString();
}

QString CellWithoutBed(const QVariant &CellNo)
{
    const QString cell = CellNo.toString();
    if (cell.isEmpty()) return QStringLiteral("Cell not assigned.");
    // The last "*" is the one that counts, since a cell number may hold several: "F1*A*2*B"
    // becomes "F1*A*2".
    const qsizetype star = cell.lastIndexOf(u'*');
    // A number stored without its bed prints whole.
    return star < 0 ? cell : cell.left(star);
}

QString CellLocation(const QVariant &FacilityId, const QVariantList &Parts)
{
    QString location = FacilityId.toString().trimmed();
    for (const QVariant &p : Parts) {
        const QString part = p.toString().trimmed();
        // Skipping empty parts avoids doubled stars: facility " F1 " with "A", "" and "2" gives
        // "F1*A*2". A missing level therefore leaves no gap to show where it was.
        if (!part.isEmpty()) location += u'*' + part;
    }
    return location;
}

QString ListedCell(const QVariant &CellNo, const QVariant &VornId, const QVariant &FacilityId, const QVariant &Tower,
                   const QVariant &Pod, const QVariant &Floor, const QVariant &CfgCellNo, const QVariant &BedDesc)
{
    // The order of the tests matters: a stored number wins even when there is a person, and only a
    // row with neither a number nor a person falls through to the configured location.
    if (!CellNo.isNull() && !CellNo.toString().isEmpty()) return CellNo.toString();
    if (!VornId.isNull()) return QStringLiteral("Cell not assigned.");
    return CellLocation(FacilityId, {Tower, Pod, Floor, CfgCellNo, BedDesc});
}

QString CellGroup(const QVariant &CellNo, const QVariant &CellKey, const QVariant &FacilityId, const QVariant &Tower,
                  const QVariant &Pod, const QVariant &Floor, const QVariant &CfgCellNo)
{
    // The group must drop the bed, or each bed of a cell would head a group of its own. Unlike
    // ListedCell, the choice without a number rests on the cell key and not on the person.
    if (!CellNo.toString().isEmpty()) return CellWithoutBed(CellNo);
    const QString key = CellKey.toString().trimmed();
    if (key.isEmpty() || key == u"0") return QStringLiteral("Cell not assigned.");
    return CellLocation(FacilityId, {Tower, Pod, Floor, CfgCellNo});
}

QString DaysHoursMinutes(double Days)
{
    int d = 0, h = 0, m = 0;
    DecodeDaysHoursMinutes(Days, d, h, m);
    return QStringLiteral("%1d %2h %3m").arg(d).arg(h).arg(m);
}

QString HoursMinutes(double Days)
{
    int d = 0, h = 0, m = 0;
    DecodeDaysHoursMinutes(Days, d, h, m);
    // Days are folded into the hours, so 2 days, 3 hours and 15 minutes give 2 * 24 + 3 = 51 and
    // print as "51h 15m".
    return QStringLiteral("%1h %2m").arg(d * 24 + h).arg(m);
}

QString AdjustmentKind(const QVariant &Kind)
{
    bool ok = false;
    // Spaces around the number are ignored, so " 3 " is kind 3. Text that is no number, or a
    // number outside 1 to 5, leaves the switch unused or by its default and comes back as it was
    // stored, untrimmed.
    const int kind = Kind.toString().trimmed().toInt(&ok);
    if (ok) switch (kind) {
        case 1: return QStringLiteral("Extra time EARNED from case time worked.");
        case 2: return QStringLiteral("Extra time EARNED because of any incident.");
        case 3: return QStringLiteral("Good conduct time EARNED from case time served.");
        case 4: return QStringLiteral("General time LOST because of any incident.");
        case 5: return QStringLiteral("Good conduct time LOST because of any incident.");
        default: break;
        }
    return Kind.toString();
}

QString Currency(const QVariant &Amount, const QString &Empty)
{
    // Null is settled first, so that a missing amount prints the caller's text and is never parsed
    // as a figure.
    if (Amount.isNull()) return Empty;
    // Money columns read as money; a figure of another kind exactly from its text.
    return FormatCurrency(Amount.metaType() == QMetaType::fromType<plat::Money>() ? Amount.value<plat::Money>()
                                                                                 : plat::Money::parse(Amount.toString()));
}

QString BondAmount(bool BondLeo, const QVariant &LeoAmount, bool BondJud, const QVariant &JudgeAmount)
{
    // Handed to Currency as its text for null, so a bond whose amount is missing prints the same
    // zero amount as no bond.
    const QString none = FormatCurrency(plat::Money());
    if (BondLeo) return Currency(LeoAmount, none);
    if (BondJud) return Currency(JudgeAmount, none);
    return none;
}

QString BondGiven(bool BondLeo, const QVariant &LeoAuthority, bool BondJud, const QVariant &JudgeName)
{
    // The flags are tested in the same order as in BondAmount, so the name and the amount come
    // from the same source when both flags are set. Keep the two in step.
    if (BondLeo) return LeoAuthority.toString();
    if (BondJud) return JudgeName.toString();
    return QStringLiteral("No Bond");
}

QString PersonName(const QVariant &First, const QVariant &Middle, const QVariant &Last, const QVariant &Suffix)
{
    return FormatPersonName(First.toString(), Middle.toString(), Last.toString(), Suffix.toString(), 0);
}

QImage AgencyLogo()
{
    if (!dtmMastCfg) return {};
    try {
        return dtmMastCfg->GetLogoPicture();
    } catch (const std::exception &) {
        return {};
    }
}

QImage AgencyLogoAsJpeg()
{
    if (!dtmMastCfg) return {};
    try {
        // A null pointer falls through to the empty image at the end, the same result as a failed
        // read.
        if (const plat::JpegImage *jpeg = dtmMastCfg->GetLogoAsJpeg()) return jpeg->image();
    } catch (const std::exception &) {
        // A logo that cannot be read leaves its places empty.
    }
    return {};
}

} // namespace HoldmarkReportTexts
