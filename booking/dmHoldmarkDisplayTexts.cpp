// How the booking datasets show their dates, times and durations: empty or
// zero values as blank, "0" or a word, durations as whole days, sealed case
// numbers hidden from users without full access to sealed records; and the
// main list's calculated days served.
#include "booking/dmHoldmark.h"

#include "foundation/JailPermissions.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QLocale>

namespace {

// Midnight on the day that plat::Values::timeOnlyDay() gives. isZeroDateTime compares with the
// whole value, so another time on that same day does not count as zero.
QDateTime zeroDateTime() { return QDateTime(plat::Values::timeOnlyDay(), QTime(0, 0)); }

// An empty string and a 0 are not null by this test. Callers that want those blank have to check
// for them as well.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A stored zero date-time means "none", as null does.
bool isZeroDateTime(const QVariant &v)
{
    if (isNullValue(v)) return true;
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime() == zeroDateTime();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

// The date, with the time when it has one, in the workstation's formats.
QString dateTimeText(const QVariant &v)
{
    const QDateTime dt = v.toDateTime();
    // Midnight is read as "no time given": 5 March 00:00 shows the date alone, 5 March 00:01 shows
    // date and time.
    if (dt.time() == QTime(0, 0)) return FormatDateTime(QStringLiteral("ddddd"), dt);
    return FormatDateTime(QStringLiteral("ddddd tt"), dt);
}

// A money amount in the workstation's currency form with two decimals,
// written from the exact cents.
QString currencyText(const plat::Money &amount)
{
    const QLocale locale;
    const QString plain = amount.toString(); // "-1234.50"
    // The sign is taken off first and put back in front of the currency symbol. Left on the whole
    // part it would be lost for "-0.50", whose whole part converts to plain 0.
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype dot = digits.indexOf(u'.');
    const QString whole = dot < 0 ? digits : digits.left(dot);
    QString cents = dot < 0 ? QString() : digits.mid(dot + 1);
    // Pads or cuts to two digits without rounding: "5" becomes "50", a missing part becomes "00".
    // With a US locale "-1234.50" ends as "-$1,234.50".
    cents = (cents + QStringLiteral("00")).left(2);
    const QString text = locale.currencySymbol() + locale.toString(whole.toLongLong()) + locale.decimalPoint() + cents;
    return negative ? QStringLiteral("-") + text : text;
}

// "%dd" of the days, or empty for null.
QString daysOrEmpty(const QVariant &v)
{
    // Null stays blank here, unlike the days lambda in SetDisplayTexts, which passes 0.0 to
    // DaysText.
    if (isNullValue(v)) return {};
    return TdtmHoldmark::DaysText(v.toDouble());
}

} // namespace

QString TdtmHoldmark::DaysText(double Value)
{
    // Hours and minutes are decoded because the call returns all three, then dropped. A value
    // decoded as 2 days 5 hours shows "2d".
    int days = 0, hours = 0, minutes = 0;
    DecodeDaysHoursMinutes(Value, days, hours, minutes);
    return QStringLiteral("%1d").arg(days);
}

QString TdtmHoldmark::PFieldDateDisplay(const QVariant &Value)
{
    // Text of nothing but spaces is blank too. There is no test for the zero date-time, so that
    // value is formatted as a date; ZeroDateBlankText is the one that blanks it.
    if (isNullValue(Value) || Value.toString().trimmed().isEmpty()) return {};
    return FormatDateTime(QStringLiteral("ddddd"), Value.toDateTime());
}

QString TdtmHoldmark::PFieldTimeDisplay(const QVariant &Value)
{
    // A zero time is not blanked, since midnight is a valid time of day.
    if (isNullValue(Value) || Value.toString().trimmed().isEmpty()) return {};
    return FormatDateTime(QStringLiteral("t"), Value.toDateTime());
}

QString TdtmHoldmark::CellNoText(const QVariant &CellNo)
{
    // Only null gives the words; an empty cell number is shown as empty.
    return isNullValue(CellNo) ? QStringLiteral("NOT ASSIGNED") : CellNo.toString();
}

QString TdtmHoldmark::WarrantText(const QVariant &WarrantLkp)
{
    // Null reads the same as false.
    return !isNullValue(WarrantLkp) && WarrantLkp.toBool() ? QStringLiteral("WAR") : QStringLiteral("N/A");
}

QString TdtmHoldmark::ZeroDateBlankText(const QVariant &Value)
{
    if (isZeroDateTime(Value)) return {};
    return dateTimeText(Value);
}

void TdtmHoldmark::qryHoldmark_MainGridCalcFields(plat::Dataset &DataSet)
{
    // No calculation while the row is being edited; daysserve is then not set here.
    if (DataSet.isEditing()) return;
    const plat::Field &relDate = DataSet.fieldByName(QStringLiteral("RelDate"));
    const plat::Field &bookDate = DataSet.fieldByName(QStringLiteral("BookDate"));
    // A null date is handed on as an invalid QDateTime, so GetDaysServe can tell a missing date
    // from a real one. The dataset goes along as its third argument.
    DataSet.fieldByName(QStringLiteral("daysserve"))
        .setValue(GetDaysServe(relDate.isNull() ? QDateTime() : relDate.asDateTime(),
                               bookDate.isNull() ? QDateTime() : bookDate.asDateTime(), DataSet));
}

// Adds the fields to the queries and hangs a text function on those that need one. The queries
// must already exist, as their pointers are used at once and some are kept inside the lambdas.
void TdtmHoldmark::SetDisplayTexts()
{
    using plat::DataType;
    auto days = [](const QVariant &v) { return DaysText(isNullValue(v) ? 0.0 : v.toDouble()); };
    // Null and zero release times both show the words, so an inmate without a release date never
    // appears with a meaningless one.
    auto releaseTime = [](const QVariant &v) {
        return isZeroDateTime(v) ? QStringLiteral("Unknown/Unsentenced") : dateTimeText(v);
    };
    auto zeroDate = [](const QVariant &v) { return isZeroDateTime(v) ? QStringLiteral("0") : dateTimeText(v); };

    // Both lists get the same four fields; daysserve, added at the end, belongs to the main grid
    // alone.
    for (TQvMSQuery *list : {qryHoldmark_MainGrid, QryHoldmark_SelectOne}) {
        list->addField(QStringLiteral("RELTIME"), DataType::DateTime).onGetText = &PFieldTimeDisplay;
        list->addField(QStringLiteral("InmateTimeServed"), DataType::Float).onGetText = days;
        list->addField(QStringLiteral("InmateTimeWorked"), DataType::Float).onGetText = days;
        list->addField(QStringLiteral("InmateReleaseTime"), DataType::DateTime).onGetText = releaseTime;
    }
    tblHoldmark->addField(QStringLiteral("RELDATE"), DataType::DateTime).onGetText = zeroDate;
    qryHMHisto->addField(QStringLiteral("RELDATE"), DataType::DateTime).onGetText = zeroDate;
    tblHoldmark->addField(QStringLiteral("InmateTimeWorked"), DataType::Float).onGetText = days;
    qryHMHisto->addField(QStringLiteral("InmateTimeServed"), DataType::Float).onGetText = days;
    // Previous bookings and the case durations below use daysOrEmpty, so a duration that was never
    // entered stays blank instead of reading as zero days.
    qryPrevBookings->addField(QStringLiteral("InmateTimeServed"), DataType::Float).onGetText = &daysOrEmpty;

    for (const char *duration : {"CaseLength", "CaseCreditForTimeServed", "CaseTimePerWeek", "CaseTimeServed",
                                 "CaseTimeWorked", "CaseTimeCredited", "CaseTimeRemaining"})
        qryCases->addField(QLatin1String(duration), DataType::Float).onGetText = &daysOrEmpty;
    qryCases->addField(QStringLiteral("SEAL"), DataType::Boolean);
    TQvMSQuery *cases = qryCases;
    // The function receives just the CASENO value, so it looks up SEAL in the query's current row.
    // The text is right only while the query stands on the row being shown. A null SEAL counts as
    // not sealed, and the permission is asked anew on each call.
    qryCases->addField(QStringLiteral("CASENO"), DataType::String).onGetText = [cases](const QVariant &v) {
        const plat::Field *seal = cases->findField(QStringLiteral("SEAL"));
        if (seal && !seal->isNull() && seal->asBoolean() && !JailPermissionsReader::HasViewSealedFullAccess())
            return QStringLiteral("Sealed");
        return isNullValue(v) ? QString() : v.toString();
    };

    TQvMSQuery *items = qryPropItems;
    qryPropItems->addField(QStringLiteral("CASH"), DataType::Boolean);
    // Items marked as cash show "N/A" for their location, whatever is stored there.
    qryPropItems->addField(QStringLiteral("LOCATION"), DataType::String).onGetText = [items](const QVariant &v) {
        const plat::Field *cash = items->findField(QStringLiteral("CASH"));
        if (cash && !cash->isNull() && cash->asBoolean()) return QStringLiteral("N/A");
        return isNullValue(v) ? QString() : v.toString();
    };
    // The reverse of LOCATION: an amount appears just for cash items. A closed or empty query has
    // no row to read CASH from and gives "N/A"; a cash item with a null amount shows a default
    // Money.
    qryPropItems->addField(QStringLiteral("CASHAMOUNT"), DataType::Money).onGetText = [items](const QVariant &v) {
        const plat::Field *cash = items->findField(QStringLiteral("CASH"));
        if (!items->isActive() || items->isEmpty() || !cash || cash->isNull() || !cash->asBoolean())
            return QStringLiteral("N/A");
        return currencyText(isNullValue(v) ? plat::Money() : v.value<plat::Money>());
    };
    // The lambda keeps the pointer, not a copy of the name. It stays valid after the loop because
    // it points to a string literal.
    for (const char *returned : {"RETDATE", "RETTIME"})
        qryProperty->addField(QLatin1String(returned), DataType::DateTime).onGetText = [returned](const QVariant &v) {
            if (isZeroDateTime(v)) return QString();
            return QLatin1String(returned) == QLatin1String("RETTIME") ? FormatDateTime(QStringLiteral("t"), v.toDateTime())
                                                                        : dateTimeText(v);
        };

    // A calculated field, filled by the handler set on the next line and not read from the query's
    // result.
    qryHoldmark_MainGrid->addField(QStringLiteral("daysserve"), DataType::Integer, plat::FieldKind::Calculated);
    qryHoldmark_MainGrid->onCalcFields = [this](plat::Dataset &ds) { qryHoldmark_MainGridCalcFields(ds); };
}
