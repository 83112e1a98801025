/*
 * Changes the jurisdiction a booking is billed to and keeps the list of jurisdiction periods in
 * step with it. Open reads the user's right, the agencies, the booking's present code and the
 * periods, and has to run before the other actions. Save, DeleteRecord, ClearJurisdiction and
 * SaveChanges each write the booking, the periods and the log entry in one transaction on the
 * booking's connection. OldJurisdictionCode follows the booking only after a commit. Grid edits go
 * through hooks set on the period list in the constructor, which ask, check and complete a row
 * before it is stored.
 */
#include "booking/utJurisdictionChange.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJurisdictionHistory.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

namespace {

const QString kHistoryTable = QStringLiteral("JurisdictionHistory.Adt");
// Put before the handler name in the error log and in the message shown, as in
// "TfrmChangeJurisdiction.btnSaveClick".
const QString kChangeProcedure = QStringLiteral("TfrmChangeJurisdiction.");

QString jurisdictionDate(const QDateTime &at) { return FormatDateTime(QStringLiteral("ddddd"), at); }

} // namespace

// The period list belongs to FPeriods, yet its hooks are set here and capture this object. They
// must not fire once this object is gone, and setting any of them elsewhere would drop the checks
// made here.
TJurisdictionChange::TJurisdictionChange(TdtmHoldmark &holdmark, TdtmJurisdictionHistory &periods, QObject *owner)
    : QObject(owner), FHoldmark(holdmark), FPeriods(periods)
{
    qryCfgAgncy_Select = newQuery(this, "qryCfgAgncy_Select", FPeriods.dbJAIL,
                                  QStringLiteral("SELECT Org, Org_Abbrev, UniqueKey FROM CFG.CFGAGNCY ORDER BY Org"));
    qryCfgAgncy_Select->setReadOnly(true);
    dsCfgAgncy = new plat::DataSource(qryCfgAgncy_Select, this);
    dsCfgAgncy->setObjectName(QStringLiteral("dsCfgAgncy"));

    // A period edited in the grid is written in the same transaction as the
    // booking row it may be copied to: both on the booking's connection.
    plat::Dataset &list = *FPeriods.qryJurisdictionHistory_Select;
    list.setConnection(FHoldmark.dbJAIL);
    // Runs for each insert into the list, including the append of InsertRecord. The AbortError
    // stops the insert without an error message, and InsertRecord answers false for it.
    list.beforeInsert = [](plat::Dataset &) {
        if (plat::Prompt::current().message(plat::MessageKind::Confirmation,
                                            QStringLiteral("Normally you should use the New Jurisdiction dialog (above)\r\nto insert "
                                                           "new records.  Continue with Grid Insert?"),
                                            {plat::Button::Ok, plat::Button::Cancel}, plat::Button::Cancel)
            != plat::Button::Ok)
            throw plat::AbortError();
    };
    // Ties the new row to the booking in hand. MNINo is filled from the booking's VORNID, and
    // UNIQUEKEY is the key by which DeleteRecord later finds the row.
    list.onNewRecord = [this](plat::Dataset &period) {
        const plat::Dataset &booking = Booking();
        period.fieldByName(QStringLiteral("BookNo")).setValue(booking.fieldByName(QStringLiteral("BOOKNO")).value());
        period.fieldByName(QStringLiteral("MNINo")).setValue(booking.fieldByName(QStringLiteral("VORNID")).value());
        period.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(GetUniqueID());
    };
    list.beforePost = [this](plat::Dataset &period) { PeriodBeforePost(period); };
    // Another row, or the list read again, ends the editing.
    list.afterScroll = [this](plat::Dataset &period) {
        // A row with an edit under way keeps the mode on. Calls that change nothing are ignored by
        // SetGridEditing, so plain scrolling sends no signals.
        if (!period.isEditing()) SetGridEditing(false);
    };
}

// The one way to the booking row for code that cannot do without it: a missing, closed or empty
// table throws instead of giving a row without data. The actions catch this and show it, while
// Open and DateRefusal pass it on to their caller.
plat::Dataset &TJurisdictionChange::Booking() const
{
    if (!FHoldmark.xsJailTableInUse || !FHoldmark.xsJailTableInUse->isActive() || FHoldmark.xsJailTableInUse->isEmpty())
        throw plat::DbError(QStringLiteral("No booking is in hand."));
    return *FHoldmark.xsJailTableInUse;
}

// Call this again whenever another booking is taken up. Save compares with the code read here, and
// PeriodBeforePost looks agency names up in the query opened here.
void TJurisdictionChange::Open()
{
    // The right is the signed-in user's; without a user or an access module it is none.
    FHoldmark.xsEditJurisdictionHistoryAccess =
        dtmAccess && !FHoldmark.xsHMUserName.trimmed().isEmpty()
            ? dtmAccess->GetAccessLevel(FHoldmark.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"),
                                        QStringLiteral("EditJurRecords"))
            : QStringLiteral("XX");
    qryCfgAgncy_Select->close();
    qryCfgAgncy_Select->open();
    OldJurisdictionCode = Booking().fieldByName(QStringLiteral("JURISDICTIONCODE")).asString();
    FPeriods.OpenPeriods(FHoldmark.xsHMNO);
}

// The released-inmate right counts only for a released booking. With the other two rights at "FA",
// a booking not yet released can be changed whatever that third right says, but view mode rules
// out any change.
bool TJurisdictionChange::FullAccess() const
{
    const auto full = [](const QString &level) { return level == u"FA"; };
    return !FHoldmark.xbViewMode && full(FHoldmark.xsEditJurisdictionHistoryAccess) && full(FHoldmark.xsHMAccessLevel)
           && (!FHoldmark.xbIsRelease || full(FHoldmark.xsEditReleasedInmate));
}

QString TJurisdictionChange::FullAccessWhy() const
{
    if (FullAccess()) return {};
    if (FHoldmark.xbViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (FHoldmark.xsEditJurisdictionHistoryAccess != u"FA" || FHoldmark.xsHMAccessLevel != u"FA")
        return QStringLiteral("Changing the jurisdiction takes the EditJurRecords and HOLDMARK RUN rights at full access (FA).");
    // Reached only when the view mode and both general rights have passed, which leaves the
    // released-inmate right as the sole reason. A condition added to FullAccess needs its own text
    // here, or this one would be shown for it.
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

bool TJurisdictionChange::HasPeriods() const
{
    const plat::Dataset &list = *FPeriods.qryJurisdictionHistory_Select;
    return list.isActive() && !list.isEmpty();
}

// Tests the table itself rather than calling Booking(), so that having no booking answers false
// instead of throwing.
bool TJurisdictionChange::OtherCounty() const
{
    const plat::Dataset *booking = FHoldmark.xsJailTableInUse;
    return booking && booking->isActive() && !booking->isEmpty() && booking->fieldByName(QStringLiteral("OTHERCOUNTY")).asBoolean();
}

// An empty answer means the dates are accepted. Both limits are inclusive and compare days without
// times: for a stay from 10 to 20 March, a start on the 10th and an end on the 20th pass, while a
// start on the 9th or an end on the 21st is refused. A limit whose date is not set is not checked.
QString TJurisdictionChange::DateRefusal(const QDate &Start, const QDate &End) const
{
    const plat::Dataset &booking = Booking();
    const QDateTime bookDate = booking.fieldByName(QStringLiteral("BOOKDATE")).asDateTime();
    const QDateTime relDate = booking.fieldByName(QStringLiteral("RELDATE")).asDateTime();
    const bool early = bookDate.isValid() && Start.isValid() && Start < bookDate.date();
    // Without an end date, the start itself must not lie after the release.
    const QDate last = End.isValid() ? End : Start;
    const bool late = relDate.isValid() && last.isValid() && last > relDate.date();
    if (!early && !late) return {};
    // Without a release date only the lower limit can have failed, so the other text names the
    // booking date alone.
    if (relDate.isValid())
        return QStringLiteral("The effective dates must be between the booking date of ") + jurisdictionDate(bookDate)
               + QStringLiteral(" and the release date of ") + jurisdictionDate(relDate) + QStringLiteral(".");
    return QStringLiteral("The effective date must be same or later than the booking date of ") + jurisdictionDate(bookDate)
           + QStringLiteral(".");
}

// Call it only from inside a catch block: it takes the message from the exception being handled.
// The log entry is written before the warning is shown.
void TJurisdictionChange::ShowError(const QString &handler)
{
    const QString message = plat::Uncaught::messageOf(std::current_exception());
    WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : ") + kChangeProcedure + handler, 0, kChangeProcedure + handler);
    plat::Prompt::current().warning(
        plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ") + kChangeProcedure + handler));
}

TJurisdictionChange::TResult TJurisdictionChange::Save(const QString &OrgAbbrev, const QString &Org, const QDateTime &Effective,
                                                       const QString &Comments)
{
    // Declared outside the try so that the handlers can reach the row. It stays null when
    // Booking() itself throws.
    plat::Dataset *booking = nullptr;
    try {
        booking = &Booking();
        // Case does not count: choosing "abc" while "ABC" is stored writes nothing and adds no
        // period.
        if (OrgAbbrev.compare(OldJurisdictionCode, Qt::CaseInsensitive) == 0) return TResult::Unchanged;
        const QString refusal = DateRefusal(Effective.date());
        if (!refusal.isEmpty()) {
            plat::Prompt::current().information(refusal);
            return TResult::Refused;
        }
        const QString bookNo = booking->fieldByName(QStringLiteral("BOOKNO")).asString();
        {
            // The inner block limits the transaction's life: an exception leaves it before the
            // commit, so booking, periods and log entry are stored together or not at all.
            plat::Transaction transaction(*FHoldmark.dbJAIL);
            if (!booking->isEditing()) booking->edit();
            booking->fieldByName(QStringLiteral("JURISDICTIONCODE")).setValue(OrgAbbrev);
            booking->fieldByName(QStringLiteral("JURISDICTION")).setValue(Org);
            booking->fieldByName(QStringLiteral("OTHERCOUNTY")).setValue(true);
            booking->post();
            // The earlier periods are closed before the new one is inserted, so that the closing
            // cannot touch the new row.
            FPeriods.ClosePeriods(bookNo, Effective, FHoldmark.dbJAIL);
            FPeriods.InsertPeriod(bookNo, booking->fieldByName(QStringLiteral("VORNID")).asString(), Effective, OrgAbbrev, Org,
                                  Comments, FHoldmark.dbJAIL);
            FHoldmark.WriteHoldmarkTransLogInTransaction(bookNo, OrgAbbrev, Org, QStringLiteral("Save (Change Jurisdiction)"), kHistoryTable, etUpdate);
            transaction.commit();
        }
        // Set only after the commit. Done earlier, a failed save would make the next try with the
        // same code look unchanged.
        OldJurisdictionCode = OrgAbbrev;
        FPeriods.OpenPeriods(FHoldmark.xsHMNO);
        return TResult::Saved;
    } catch (const plat::AbortError &) {
        // An abort is a deliberate stop, so the pending edit is dropped without a message.
        if (booking && booking->isEditing()) booking->cancel();
        return TResult::Failed;
    } catch (...) {
        hmsupport::restoreStoredRow(booking);
        ShowError(QStringLiteral("btnSaveClick"));
        return TResult::Failed;
    }
}

// Drops a pending edit of the booking and logs the cancel. No transaction is opened here, hence
// the plain log call rather than the InTransaction one used by the saving methods.
void TJurisdictionChange::Cancel()
{
    try {
        plat::Dataset &booking = Booking();
        if (booking.isEditing()) booking.cancel();
        FHoldmark.WriteHoldmarkTransLog(booking.fieldByName(QStringLiteral("BOOKNO")).asString(),
                                        booking.fieldByName(QStringLiteral("VORNID")).asString(),
                                        booking.fieldByName(QStringLiteral("JURISDICTION")).asString(),
                                        QStringLiteral("Cancel (Change Jurisdiction)"), kHistoryTable, etCancel);
    } catch (const plat::AbortError &) {
    } catch (...) {
        ShowError(QStringLiteral("btnCancelClick"));
    }
}

// Deletes the list's current period after a question and answers false when there is none, when
// the user declines or after an error. Deleting the last period also clears the booking's
// jurisdiction; while others remain, the booking's own columns stay as they are.
bool TJurisdictionChange::DeleteRecord()
{
    plat::Dataset &list = *FPeriods.qryJurisdictionHistory_Select;
    plat::Dataset *booking = nullptr;
    try {
        if (!HasPeriods()) return false;
        booking = &Booking();
        // Counted before the delete, since it chooses the question and later decides whether the
        // booking is cleared.
        const bool only = list.recordCount() == 1;
        plat::Prompt &prompt = plat::Prompt::current();
        if (only) {
            if (!prompt.confirm(QStringLiteral("You are about to delete the last Jurisdiction record for this \r\nInmate. If you "
                                               "continue, the system will automatically clear the \r\nJurisdiction and Terminate "
                                               "billing. Do you want to continue?"),
                                plat::Button::No))
                return false;
        } else if (prompt.message(plat::MessageKind::Confirmation,
                                  QStringLiteral("You are about to delete an existing Jurisdiction Billing record.  \r\nContinue "
                                                 "with Delete?"),
                                  {plat::Button::Yes, plat::Button::Cancel}, plat::Button::Cancel)
                   != plat::Button::Yes) {
            return false;
        }
        // Taken before the delete for the log entry, while the list still stands on the row.
        const QString code = list.fieldByName(QStringLiteral("JurisdictionCode")).asString();
        const QString name = list.fieldByName(QStringLiteral("Jurisdiction")).asString();
        {
            plat::Transaction transaction(*FHoldmark.dbJAIL);
            // Deleted by key on the booking's connection, so that it falls under the same
            // transaction as the change to the booking. The list itself shows the change only
            // after OpenPeriods below.
            FHoldmark.dbJAIL->exec(QStringLiteral("DELETE FROM JURISDICTIONHISTORY WHERE UNIQUEKEY = :K"),
                                   {{QStringLiteral("K"), list.fieldByName(QStringLiteral("UNIQUEKEY")).value()}});
            if (only) {
                // No period left: the booking is billed to nobody, as the question says.
                if (!booking->isEditing()) booking->edit();
                booking->fieldByName(QStringLiteral("JURISDICTION")).setValue(QString());
                booking->fieldByName(QStringLiteral("JURISDICTIONCODE")).setValue(QString());
                booking->fieldByName(QStringLiteral("OTHERCOUNTY")).setValue(false);
                booking->post();
            }
            FHoldmark.WriteHoldmarkTransLogInTransaction(code, name, QString(), QStringLiteral("Delete Jurisdiction Record"), kHistoryTable, etDelete);
            transaction.commit();
        }
        if (only) OldJurisdictionCode.clear();
        FPeriods.OpenPeriods(FHoldmark.xsHMNO);
        return true;
    } catch (const plat::AbortError &) {
        return false;
    } catch (...) {
        hmsupport::restoreStoredRow(booking);
        ShowError(QStringLiteral("btnDeleteClick"));
        return false;
    }
}

// Clears the three jurisdiction columns of the booking and ends the billing in one transaction, so
// that neither is stored without the other. It asks no question itself; a caller that wants one
// has to ask first.
bool TJurisdictionChange::ClearJurisdiction()
{
    plat::Dataset *booking = nullptr;
    try {
        booking = &Booking();
        const QString bookNo = booking->fieldByName(QStringLiteral("BOOKNO")).asString();
        {
            plat::Transaction transaction(*FHoldmark.dbJAIL);
            if (!booking->isEditing()) booking->edit();
            booking->fieldByName(QStringLiteral("OTHERCOUNTY")).setValue(false);
            booking->fieldByName(QStringLiteral("JURISDICTIONCODE")).setValue(QString());
            booking->fieldByName(QStringLiteral("JURISDICTION")).setValue(QString());
            booking->post();
            CloseBillingRecord(bookNo, FHoldmark.dbJAIL);
            FHoldmark.WriteHoldmarkTransLogInTransaction(bookNo, booking->fieldByName(QStringLiteral("VORNID")).asString(), QString(),
                                            QStringLiteral("Clear Jurisdiction and Terminate Billing"), QStringLiteral("HOLDMARK"),
                                            etUpdate);
            transaction.commit();
        }
        // Left at the old code, Save would take choosing that same jurisdiction again for no
        // change and write nothing.
        OldJurisdictionCode.clear();
        FPeriods.OpenPeriods(FHoldmark.xsHMNO);
        return true;
    } catch (const plat::AbortError &) {
        return false;
    } catch (...) {
        hmsupport::restoreStoredRow(booking);
        ShowError(QStringLiteral("actClearJurisdictionExecute"));
        return false;
    }
}

void TJurisdictionChange::SetGridEditing(bool on)
{
    // The signal goes out on a real change only, so listeners may rely on each one meaning a
    // switch.
    if (on == FGridEditing) return;
    FGridEditing = on;
    emit GridEditingChanged(on);
}

// Only switches the grid to editing; the row itself is not put into edit state here. False when a
// right or a period is missing or the mode is already on.
bool TJurisdictionChange::EditRecord()
{
    try {
        if (!FullAccess() || !HasPeriods() || FGridEditing) return false;
        const plat::Dataset &period = *FPeriods.qryJurisdictionHistory_Select;
        // Logged before the switch, so that an error while logging leaves the grid closed to
        // edits.
        FHoldmark.WriteHoldmarkTransLog(period.fieldByName(QStringLiteral("JurisdictionCode")).asString(),
                                        period.fieldByName(QStringLiteral("Jurisdiction")).asString(), QString(),
                                        QStringLiteral("Edit Jurisdiction Record"), kHistoryTable, etUpdate);
        SetGridEditing(true);
        return true;
    } catch (const plat::AbortError &) {
        return false;
    } catch (...) {
        ShowError(QStringLiteral("actEditRecordExecute"));
        return false;
    }
}

// Adds a row to the grid, which must already be in editing mode. The append runs the hooks of the
// constructor: first the question, then the filling of the key columns.
bool TJurisdictionChange::InsertRecord()
{
    plat::Dataset &periods = *FPeriods.qryJurisdictionHistory_Select;
    try {
        if (!FullAccess() || !FGridEditing || !periods.isActive()) return false;
        // A pending edit is written the grid's way first, never posted behind it.
        if (periods.isEditing() && !SaveChanges()) return false;
        // SaveChanges switches the mode off when it succeeds, so it has to be switched on again
        // for the new row.
        if (!FGridEditing) SetGridEditing(true);
        periods.append();
        return true;
    } catch (const plat::AbortError &) {
        return false;
    } catch (...) {
        ShowError(QStringLiteral("grdJurisdictionHistoryInsert"));
        return false;
    }
}

// Runs inside each post of the list. The dates are checked before the user is asked, and the
// values are rewritten only after the Yes, so a Cancel leaves the row as typed.
void TJurisdictionChange::PeriodBeforePost(plat::Dataset &period)
{
    // Tells SaveChanges which abort it caught: true for refused dates, false for a Cancel at the
    // question. It is reset here so that an earlier refusal does not count for this post.
    FRefused = false;
    const QString refusal = DateRefusal(period.fieldByName(QStringLiteral("StartDate")).asDateTime().date(),
                                        period.fieldByName(QStringLiteral("EndDate")).asDateTime().date());
    if (!refusal.isEmpty()) {
        FRefused = true;
        plat::Prompt::current().information(refusal);
        throw plat::AbortError();
    }
    if (plat::Prompt::current().message(plat::MessageKind::Confirmation,
                                        QStringLiteral("You are about to make a change to an existing\r\n Jurisdiction Billing "
                                                       "record.  Continue with change?"),
                                        {plat::Button::Yes, plat::Button::Cancel}, plat::Button::Cancel)
        != plat::Button::Yes)
        throw plat::AbortError();
    // Dates and times are stored apart: the day at midnight, the time on the time-only day.
    for (const char *name : {"StartDate", "EndDate"}) {
        plat::Field &f = period.fieldByName(QLatin1String(name));
        // 5 March 14:30 in a date column becomes 5 March at midnight. An unset date is left alone,
        // which keeps a period without an end open.
        if (f.asDateTime().isValid()) f.setValue(TdtmJurisdictionHistory::DayOf(f.asDateTime()));
    }
    for (const char *name : {"StartTime", "EndTime"}) {
        plat::Field &f = period.fieldByName(QLatin1String(name));
        if (f.asDateTime().isValid()) f.setValue(TdtmJurisdictionHistory::TimeOf(f.asDateTime()));
    }
    const QString code = period.fieldByName(QStringLiteral("JurisdictionCode")).asString().trimmed();
    // The name is derived from the code at each post, so a name typed by hand does not last. An
    // empty code stores null.
    period.fieldByName(QStringLiteral("Jurisdiction"))
        .setValue(code.isEmpty() ? QVariant() : qryCfgAgncy_Select->lookup(QStringLiteral("Org_Abbrev"), {code}, QStringLiteral("Org")));
}

// A period with neither end date nor end time counts as current without a look at its start.
// Otherwise Now has to lie between start and end, both included: with an end of 5 March 12:00 the
// period is current at 12:00 and no longer at 12:01.
bool TJurisdictionChange::IsCurrent(const QVariant &StartDate, const QVariant &StartTime, const QVariant &EndDate,
                                    const QVariant &EndTime, const QDateTime &Now)
{
    // A value that cannot be read as a date and time counts as missing too, not just a null.
    const auto missing = [](const QVariant &v) { return v.isNull() || !v.isValid() || !v.toDateTime().isValid(); };
    if (missing(EndDate) && missing(EndTime)) return true;
    const QDateTime start = TdtmJurisdictionHistory::Combined(StartDate, StartTime);
    const QDateTime end = TdtmJurisdictionHistory::Combined(EndDate, EndTime);
    // If either moment cannot be put together, the period is not current, and SaveChanges leaves
    // the booking untouched.
    return start.isValid() && end.isValid() && start <= Now && Now <= end;
}

// True means that no edit is pending any more, also when there was none or when refused dates
// dropped it; InsertRecord relies on this before it appends. False means the user cancelled the
// question or an error was shown.
bool TJurisdictionChange::SaveChanges()
{
    plat::Dataset &period = *FPeriods.qryJurisdictionHistory_Select;
    if (!period.isActive() || !period.isEditing()) {
        SetGridEditing(false);
        return true;
    }
    plat::Dataset *booking = nullptr;
    // Tells the error handler whether the list has already taken the row as stored.
    bool posted = false;
    try {
        booking = &Booking();
        const auto text = [&period](const char *name) { return period.fieldByName(QLatin1String(name)).asString(); };
        bool current = false;
        {
            plat::Transaction transaction(*FHoldmark.dbJAIL);
            // Triggers PeriodBeforePost, whose AbortError leaves this block before the commit.
            period.post();
            posted = true;
            // Asked after the post, when the hook has split dates from times and filled in the
            // name, so the booking gets the values as stored.
            current = IsCurrent(period.value(QStringLiteral("StartDate")), period.value(QStringLiteral("StartTime")),
                                period.value(QStringLiteral("EndDate")), period.value(QStringLiteral("EndTime")),
                                plat::Clock::current().now());
            // Only the period in force now is copied to the booking; correcting a past one leaves
            // the booking's jurisdiction alone.
            if (current) {
                if (!booking->isEditing()) booking->edit();
                booking->fieldByName(QStringLiteral("JURISDICTIONCODE")).setValue(text("JurisdictionCode"));
                booking->fieldByName(QStringLiteral("JURISDICTION")).setValue(text("Jurisdiction"));
                booking->fieldByName(QStringLiteral("OTHERCOUNTY")).setValue(true);
                booking->post();
            }
            FHoldmark.WriteHoldmarkTransLogInTransaction(text("MNINo"), text("JurisdictionCode"), text("Jurisdiction"),
                                            QStringLiteral("Update Jurisdiction Record"), kHistoryTable, etUpdate);
            transaction.commit();
        }
        // The list has not been read again, so it still stands on the posted row.
        if (current) OldJurisdictionCode = text("JurisdictionCode");
        SetGridEditing(false);
        return true;
    } catch (const plat::AbortError &) {
        // Dates outside the stay drop the edit; a Cancel keeps it for more work.
        if (!FRefused) return false;
        FRefused = false;
        period.cancel();
        return true;
    } catch (...) {
        ShowError(QStringLiteral("btnSaveChangesClick"));
        hmsupport::restoreStoredRow(booking);
        // Rolled back after the period was posted: the list shows what is stored.
        if (posted) {
            // The first error has already been shown, so a failure of this reading is passed over
            // and the answer stays false.
            try {
                FPeriods.OpenPeriods(FHoldmark.xsHMNO);
            } catch (...) {
            }
        }
        return false;
    }
}
