// A new booking made for a person of the person index, and the booking row
// brought up to the index afterwards; the index's mark of who is in jail.
#include "booking/BookingIniProvider.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "booking/utHM_Lib.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QScopeGuard>

using namespace hmsupport;

namespace {

// Creates a booking row, fills it from the person index and later brings it up to the index again.
// AddInmateRecord takes a number, appends the row to tblHoldmark and hands over to the inmate
// window; AppendInmateFromMNI fills that row and stores it with its first check-in;
// UpdateInmateRecordWithMNIData compares a booking with the index and writes the differences. They
// share the current row, the numbers xsHMNO and xsHMMNINO, and the index queries, which are
// reopened for each person. Standard exceptions end in these methods as a message, and those with
// a result then return false, so callers must look at the result.
bool bookingSetting(const char *name, bool fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QLatin1String(name), fallback) : fallback;
}

QString shortDate(const QDateTime &value) { return FormatDateTime(QStringLiteral("ddddd"), value); }

// Both dates go to CalcAge as short date texts, so the time of day plays no part in the age.
int ageToday(const QDateTime &dob)
{
    return CalcAge(shortDate(dob), shortDate(QDateTime(plat::Clock::current().today(), QTime(0, 0))));
}

// Empty parts keep their place: "12", "" and "MAIN" give two spaces between the number and the
// street.
QString joinedAddress(const QStringList &parts) { return parts.join(u' '); }

} // namespace

// --------------------------------------------------------------- a new booking

bool TdtmHoldmark::AddInmateRecord()
{
    try {
        RequireUser();
        // A No counts as handled and returns true, just as a window closed without storing does.
        // True therefore does not mean that a booking exists; false means that no number was
        // obtained or an exception was caught.
        if (!plat::Prompt::current().confirm(QStringLiteral("Add new BOOKING record?"))) return true;
        HoldmarkProgressWindow progress(HoldmarkProgress);
        progress.Show(QStringLiteral("Please wait while preparing to add."), 100, 25);
        if (!dtmMastCfg) throw EHoldmarkError(QStringLiteral("The agency configuration is not open."));
        if (!InmateRecordView) throw EHoldmarkError(QStringLiteral("The inmate record window is not installed."));
        const QString number = dtmMastCfg->GetNextNumber(QStringLiteral("HMN"));
        // GetNextNumber can report failure inside its text, so both a result containing "ERROR"
        // and a blank one are refused before any row is appended.
        if (number.contains(QStringLiteral("ERROR")) || number.trimmed().isEmpty()) {
            progress.Close();
            plat::Prompt::current().warning(
                QStringLiteral("Unable to generate a number for this record, please ensure system Date and Time is correct and retry.If "
                               "this error persists, contact your system administrator"));
            return false;
        }
        // Set before the row is made: BOOKNO below is filled from it, and AppendInmateFromMNI keys
        // the check-in and restriction rows by it.
        xsHMNO = number;
        ReopenWithParam(*tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{number, QString()});
        // A new booking is a current one, whatever booking was shown before
        // (a released one leaves its mode behind and would lock the window).
        xbIsRelease = false;
        // UpdateInmateRecordWithMNIData writes to whichever table this points at, so it has to
        // follow the switch to the new booking.
        xsJailTableInUse = tblHoldmark;
        xsJailDataSourceInUse = tblHoldmark;
        tblHoldmark->append();
        SetHoldmarkLogicals();
        // One reading serves all three fields. At 14:30 on 5 March, BOOKDATE is 5 March 00:00,
        // BOOKTIME is 14:30 on the fixed day of time-only values, and BOOKTIMESTAMP is 5 March
        // 14:30.
        const QDateTime now = plat::Clock::current().now();
        auto set = [this](const char *field, const QVariant &value) { tblHoldmark->fieldByName(QLatin1String(field)).setValue(value); };
        set("BOOKNO", xsHMNO);
        set("FACICODE", xsFacilityID);
        set("FACILITY", xsFacilityDesc);
        set("BOOKDATE", QDateTime(now.date(), QTime(0, 0)));
        set("BOOKTIME", QDateTime(plat::Values::timeOnlyDay(), now.time()));
        set("BOOKTIMESTAMP", now);
        set("CHECKEDIN", true);
        set("PublicRecord", bookingSetting("DefaultMakeRecordPublic", true));
        SetText(*tblHoldmark, QStringLiteral("BOOKBY"), dtmAccess ? dtmAccess->GetLoginOFFNAME(xsHMUserName) : QString());
        set("BOOKEDBYNO", LoginPerNo(xsHMUserName));

        xbInsertMode = true;
        // The flag must hold for as long as the window is open and be dropped on each way out, an
        // exception included; otherwise the next booking shown would still count as an insert.
        const auto endInsert = qScopeGuard([this] { xbInsertMode = false; });
        // The preparing is done; the window shows its own work.
        progress.Close();
        InmateRecordView->ViewInmateRecord();
        // A booking the window did not complete is not stored: its number
        // stays unused and the next booking takes the one after it.
        if (tblHoldmark->isEditing()) tblHoldmark->cancel();
        return true;
    } catch (const std::exception &e) {
        // The appended row is dropped before the message is shown, so the dataset is not left in
        // its insert state behind it.
        cancelQuietly(tblHoldmark);
        // An AbortError ends the action silently; other exceptions are told to the user.
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.AddInmateRecord")));
        return false;
    }
}

// Works in three stages: the questions to the user, then the fields of the row, then the
// transaction. Leaving during the questions returns false with the row still untouched. xsHMNO
// must already hold the booking's number. AlsoInTransaction may be empty; it runs last before the
// commit, so an exception from it keeps the commit from being reached.
bool TdtmHoldmark::AppendInmateFromMNI(const QString &sInmateMNINO, const std::function<void()> &AlsoInTransaction)
{
    TdtmJailMNI *index = nullptr;
    HoldmarkProgressWindow progress(HoldmarkProgress);
    try {
        index = &personIndex();
        xsHMMNINO = sInmateMNINO;
        ReopenAllWithParam({index->qryMNI_Select}, QStringLiteral("VORNID"), sInmateMNINO);
        TQvMSQuery *person = index->qryMNI_Select;
        if (person->isEmpty()) throw EHoldmarkError(QStringLiteral("The person %1 is not in the person index.").arg(sInmateMNINO));
        // Read once because it decides two things that must agree: the ALLOWVISIT field and
        // whether a default restriction row is inserted.
        const bool allowVisit = BookingIniProvider::GetAllowVisitDefault(false);
        const plat::Field &dob = person->fieldByName(QStringLiteral("DOB"));
        plat::Prompt &prompt = plat::Prompt::current();
        if (dob.isNull()) {
            // The progress window is taken away while the question is up and shown again after a
            // Yes.
            progress.Close();
            if (!prompt.confirm(QStringLiteral("This person does not have a date of birth.  It is recommended that you \r\nupdate the MNI "
                                               "prior to booking this person.\r\n\r\nContinue booking without updating MNI?")))
                return false;
            progress.Show(QStringLiteral("Please wait while processing information for new Inmate Record."), 100, 20);
        }

        // The arrival: never in the future, more than 2 days back only after a Yes.
        const QDateTime now = plat::Clock::current().now();
        // Stands as the arrival when the setting turns the question off. The checks below measure
        // against this one reading of the clock, not against the moment the user answers. The
        // result later replaces the three booking times that AddInmateRecord wrote.
        QDateTime arrival = now;
        if (bookingSetting("AllowUserEntryOfBookTime", true)) {
            for (;;) {
                const std::optional<QDateTime> entered = prompt.inputDateTime(
                    QStringLiteral("New Booking"), QStringLiteral("Set Arrival Time of Inmate."), plat::DateTimeInput::DateTime, now);
                // No value means the entry was given up, which ends the whole booking; a value
                // that is not a valid date and time asks again.
                if (!entered) return false;
                const QString text = FormatDateTime(QStringLiteral("c"), *entered);
                if (!entered->isValid()) {
                    prompt.warning(QStringLiteral("You must enter a valid Date and Time.\r\n\r\nIf the inmate just arrived, you may use the "
                                                  "\"/\" key as a shortcut \r\nfor entering the current Date."));
                    continue;
                }
                if (*entered > now) {
                    prompt.warning(QStringLiteral("You entered ") + text +
                                   QStringLiteral("\r\nThe booking Date and Time may not be set in the future."));
                    continue;
                }
                // The limit is 172800 seconds. An arrival exactly 2 days ago passes without a
                // question, one second more asks, and a No goes back to the entry.
                if (entered->secsTo(now) > 2 * 24 * 3600 &&
                    prompt.message(plat::MessageKind::Warning,
                                   QStringLiteral("You entered ") + text +
                                       QStringLiteral(".  The date and time entered is more then 2 \r\ndays past.  Continue with this Date "
                                                      "and Time?\r\n\r\nClick Yes to continue.\r\nClick No to re-enter."),
                                   {plat::Button::Yes, plat::Button::No}, plat::Button::Yes) != plat::Button::Yes)
                    continue;
                arrival = *entered;
                break;
            }
        }
        bool federal = false;
        // Without the setting nobody is asked and FEDERAL is stored as false. The preset button is
        // No, so a quick Enter does not mark an inmate as federal.
        if (bookingSetting("AtBookingAskIfInmateIsFederal", false))
            federal = prompt.message(plat::MessageKind::Confirmation, QStringLiteral("Is this a Federal Inmate?"),
                                     {plat::Button::Yes, plat::Button::No}, plat::Button::No,
                                     QStringLiteral("Confirm")) == plat::Button::Yes;

        progress.StepIt();
        plat::Dataset &row = *tblHoldmark;
        // After AddInmateRecord the row is already in its insert state, and the fields below go
        // into that same new row.
        if (!row.isEditing()) row.edit();
        auto set = [&row](const char *field, const QVariant &value) { row.fieldByName(QLatin1String(field)).setValue(value); };
        auto text = [&](const char *to, const char *from) { SetText(row, QLatin1String(to), person->fieldByName(QLatin1String(from)).asString()); };
        set("VORNID", sInmateMNINO);
        for (const char *same : {"FNAME", "MNAME", "LNAME", "RACE", "SEX", "HEIGHT", "HAIR", "EYES", "SSN"}) text(same, same);
        // The weight is read as text but stored as a number, and the whole text has to be a
        // number: " 185 " gives 185, while "185 lb" or a blank gives null, not 0.
        bool weightIsNumber = false;
        const int weight = person->fieldByName(QStringLiteral("WEIGHT")).asString().trimmed().toInt(&weightIsNumber);
        set("WEIGHT", weightIsNumber ? QVariant(weight) : QVariant());
        set("FEDERAL", federal);
        // Without a date of birth the age and both JUVENILE and ADULT are left alone instead of
        // being guessed. With one, the two flags are written as opposites.
        if (!dob.isNull()) {
            set("DOB", dob.value());
            set("AGE", ageToday(dob.asDateTime()));
            const bool juvenile = CheckIfJuvenile(dob.asDateTime());
            set("JUVENILE", juvenile);
            set("ADULT", !juvenile);
        }
        text("PLACEOFBIRTH", "B_COUNTY");
        text("CITIZENSHIP", "CITIZEN_OF");
        text("PRINTS", "NCIC_FPC");
        text("STATE_ID", "IDSTATE");
        set("ALLOWVISIT", allowVisit);
        const plat::Field &top = person->fieldByName(QStringLiteral("HENRY_TOP"));
        const plat::Field &bottom = person->fieldByName(QStringLiteral("HENRY_BOT"));
        // The slash stays even when just one half is known, so the reader can tell top from
        // bottom. With both halves null HENRY is not written at all.
        if (!top.isNull() || !bottom.isNull()) SetText(row, QStringLiteral("HENRY"), top.asString() + u'/' + bottom.asString());
        set("BOOKTIMESTAMP", arrival);
        set("BOOKDATE", QDateTime(arrival.date(), QTime(0, 0)));
        set("BOOKTIME", QDateTime(plat::Values::timeOnlyDay(), arrival.time()));
        text("DRIVERLICENSENO", "IDNO");
        text("SID", "SID");
        text("FBI_ID", "FBI");
        text("OCA_ID", "OCA");

        QString house, quad, street, city, state, zip;
        // The address comes back through the six last arguments. It is stored twice, as one joined
        // line and as single parts, and the update below keeps both forms together.
        index->GetMNIPersonAddress(sInmateMNINO, house, quad, street, city, state, zip);
        SetText(row, QStringLiteral("PHYSICALADDRESS"), joinedAddress({house, quad, street, city, state, zip}));
        SetText(row, QStringLiteral("HOUSENO"), house);
        SetText(row, QStringLiteral("QUAD"), quad);
        SetText(row, QStringLiteral("STREET"), street);
        SetText(row, QStringLiteral("CITY"), city);
        SetText(row, QStringLiteral("STATE"), state);
        SetText(row, QStringLiteral("ZIP"), zip);
        SetText(row, QStringLiteral("PHONENO"), index->GetMNIMainPhone(sInmateMNINO));
        ReopenAllWithParam({index->qryMNI_OCCU_Select}, QStringLiteral("VORNID"), sInmateMNINO);
        // The business phone is asked for only when an occupation row exists, so a person without
        // one gets none of the three employer fields.
        if (!index->qryMNI_OCCU_Select->isEmpty()) {
            SetText(row, QStringLiteral("EMPLOYERPHONE"), index->GetMNIBusinessPhone(sInmateMNINO));
            SetText(row, QStringLiteral("EMPLOYER"), index->qryMNI_OCCU_Select->fieldByName(QStringLiteral("BUSINESS")).asString());
            SetText(row, QStringLiteral("OCCUPATION"), index->qryMNI_OCCU_Select->fieldByName(QStringLiteral("TITLE")).asString());
        }
        index->qryMNI_OCCU_Select->close();

        set("NAMERELEAS", false);
        // Each pair names the booking's column first and the index's column second.
        // UpdateInmateRecordWithMNIData has the same four pairs in its own table; a new flag
        // belongs in both.
        for (const auto &[flag, from] : {std::pair{"SUICIDEW", "I_SUICIDE"}, {"SEXOFFENDER", "I_CONSXOF"}, {"SexualPredator", "I_REGSXPR"},
                                         {"VIOLENT", "I_VIOLENT"}}) {
            const bool indexFlag = person->fieldByName(QLatin1String(from)).asBoolean();
            // The null test makes sure of a definite value: a null flag that reads the same as the
            // index would otherwise stay null.
            if (row.fieldByName(QLatin1String(flag)).asBoolean() != indexFlag || row.fieldByName(QLatin1String(flag)).isNull())
                set(flag, indexFlag);
        }
        Synch_MUG_W_MNI(sInmateMNINO, QStringLiteral("F"), QString(), false);
        progress.StepIt();

        // The booking, its first check-in, its default restriction and the
        // index's mark are stored together or not at all.
        {
            plat::Transaction transaction(*dbJAIL);
            // The person may have been booked at another workstation meanwhile.
            if (PersonHasCurrentBooking(sInmateMNINO)) {
                // qryGeneric2 is closed on both outcomes of the check, here and just after the
                // block.
                qryGeneric2->close();
                progress.Close();
                plat::Prompt::current().warning(QStringLiteral("This person is already in jail."));
                cancelQuietly(tblHoldmark);
                person->close();
                return false;
            }
            qryGeneric2->close();
            const QString perNo = LoginPerNo(xsHMUserName);
            // The default row is wanted only where visits are off by default. It has no expiry
            // date, and EnteredOn is the time of entry, not the arrival: someone who arrived at
            // 22:00 and is booked at 08:00 gets 08:00 here and 22:00 as CheckInTime below.
            if (!allowVisit)
                dbJAIL->exec(QStringLiteral("INSERT INTO HMVisitRestrictionLog (BookNo, Status, EnteredOn, EnteredByPerNo, ExpireDate, "
                                            "Comment, UniqueKey) VALUES (:B, 0, :ON, :BY, NULL, :C, :K)"),
                             {{QStringLiteral("B"), xsHMNO},
                              {QStringLiteral("ON"), now},
                              {QStringLiteral("BY"), perNo},
                              {QStringLiteral("C"), QStringLiteral("Default record added for restricted visitation.")},
                              {QStringLiteral("K"), GetUniqueID()}});
            dbJAIL->exec(QStringLiteral("INSERT INTO CheckInOut (BookNo, CheckInOutId, CheckInTime, CheckInReasonCode, CheckInOfficerName, "
                                        "CheckInOfficerNumber, UniqueKey) VALUES (:B, :ID, :T, -1, :N, :P, :K)"),
                         {{QStringLiteral("B"), xsHMNO},
                          {QStringLiteral("ID"), GetUniqueID()},
                          {QStringLiteral("T"), arrival},
                          {QStringLiteral("N"), dtmAccess ? dtmAccess->GetUserLongName(xsHMUserName, false) : QString()},
                          {QStringLiteral("P"), perNo},
                          {QStringLiteral("K"), GetUniqueID()}});
            // Posted this late so that the return above for a person already in jail can still
            // cancel the row.
            if (row.isEditing()) row.post();
            // The same pair of values that SetInJailOnMNI writes for true. That method is not used
            // here because it turns an exception into a warning, after which the commit would go
            // ahead.
            index->dbMNI->exec(QStringLiteral("UPDATE MNI SET HOLDMARK = 1, JAILHIST = 0 WHERE VORNID = :V"),
                               {{QStringLiteral("V"), sInmateMNINO}});
            if (AlsoInTransaction) AlsoInTransaction();
            transaction.commit();
        }
        person->close();
        // Done after the commit, so that a restriction list already open shows the default row
        // too.
        if (qryHMVisitRestrictionLog->isActive()) RefreshDataSet(*qryHMVisitRestrictionLog);
        return true;
    } catch (const std::exception &e) {
        progress.Close();
        // The index pointer is still null when personIndex() itself failed. The booking row is not
        // cancelled here; AddInmateRecord cancels what is still being edited when its window
        // returns.
        if (index) closeQuietly(index->qryMNI_Select);
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" On TdtmHoldmark.AppendInmateFromMNI")));
        return false;
    }
}

// --------------------------------------------------------------- the booking and the index afterwards

bool TdtmHoldmark::UpdateInmateRecordWithMNIData(const QString &sMNINo, bool bInmateRecordIsRelease, bool bRecordInViewMode)
{
    TdtmJailMNI *index = nullptr;
    try {
        index = &personIndex();
        // The booking in use may be in another table than tblHoldmark, which serves only when none
        // has been set.
        plat::Dataset &row = xsJailTableInUse ? *xsJailTableInUse : *tblHoldmark;
        ReopenAllWithParam({index->qryMNI_Select}, QStringLiteral("VORNID"), sMNINo);
        TQvMSQuery *person = index->qryMNI_Select;
        if (person->isEmpty()) throw EHoldmarkError(QStringLiteral("The person %1 is not in the person index.").arg(sMNINo));
        // Compared without surrounding blanks, so a padded "SMITH  " equals "SMITH" and the field
        // is not written for padding alone.
        auto differs = [&](const char *to, const QString &value) {
            return row.fieldByName(QLatin1String(to)).asString().trimmed() != value.trimmed();
        };
        auto copy = [&](const char *to, const QString &value) {
            if (differs(to, value)) SetText(row, QLatin1String(to), value);
        };
        auto from = [&](const char *field) { return person->fieldByName(QLatin1String(field)).asString(); };
        plat::Prompt &prompt = plat::Prompt::current();

        // The two flags give three cases. A current booking open for editing gets everything; a
        // released one open for editing gets just the three fields near the end; in view mode no
        // field is written, and the result is still true.
        if (!bInmateRecordIsRelease && !bRecordInViewMode) {
            const plat::Field &dob = person->fieldByName(QStringLiteral("DOB"));
            if (dob.isNull() &&
                prompt.message(plat::MessageKind::Warning,
                               QStringLiteral("The MNI record for this person does not have a valid Date of \r\nBirth.  Update Holdmark "
                                              "record from MNI record anyway?"),
                               {plat::Button::Yes, plat::Button::No}, plat::Button::Yes) != plat::Button::Yes) {
                // Refused before the row is put into edit, so the booking stays as it was.
                person->close();
                return false;
            }
            // Taken from the row just read; the address, phone, occupation and picture lookups
            // below all go by it.
            xsHMMNINO = from("VORNID");
            if (!row.isEditing()) row.edit();
            for (const char *same : {"FNAME", "MNAME", "LNAME", "RACE", "SEX", "HEIGHT", "HAIR", "EYES", "SSN"}) copy(same, from(same));
            // Compared as text but stored as a number, with the same rule as a new booking: an
            // index weight that is not a whole number clears the field.
            if (differs("WEIGHT", from("WEIGHT"))) {
                bool isNumber = false;
                const int weight = from("WEIGHT").trimmed().toInt(&isNumber);
                row.fieldByName(QStringLiteral("WEIGHT")).setValue(isNumber ? QVariant(weight) : QVariant());
            }
            // An index without a date of birth leaves the booking's DOB and AGE as they are. AGE
            // is compared on its own because it changes with each birthday while DOB stays the
            // same.
            if (!dob.isNull()) {
                if (row.fieldByName(QStringLiteral("DOB")).asDateTime() != dob.asDateTime()) row.fieldByName(QStringLiteral("DOB")).setValue(dob.value());
                const QString age = QString::number(ageToday(dob.asDateTime()));
                if (differs("AGE", age)) row.fieldByName(QStringLiteral("AGE")).setValue(age.toInt());
            }
            copy("PLACEOFBIRTH", from("B_COUNTY"));
            copy("PRINTS", from("NCIC_FPC"));
            copy("STATE_ID", from("IDSTATE"));
            // The same "top/bottom" form as a new booking writes.
            if (!person->fieldByName(QStringLiteral("HENRY_TOP")).isNull() || !person->fieldByName(QStringLiteral("HENRY_BOT")).isNull())
                copy("HENRY", from("HENRY_TOP") + u'/' + from("HENRY_BOT"));
            copy("DRIVERLICENSENO", from("IDNO"));
            copy("FBI_ID", from("FBI"));

            QString house, quad, street, city, state, zip;
            index->GetMNIPersonAddress(xsHMMNINO, house, quad, street, city, state, zip);
            // The address is treated as one unit: a change in ZIP alone rewrites all six parts and
            // the joined line, so the two forms cannot drift apart.
            if (differs("HOUSENO", house) || differs("QUAD", quad) || differs("STREET", street) || differs("CITY", city) ||
                differs("STATE", state) || differs("ZIP", zip)) {
                SetText(row, QStringLiteral("PHYSICALADDRESS"), joinedAddress({house, quad, street, city, state, zip}));
                SetText(row, QStringLiteral("HOUSENO"), house);
                SetText(row, QStringLiteral("QUAD"), quad);
                SetText(row, QStringLiteral("STREET"), street);
                SetText(row, QStringLiteral("CITY"), city);
                SetText(row, QStringLiteral("STATE"), state);
                SetText(row, QStringLiteral("ZIP"), zip);
            }
            copy("PHONENO", index->GetMNIMainPhone(xsHMMNINO));
            copy("EMPLOYERPHONE", index->GetMNIBusinessPhone(xsHMMNINO));
            ReopenAllWithParam({index->qryMNI_OCCU_Select}, QStringLiteral("VORNID"), xsHMMNINO);
            // A person without an occupation row keeps the EMPLOYER and OCCUPATION already on the
            // booking.
            if (!index->qryMNI_OCCU_Select->isEmpty()) {
                copy("EMPLOYER", index->qryMNI_OCCU_Select->fieldByName(QStringLiteral("BUSINESS")).asString());
                copy("OCCUPATION", index->qryMNI_OCCU_Select->fieldByName(QStringLiteral("TITLE")).asString());
            }
            index->qryMNI_OCCU_Select->close();

            struct Flag {
                const char *column, *indexColumn, *question, *jailLabel;
            };
            // The loop below takes everything it needs from this table, column names and message
            // texts alike, so another flag needs just another row.
            const Flag flags[] = {
                {"SUICIDEW", "I_SUICIDE", "The Inmate Suicide Risk Flag is not the same as the MNI Flag. ", "Jail Flag = "},
                {"SEXOFFENDER", "I_CONSXOF", "The Inmate Sexual Offender Flag is not the same as the MNI. ", "Jail Flag ="},
                {"SexualPredator", "I_REGSXPR", "The Inmate Sexual Predator Flag is not the same as the MNI. ", "Jail Flag ="},
                {"VIOLENT", "I_VIOLENT", "Inmate Violent Flag is not the same as the MNI. ", "Jail Flag = "},
            };
            for (const Flag &f : flags) {
                const bool indexFlag = person->fieldByName(QLatin1String(f.indexColumn)).asBoolean();
                const bool jailFlag = row.fieldByName(QLatin1String(f.column)).asBoolean();
                // Unlike a new booking, which takes the index flags over silently, a difference
                // here is put to the user. With index Yes and jail No, a Yes sets the jail flag
                // and a No keeps it.
                if (indexFlag == jailFlag) continue;
                const QString question = QLatin1String(f.question) +
                                         QStringLiteral("\r\nDo you want to change Inmate record to match MNI?\r\n\r\nMNI Flag = ") +
                                         BooleanToYesNo(indexFlag) + QString(32, u' ') +
                                         QLatin1String(f.jailLabel) + BooleanToYesNo(jailFlag);
                if (prompt.message(plat::MessageKind::Warning, question, {plat::Button::Yes, plat::Button::No}, plat::Button::Yes) ==
                    plat::Button::Yes)
                    row.fieldByName(QLatin1String(f.column)).setValue(indexFlag);
            }
            // Someone with pictures but no frontal one gets the newest of those; in all other
            // cases, including no picture at all, the frontal type "F" is asked for.
            if (HasMugShotButNotFrontal(xsHMMNINO))
                SetLatestMugShotImageType(xsHMMNINO);
            else
                Synch_MUG_W_MNI(xsHMMNINO, QStringLiteral("F"), QString(), false);
        }
        // Reached by released bookings as well, which skipped the block above and so may not be in
        // edit yet.
        if (!bRecordInViewMode) {
            if (!row.isEditing()) row.edit();
            copy("CITIZENSHIP", from("CITIZEN_OF"));
            copy("SID", from("SID"));
            copy("OCA_ID", from("OCA"));
        }
        person->close();
        // The row is not posted by this method itself; storing the changes is left to the caller.
        return true;
    } catch (const std::exception &e) {
        if (index) {
            closeQuietly(index->qryMNI_Select);
            closeQuietly(index->qryMNI_OCCU_Select);
        }
        plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure: TdtmHoldmark.UpdateInmateRecord")));
        return false;
    }
}

bool TdtmHoldmark::SetInJailOnMNI(bool sInJail, const QString &sMNINO)
{
    try {
        // The two marks are kept as opposites: in jail gives HOLDMARK 1 and JAILHIST 0, released
        // gives 0 and 1.
        QSqlQuery updated = personIndex().dbMNI->exec(QStringLiteral("UPDATE MNI SET HOLDMARK = :IN, JAILHIST = :OUT WHERE VORNID = :V"),
                                                      {{QStringLiteral("IN"), sInJail ? 1 : 0},
                                                       {QStringLiteral("OUT"), sInJail ? 0 : 1},
                                                       {QStringLiteral("V"), sMNINO}});
        // No matching person is told to the user but still returns true; false is kept for an
        // exception. Qt gives -1 when the count is not known, and that is told the same way.
        if (updated.numRowsAffected() <= 0)
            plat::Prompt::current().information(QStringLiteral("The Master Name Index Record cannot be located to update jail status."));
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.SetInJail")));
        return false;
    }
}

bool TdtmHoldmark::CheckIfJuvenile(const QDateTime &sDOB)
{
    try {
        // Without the agency configuration the limit is 18. The limit itself no longer counts as
        // juvenile: with 18, a person of 17 is one and a person of 18 is not. A caught failure
        // also answers false, after a message.
        const int juvenileAge = dtmMastCfg ? dtmMastCfg->JuvenileSuspectAge() : 18;
        return ageToday(sDOB) < juvenileAge;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.CheckIfJuvenile")));
        return false;
    }
}

bool TdtmHoldmark::HasMugShotButNotFrontal(const QString &sMNINo)
{
    try {
        const plat::ParamList person{{QStringLiteral("MNINO"), sMNINo}};
        TQvSQLDatabase &db = *personIndex().dbMNI;
        // Two counts are needed because one picture can answer only half the question. Two side
        // pictures alone give true; adding a frontal one gives false, and so does having none. In
        // SQL a row whose IMAGE_TYPE is null matches neither condition.
        const bool other = db.scalar(QStringLiteral("SELECT COUNT(*) FROM MNI_Mug WHERE VORNID = :MNINO AND IMAGE_TYPE <> 'F'"), person).toInt() > 0;
        const bool frontal = db.scalar(QStringLiteral("SELECT COUNT(*) FROM MNI_Mug WHERE VORNID = :MNINO AND IMAGE_TYPE = 'F'"), person).toInt() > 0;
        return other && !frontal;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.HasMugShotButNotFrontal")));
        return false;
    }
}

void TdtmHoldmark::SetLatestMugShotImageType(const QString &sMNINo)
{
    // Declared outside the try so that the handler knows who began the edit. When the caller
    // already had the row in edit, it is neither posted nor cancelled here and the caller decides.
    bool ownEdit = false;
    try {
        // The person's mug shots, newest first: the first one that is not frontal.
        TQvMSQuery *mugs = personIndex().qryMNI_All_MUGS_Specific_Person;
        ReopenAllWithParam({mugs}, QStringLiteral("VORNID"), sMNINo);
        // Closes the query on the early return and on an exception as well as at the normal end.
        const auto closeMugs = qScopeGuard([mugs] { closeQuietly(mugs); });
        bool found = false;
        for (mugs->first(); !mugs->eof(); mugs->next()) {
            if (mugs->fieldByName(QStringLiteral("IMAGE_TYPE")).asString().trimmed() != u"F") {
                found = true;
                // Stopping here leaves the cursor on the chosen picture, which the reads below
                // depend on.
                break;
            }
        }
        if (!found) return;
        const QByteArray picture = mugs->fieldByName(QStringLiteral("IMAGE01")).asBlob();
        const QString type = mugs->fieldByName(QStringLiteral("IMAGE_TYPE")).asString();
        ownEdit = !tblHoldmark->isEditing();
        if (ownEdit) tblHoldmark->edit();
        // Picture and type are each written only when different, so an unchanged image is not set
        // again.
        if (tblHoldmark->fieldByName(QStringLiteral("INMPICTURE")).asBlob() != picture)
            tblHoldmark->fieldByName(QStringLiteral("INMPICTURE")).setValue(picture);
        if (tblHoldmark->fieldByName(QStringLiteral("IMAGE_TYPE")).asString() != type)
            tblHoldmark->fieldByName(QStringLiteral("IMAGE_TYPE")).setValue(type);
        if (ownEdit) tblHoldmark->post();
    } catch (const std::exception &e) {
        // An edit begun here is undone, so a failure does not leave the booking half changed and
        // still in edit.
        if (ownEdit) cancelQuietly(tblHoldmark);
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.LatestMugShotType")));
    }
}
