/*
 * Decides what may be done with one medical screening record and carries out the saving, logging
 * and printing. State() combines the rights fixed at construction with the dataset's present
 * state, the static Enabled functions judge that snapshot, and the Why functions word the reason
 * for a refusal. Save checks the masked texts, then writes the log row and posts the record in one
 * transaction; Print goes through Save first when an edit is open. The dataset is shared with the
 * host, so its state is read anew at each step and not kept here.
 */
#include "custody/screening/MedicalScreeningRules.h"

#include "booking/TransactionLogInterface.h"
#include "booking/UserInformationInterface.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "reports/inmatedetails/dmHMInmateDetailsMedScreening.h"

#include <QRegularExpression>

// Written to each log row as its event table; the notes below go into the row's sNOTE2.
const QString TMedicalScreeningRecord::kEventTable = QStringLiteral("HMMedi");
const QString TMedicalScreeningRecord::kPrintNote = QStringLiteral("Inmate Reports, Medical Screening");
const QString TMedicalScreeningRecord::kSaveSoFarNote = QStringLiteral("Save So Far Medical Screening");
const QString TMedicalScreeningRecord::kSaveAndExitNote = QStringLiteral("Save And Exit Medical Screening");
const QString TMedicalScreeningRecord::kEditNote = QStringLiteral("Edit Medical Screening");
const QString TMedicalScreeningRecord::kEditCommentsNote = QStringLiteral("Edit Medical Screening (Comments Tab)");
const QString TMedicalScreeningRecord::kEditGeneralNote = QStringLiteral("Edit Medical Screening (General Tab)");

// The pointers are borrowed: nothing here deletes them, so they must outlive this object. The
// three flags are copies and stay as given for its whole life.
TMedicalScreeningRecord::TMedicalScreeningRecord(bool HasMedicalAccess, plat::Dataset *MedicalData, ITransLogData *TransactionLogData,
                                                 IUserInformation *UserInfo, bool IsReleased, bool ViewMode, const QString &FacilityId)
    : FHasMedicalAccess(HasMedicalAccess), FMedicalData(MedicalData), FTransactionLogData(TransactionLogData), FUserInfo(UserInfo),
      FIsReleased(IsReleased), FViewMode(ViewMode), FFacilityId(FacilityId)
{
}

// ---------------------------------------------------------------- enabling

bool TMedicalScreeningRecord::EditEnabled(const TMedicalScreeningState &s)
{
    // Browsing is required, not merely "not editing", so a closed dataset disables the command as
    // well.
    return s.HasMedicalAccess && !s.IsReleased && !s.ViewMode && s.Browsing;
}

// Asks only for an open edit on a booking that is not released. Medical access and view mode are
// tested where an edit is begun, not here.
bool TMedicalScreeningRecord::SaveEnabled(const TMedicalScreeningState &s) { return s.Editing && !s.IsReleased; }

bool TMedicalScreeningRecord::PrintEnabled(const TMedicalScreeningState &s) { return s.HasMedicalAccess; }

bool TMedicalScreeningRecord::SpellCheckEnabled(const TMedicalScreeningState &s)
{
    return s.HasMedicalAccess && s.ActivePage == mpMedicalComments && s.Editing;
}

// More than one reason can hold, and the first in this order is told: without access on a released
// booking, the officer reads about the right and not about the release.
QString TMedicalScreeningRecord::EditWhy(const TMedicalScreeningState &s)
{
    if (EditEnabled(s)) return {};
    if (!s.HasMedicalAccess) return QStringLiteral("Changing medical screenings takes the ADD_SCREENING right at full access (FA).");
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.IsReleased) return QStringLiteral("The inmate is released: the screening is kept as it is.");
    return QStringLiteral("The screening is being edited already.");
}

// Release is tested before the lock, because a released record can be refused even while it is
// being edited. Past that test the only cause left is that no edit is open, so LockedWhy always
// has a text to give.
QString TMedicalScreeningRecord::SaveWhy(const TMedicalScreeningState &s)
{
    if (SaveEnabled(s)) return {};
    if (s.IsReleased) return QStringLiteral("The inmate is released: the screening is kept as it is.");
    return LockedWhy(s);
}

// Tests in the order in which the officer can act: open the edit, have the right, go to the
// comments page. With an edit open and no access, EditWhy answers with the missing right.
QString TMedicalScreeningRecord::SpellCheckWhy(const TMedicalScreeningState &s)
{
    if (SpellCheckEnabled(s)) return {};
    if (!s.Editing) return LockedWhy(s);
    if (!s.HasMedicalAccess) return EditWhy(s);
    return QStringLiteral("Spell checking works on the comments page.");
}

// An empty EditWhy means that editing is possible but not begun. A browsed record with access,
// neither released nor in view mode, therefore gets the hint to click the edit button.
QString TMedicalScreeningRecord::LockedWhy(const TMedicalScreeningState &s)
{
    if (s.Editing) return {};
    const QString why = EditWhy(s);
    return why.isEmpty() ? QStringLiteral("Click \"Edit Medical Record\" first.") : why;
}

bool TMedicalScreeningRecord::ConfidentialPagesShown(const TMedicalScreeningState &s) { return s.HasMedicalAccess; }

TMedicalScreeningState TMedicalScreeningRecord::State(int ActivePage) const
{
    TMedicalScreeningState s;
    s.HasMedicalAccess = FHasMedicalAccess;
    s.IsReleased = FIsReleased;
    s.ViewMode = FViewMode;
    // No dataset counts as an inactive one, so Browsing and Editing are both false and neither
    // Edit nor Save is offered. An insert sets Editing and Inserting together.
    const plat::Dataset::State state = FMedicalData ? FMedicalData->state() : plat::Dataset::State::Inactive;
    s.Browsing = state == plat::Dataset::State::Browse;
    s.Editing = state == plat::Dataset::State::Edit || state == plat::Dataset::State::Insert;
    s.Inserting = state == plat::Dataset::State::Insert;
    s.ActivePage = ActivePage;
    return s;
}

// ---------------------------------------------------------------- the log

QStringList TMedicalScreeningRecord::EditNotes(int ActivePage)
{
    // The general and comments pages add a note of their own in front of the common one; the two
    // pages between them give the common note alone.
    if (ActivePage == mpMedicalComments) return {kEditCommentsNote, kEditNote};
    if (ActivePage == mpGeneralInfo) return {kEditGeneralNote, kEditNote};
    return {kEditNote};
}

// Returns an empty text when the dataset is closed or lacks the column, so a log row can still be
// built with that key left blank.
QString TMedicalScreeningRecord::Text(const char *Field) const
{
    if (!FMedicalData || !FMedicalData->isActive()) return {};
    const plat::Field *f = FMedicalData->findField(QLatin1String(Field));
    return f ? f->value().toString() : QString();
}

// Only builds the row from the values the record holds now; writing it is left to the caller,
// inside a transaction or at once. Without user information the user fields keep their defaults.
TqvTransEvent TMedicalScreeningRecord::MedicalEvent(const QString &Note, TqvTransEventType Event) const
{
    TqvTransEvent e;
    e.sKEY1 = Text("BOOKNO");
    e.sKEY2 = Text("VORNID");
    e.sKEY3 = Text("MEDICALNO");
    e.sEVENT_TABLE = kEventTable;
    if (FUserInfo) {
        const TUserInformation user = FUserInfo->GetCurrentUser();
        e.sUSER_ID = user.UserName;
        e.sUSER_KEY = user.UserId;
    }
    if (FTransactionLogData) e.sNOTE1 = FTransactionLogData->GetLogModuleName();
    e.sNOTE2 = Note;
    e.qvEVENT = Event;
    return e;
}

// For steps with no post to tie the row to. A missing log is an error here, so the step cannot
// pass unlogged in silence.
void TMedicalScreeningRecord::LogMedicalEvent(const QString &Note, TqvTransEventType Event) const
{
    plat::Dataset *log = FTransactionLogData ? FTransactionLogData->GetLogTable() : nullptr;
    if (!log) throw plat::DbError(QStringLiteral("The transaction log is not available."));
    WriteTransLogDirect(*log, MedicalEvent(Note, Event));
}

// ---------------------------------------------------------------- masked texts

bool TMedicalScreeningRecord::PhoneFits(const QString &Text)
{
    // Anchored at both ends, so the whole text has to match: "(555) 123-4567" and "(555) 123-4567
    // x89" fit, while "555-123-4567" and an extension of five digits do not. The pattern is static
    // and built once.
    static const QRegularExpression phone(QStringLiteral("^\\([0-9]{3}\\) [0-9]{3}-[0-9]{4}( x[0-9]{1,4})?$"));
    return phone.match(Text).hasMatch();
}

bool TMedicalScreeningRecord::ZipFits(const QString &Text)
{
    // "12345" and "12345-6789" fit; "12345-" and "123456" do not.
    static const QRegularExpression zip(QStringLiteral("^[0-9]{5}(-[0-9]{4})?$"));
    return zip.match(Text).hasMatch();
}

const QList<QPair<QString, QString>> &TMedicalScreeningRecord::PhoneColumns()
{
    // Each pair is the database column and the name shown in the message. MaskError walks this
    // list, so a column added here is checked on both Save and PostOnClose.
    static const QList<QPair<QString, QString>> columns{{QStringLiteral("KINPHONENO"), QStringLiteral("Next of Kin Telephone No")},
                                                        {QStringLiteral("EMERGCONTPHONE"), QStringLiteral("Emergency Contact Telephone No")}};
    return columns;
}

const QList<QPair<QString, QString>> &TMedicalScreeningRecord::ZipColumns()
{
    static const QList<QPair<QString, QString>> columns{{QStringLiteral("KINZIPCODE"), QStringLiteral("Next of Kin Zip Code")},
                                                        {QStringLiteral("EMERGENCYCONTZIPCODE"), QStringLiteral("Emergency Contact Zip Code")}};
    return columns;
}

QString TMedicalScreeningRecord::MaskError() const
{
    if (!FMedicalData || !FMedicalData->isActive()) return {};
    // A column the dataset lacks counts as empty and therefore fits. Surrounding blanks are
    // ignored for the check only; the stored value keeps them.
    auto value = [this](const QString &column) {
        const plat::Field *f = FMedicalData->findField(column);
        return f ? f->value().toString().trimmed() : QString();
    };
    for (const auto &[column, name] : PhoneColumns()) {
        const QString v = value(column);
        // Both markers are filled by one arg call, so a "%1" typed into the field is shown as
        // typed and not replaced in its turn.
        if (!v.isEmpty() && !PhoneFits(v))
            return QStringLiteral("%1 \"%2\" is not a telephone number: enter (999) 999-9999, optionally followed by \" x\" and one to "
                                  "four digits.")
                .arg(name, v);
    }
    for (const auto &[column, name] : ZipColumns()) {
        const QString v = value(column);
        if (!v.isEmpty() && !ZipFits(v))
            return QStringLiteral("%1 \"%2\" is not a zip code: enter five digits, optionally followed by \"-\" and four digits.").arg(name, v);
    }
    return {};
}

// ---------------------------------------------------------------- steps

void TMedicalScreeningRecord::Edit()
{
    // Begins the edit without logging it; the rows named by EditNotes are for the caller to write.
    if (!FMedicalData) throw plat::DbError(QStringLiteral("No medical screening record is open."));
    if (!FMedicalData->isEditing()) FMedicalData->edit();
}

// False also when no edit is open, so the caller cannot take false to mean that a message was
// shown.
bool TMedicalScreeningRecord::Save(const QString &Note)
{
    if (!FMedicalData || !FMedicalData->isEditing()) return false;
    const QString refused = MaskError();
    if (!refused.isEmpty()) {
        plat::Prompt::current().warning(refused);
        return false;
    }
    // The log and the connection are both found before the transaction starts, so a missing one
    // throws while nothing has been written.
    plat::Dataset *log = FTransactionLogData ? FTransactionLogData->GetLogTable() : nullptr;
    if (!log) throw plat::DbError(QStringLiteral("The transaction log is not available."));
    if (!FMedicalData->connection()) throw plat::DbError(QStringLiteral("The medical screening record has no connection."));
    // The row describes the record as it is saved; it is written first, so a
    // post the database refuses takes it back with the transaction.
    const TqvTransEvent event = MedicalEvent(Note, etUpdate);
    // If the log write or the post throws, commit is not reached and the transaction ends
    // uncommitted as it leaves scope. Keep both writes between these two points, or a log row
    // could stand for a save that did not happen.
    plat::Transaction transaction(*FMedicalData->connection());
    WriteTransLogInTransaction(*log, event);
    FMedicalData->post();
    transaction.commit();
    return true;
}

// True means that the window may close, which includes the case of nothing to post. The masks are
// checked as in Save, since this post does not go through it.
bool TMedicalScreeningRecord::PostOnClose()
{
    if (!FMedicalData || !FMedicalData->isEditing()) return true;
    const QString refused = MaskError();
    if (!refused.isEmpty()) {
        plat::Prompt::current().warning(refused);
        return false;
    }
    FMedicalData->post();
    return true;
}

void TMedicalScreeningRecord::ScreenerChosen(const QString &Name, const QString &PerNo)
{
    if (!FMedicalData || !FMedicalData->isActive()) return;
    plat::Field &number = FMedicalData->fieldByName(QStringLiteral("MEDICALHISTBYNO"));
    // A blank name gives a null whatever PerNo holds, so a number never stays behind without its
    // screener.
    const QVariant wanted = Name.trimmed().isEmpty() ? QVariant() : QVariant(PerNo);
    // Compares first, so closing the drop-down on the same screener does not open an edit. With
    // "1042" stored, choosing that person again returns below; a blank name finds a stored value
    // where null is wanted and goes on to clear it.
    const bool same = wanted.isNull() ? number.value().isNull() : number.value().toString() == PerNo;
    if (same) return;
    if (!FMedicalData->isEditing()) FMedicalData->edit();
    number.setValue(wanted);
}

bool TMedicalScreeningRecord::Print()
{
    // The report checks no right itself: the confidential record prints only with the medical access.
    if (!FHasMedicalAccess) throw plat::DbError(QStringLiteral("No Access To Confidential Information"));
    if (!FMedicalData || !FMedicalData->isActive() || FMedicalData->isEmpty())
        throw plat::DbError(QStringLiteral("No medical screening record is open."));
    plat::BusyCursor busy;
    // The report gets only the record's keys, not this dataset, so an open edit has to be saved
    // before it can appear in print. A refusal by the officer or by Save's mask check ends the
    // print here.
    if (FMedicalData->isEditing()) {
        if (!plat::Prompt::current().confirm(
                QStringLiteral("Unsaved changes made to Medical Screening will be saved when you print. Are you sure you want to continue?")))
            return false;
        if (!Save(kSaveSoFarNote)) return false;
    }
    // Read after the save, so these are the keys of the row as posted.
    const QString medicalNo = Text("MEDICALNO"), bookNo = Text("BOOKNO");
    QString user;
    if (FUserInfo) user = FUserInfo->GetCurrentUser().UserName;
    // Stays false unless the report itself says that it printed, and then no print row is logged.
    bool printed = false;
    WithReportModule(dtmHMInmateDetailsMedScreening, [&](TdtmHMInmateDetailsMedScreening &report) {
        report.xsHMUserName = user;
        report.xsFacilityID = FFacilityId;
        printed = report.MedScreenPrint(FIsReleased, false, medicalNo, bookNo, FFacilityId);
    });
    if (printed) LogMedicalEvent(kPrintNote, etPrint);
    return printed;
}
