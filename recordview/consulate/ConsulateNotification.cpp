/*
 * Turns a chosen country into changes of the booking row, and a consulate contact into an
 * officer-log entry linked to the booking. CountryChosen asks about the contact, then stores the
 * code found by CodeOfCountry and sets INS. RecordNotification gathers the text, log code and
 * dorm, and writes entry and link in one transaction. Both read the consulate from the current row
 * of the shared country list, so the caller must put that list on the country first and leave it
 * there.
 */
#include "recordview/consulate/ConsulateNotification.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"

#include <QSqlQuery>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString consulateText(const plat::Dataset &row, const char *field) { return row.fieldByName(QLatin1String(field)).asString(); }
QString trimmed(const plat::Dataset &row, const char *field) { return consulateText(row, field).trimmed(); }

// The application's login: the officer who signed in to the program.
QString applicationLogin(const TdtmHoldmark &m)
{
    // The booking module's user name stands in when the access module is absent or has no user
    // name.
    return dtmAccess && !dtmAccess->UserName().isEmpty() ? dtmAccess->UserName() : m.xsHMUserName;
}

} // namespace

const QString TConsulateNotification::NoLogCodeWarning =
    QStringLiteral("Country Consulate Notification Log Code not configure\r\n\r\nplease contat your Administrator");

TConsulateNotification::TConsulateNotification(TInmateRecord &Record) : FRecord(Record) {}

// Opens the list on first use and leaves it open. It does not move the cursor, and it throws when
// the configuration module is absent.
plat::Dataset &TConsulateNotification::Countries() const
{
    if (!dtmJAILCFG) throw EHoldmarkError(QStringLiteral("The jail configuration is not open."));
    plat::Dataset &countries = *dtmJAILCFG->tblINSCountryCodes;
    if (!countries.isActive()) countries.open();
    return countries;
}

QString TConsulateNotification::GetValidConsulateNotificationLogCode() const
{
    try {
        // The ordering makes the choice repeatable when several codes are flagged; SetLogInfo
        // orders the same way and so picks the same one.
        QSqlQuery code = FRecord.Module().dbJAIL->exec(
            QStringLiteral("SELECT LogCode FROM CFGLOG WHERE ConsulateNotificationLogCode = 1 ORDER BY LogCode"));
        return code.next() ? code.value(0).toString().trimmed() : QString();
    } catch (const std::exception &e) {
        // The empty answer makes CountryChosen show the missing log code warning after this one.
        plat::Prompt::current().warning(hmsupport::messageOf(e) + QStringLiteral(" / function: GetValidNotificationLogCode"));
        return QString();
    }
}

QString TConsulateNotification::CountryOfCode(const QString &Code) const
{
    const QString code = Code.trimmed();
    if (code.isEmpty()) return QString();
    plat::Connection &jail = *FRecord.Module().dbJAIL;
    const QVariant mapped =
        jail.scalar(QStringLiteral("SELECT SCAAPCode FROM CfgSCAAPCountryCodes WHERE FBICode = :C"), {{QStringLiteral("C"), code}});
    // The mapped code is tried first, then the code itself. With "F1" mapped to "C1", the list is
    // searched for C1 and, if that is not there, for F1. An unmapped code leaves the first
    // candidate empty, and it is skipped. Where countries share a code, the first by name wins.
    for (const QString &countryCode : {mapped.toString().trimmed(), code}) {
        if (countryCode.isEmpty()) continue;
        QSqlQuery q = jail.exec(QStringLiteral("SELECT UNIQUEKEY FROM CFGINSCOUNTRYCODE WHERE COUNTRYCODE = :C ORDER BY COUNTRY"),
                                {{QStringLiteral("C"), countryCode}});
        if (q.next()) return q.value(0).toString().trimmed();
    }
    return QString();
}

QString TConsulateNotification::CodeOfCountry(const QString &CountryCode, const QString &Current) const
{
    const QString code = CountryCode.trimmed();
    // A country without a code of its own gives nothing to map, so the booking keeps what it has.
    if (code.isEmpty()) return Current;
    // The code in hand already stands for the country: it stays.
    const QString currentKey = CountryOfCode(Current);
    // Several FBI codes may map to one country. With F1 and F2 both mapped to C1 and F2 on the
    // booking, choosing C1 finds the same country key twice and keeps F2; without this test the
    // query below would replace it with F1.
    if (!currentKey.isEmpty() && currentKey == CountryOfCode(code)) return Current;
    QSqlQuery q = FRecord.Module().dbJAIL->exec(
        QStringLiteral("SELECT FBICode FROM CfgSCAAPCountryCodes WHERE SCAAPCode = :C ORDER BY FBICode"), {{QStringLiteral("C"), code}});
    return q.next() ? q.value(0).toString().trimmed() : code;
}

void TConsulateNotification::CountryChosen(const QString &Country, const std::function<void()> &ShowDialog)
{
    plat::Dataset &booking = FRecord.Booking();
    // Puts the row in edit only when it is not already there, and does not post it.
    const auto setIns = [&booking](bool Value) {
        if (!booking.isEditing()) booking.edit();
        booking.fieldByName(QStringLiteral("INS")).setValue(Value);
    };
    if (Country.trimmed().isEmpty()) {
        // Clearing touches only INS; the stored country code stays. Testing the flag first keeps
        // an unmarked booking from being put in edit for nothing.
        if (FRecord.Flag(QStringLiteral("INS"))) setIns(false);
        return;
    }
    const plat::Dataset &countries = Countries();
    // Neither the warning nor a No ends the method: the country and the INS mark are set below in
    // either case.
    if (countries.fieldByName(QStringLiteral("Notification")).asBoolean()) {
        plat::Prompt &prompt = plat::Prompt::current();
        if (GetValidConsulateNotificationLogCode().isEmpty()) {
            prompt.message(plat::MessageKind::Warning, NoLogCodeWarning);
        } else if (prompt.confirm(consulateText(countries, "COUNTRY") + QStringLiteral(" Consulate require notification, Do you want to contact them now?"))) {
            if (ShowDialog) ShowDialog();
        }
    }
    // The country is the booking's: its code, with the ICE mark.
    const QString stored = booking.fieldByName(QStringLiteral("INSCOUNTRYCODE")).asString().trimmed();
    const QString code = CodeOfCountry(trimmed(countries, "COUNTRYCODE"), stored);
    // The code is written only when it differs, but INS is set for each chosen country, even when
    // the code stays.
    if (code != stored) {
        if (!booking.isEditing()) booking.edit();
        booking.fieldByName(QStringLiteral("INSCOUNTRYCODE")).setValue(code);
    }
    setIns(true);
}

// Unlike GetValidConsulateNotificationLogCode this catches nothing, so a failed read leaves
// RecordNotification before its commit. Without a flagged code both values are cleared, and the
// caller takes the empty LogCode as its sign to stop.
void TConsulateNotification::SetLogInfo(TOfficerLogEntry &Entry) const
{
    QSqlQuery code = FRecord.Module().dbJAIL->exec(
        QStringLiteral("SELECT LogCode, CodeDesc FROM CfgLog WHERE ConsulateNotificationLogCode = 1 ORDER BY LogCode"));
    if (code.next()) {
        Entry.LogCode = code.value(0);
        Entry.CodeDesc = code.value(1);
    } else {
        Entry.LogCode = Entry.CodeDesc = QVariant();
    }
}

void TConsulateNotification::SetDormInfo(TOfficerLogEntry &Entry) const
{
    FillBookingDorm(FRecord.Module(), FRecord.Value(QStringLiteral("BOOKNO")).toString(), FRecord.Value(QStringLiteral("CELLKEY")), Entry);
}

// Each line is written even when its fields are empty, so the layout stays the same for every
// country. A consulate without city, state and zip code still gets a line holding the comma and
// blanks.
QString TConsulateNotification::MakeLogEntry(bool bSuccess) const
{
    const plat::Dataset &c = Countries();
    QString entry = QStringLiteral("Consulate Notification ") + kCrLf + kCrLf;
    entry += QStringLiteral("Country: ") + consulateText(c, "Country") + QString(9, u' ') + QStringLiteral("Country Code: ") + consulateText(c, "CountryCode") +
             kCrLf + kCrLf;
    entry += trimmed(c, "FirstName") + u' ' + trimmed(c, "MiddleName") + u' ' + trimmed(c, "LastName") + kCrLf;
    entry += trimmed(c, "Street") + kCrLf;
    entry += trimmed(c, "City") + QStringLiteral(", ") + trimmed(c, "State") + u' ' + trimmed(c, "Zipcode") + kCrLf;
    entry += trimmed(c, "PhoneNumber") + kCrLf + trimmed(c, "FaxNumber") + kCrLf + trimmed(c, "Email") + kCrLf + kCrLf;
    entry += (bSuccess ? QStringLiteral("Notification was Successful") : QStringLiteral("Notification was Unsuccessful ")) + kCrLf;
    return entry;
}

bool TConsulateNotification::RecordNotification(bool bSuccess, const QDateTime &Opened)
{
    TdtmHoldmark &m = FRecord.Module();
    const QString bookNo = FRecord.Value(QStringLiteral("BOOKNO")).toString();
    const QString vornId = FRecord.Value(QStringLiteral("VORNID")).toString();
    const QString login = applicationLogin(m);
    TOfficerLogEntry entry;
    entry.LogEntry = MakeLogEntry(bSuccess);
    entry.UserName = login;
    entry.PerNo = dtmAccess ? dtmAccess->GetLoginPERNO(login) : QString();
    // The officer's name is looked up by personnel number; without a number the login stands in
    // for the name.
    entry.Officer = dtmAccess && !entry.PerNo.isEmpty() ? dtmAccess->GetLoginName(entry.PerNo) : login;
    entry.Occurred = Opened;
    {
        plat::Transaction transaction(*m.dbJAIL);
        // The code may have been taken away while the dialog was up.
        SetLogInfo(entry);
        // The rollback comes before the warning, so that no transaction stays open while the
        // officer reads it.
        if (entry.LogCode.toString().trimmed().isEmpty()) {
            transaction.rollback();
            plat::Prompt::current().message(plat::MessageKind::Warning, NoLogCodeWarning);
            return false;
        }
        SetDormInfo(entry);
        // The entry must be written first, because the link row carries the log number this
        // returns.
        const QString logNo = AppendOfficerLogEntry(m, entry);
        m.dbJAIL->exec(QStringLiteral("INSERT INTO JL_HM_XREF (JAILOGNO, MNINO, BOOKNO, UNIQUEKEY) VALUES (:No, :Mni, :Book, :K)"),
                       {{QStringLiteral("No"), logNo},
                        {QStringLiteral("Mni"), vornId},
                        {QStringLiteral("Book"), bookNo},
                        {QStringLiteral("K"), GetUniqueID()}});
        // Committed before the related log list is read again, so that list is refreshed only
        // after both rows are stored.
        transaction.commit();
    }
    // The Related Officer Log tab lists the new entry.
    if (m.qryJL_HM_XRef && m.qryJL_HM_XRef->isActive()) RefreshDataSet(*m.qryJL_HM_XRef);
    return true;
}
