/*
 * Decides which changes to a booking's special requirements are allowed and carries them out in
 * the database. The rules work on a snapshot of rights and booking state, so the command and the
 * text explaining why it is disabled come from the same facts. Each change runs the same way: the
 * loaded rules are checked, the officer answers a dialog or question, and a transaction opens in
 * which the rights are read afresh before the row and its log entry are written. After the commit
 * the list is read again with the active or inactive choice last used, which the object remembers
 * between calls.
 */
#include "recordview/specials/SpecialRequirements.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"

#include <QSqlQuery>

namespace {

// Only the exact level "FA" counts as a right; an empty or any other level is a refusal.
bool fullSpecialRight(const QString &level) { return level == QLatin1String("FA"); }

// This name goes to the transaction log only. The SQL below names HMSpecialRequirements itself, so
// changing this constant does not change which table is written.
const QString kSpecialTable = QStringLiteral("HMSpecReq");
const QString kSpecialRightGone = QStringLiteral("Your rights to change special requirements have changed. Nothing was saved.");

// An empty day is bound as a null that still has the date-time type, so the column is cleared and
// that side of the requirement stays open. A valid day is stored at midnight.
QVariant dateOrNull(const QDate &Day) { return Day.isValid() ? QVariant(QDateTime(Day, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>()); }

// Midnight of the platform clock's day, so that it compares evenly with the JustTheDate values in
// the duplicate query.
QDateTime today() { return QDateTime(plat::Clock::current().today(), QTime(0, 0)); }

// A null column becomes an invalid QDate, which the rest of the code reads as "no date on this
// side". Any time of day in the column is dropped.
QDate dateOf(const plat::Dataset &Row, const char *Field)
{
    const plat::Field &f = Row.fieldByName(QLatin1String(Field));
    return f.isNull() ? QDate() : f.asDateTime().date();
}

} // namespace

bool TSpecialRequirementRules::AddRecord() const { return fullSpecialRight(In.Add) && fullSpecialRight(In.Module) && !In.Released && !In.ViewMode; }

// Editing has no right of its own: it needs what adding needs, plus a row in the list.
bool TSpecialRequirementRules::EditRecord() const { return AddRecord() && In.HasRow; }

// Deleting asks for its own right and not the one for adding, so an officer may hold either
// without the other.
bool TSpecialRequirementRules::DeleteRecord() const
{
    return fullSpecialRight(In.Delete) && fullSpecialRight(In.Module) && !In.Released && !In.ViewMode && In.HasRow;
}

namespace {

// Why a change of the booking's requirements is refused before its own right is asked.
QString specialChangeWhy(const TSpecialRequirementRulesInput &In)
{
    // The order decides which reason is shown when several apply: a released booking open in view
    // mode is reported as view only.
    if (In.ViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (In.Released) return QStringLiteral("The inmate is released already.");
    if (!fullSpecialRight(In.Module)) return QStringLiteral("Your login may not change bookings.");
    return {};
}

} // namespace

QString TSpecialRequirementRules::AddRecordWhy() const
{
    if (AddRecord()) return {};
    const QString why = specialChangeWhy(In);
    // With view mode, release and the module right ruled out, the add right is the only condition
    // of AddRecord left to have failed.
    return why.isEmpty() ? QStringLiteral("Your access level does not allow adding or changing special requirements.") : why;
}

QString TSpecialRequirementRules::EditRecordWhy() const
{
    if (EditRecord()) return {};
    // If adding is allowed, the missing row is all that can block an edit; otherwise the reason is
    // the same as for adding.
    return AddRecord() ? QStringLiteral("The list has no record.") : AddRecordWhy();
}

QString TSpecialRequirementRules::DeleteRecordWhy() const
{
    if (DeleteRecord()) return {};
    const QString why = specialChangeWhy(In);
    if (!why.isEmpty()) return why;
    if (!fullSpecialRight(In.Delete)) return QStringLiteral("Your access level does not allow deleting special requirements.");
    // Reached only when the shared conditions and the delete right hold, which leaves the empty
    // list as the cause.
    return QStringLiteral("The list has no record.");
}

// Both the record and its module are kept by reference, so the record must outlive this object.
TSpecialRequirements::TSpecialRequirements(const TInmateRecord &Record) : m_record(Record), m_module(Record.Module()) {}

// Starts from Rules() and replaces only the three access levels. Release, view mode and the
// presence of a row remain as the module holds them in memory.
TSpecialRequirementRules TSpecialRequirements::RulesAsGranted() const
{
    TSpecialRequirementRules rules = Rules();
    rules.In.Module = m_record.AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("RUN"));
    rules.In.Add = m_record.AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("ADD_SPEC_REQ"));
    rules.In.Delete = m_record.AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("DEL_SPEC_REQ"));
    return rules;
}

// Takes the rule as a member pointer so that one method serves all three writes. On true the
// transaction has already been rolled back and the message shown, so the caller must simply return
// and write nothing more.
bool TSpecialRequirements::RightGone(plat::Transaction &Transaction, bool (TSpecialRequirementRules::*Rule)() const) const
{
    if ((RulesAsGranted().*Rule)()) return false;
    Transaction.rollback();
    plat::Prompt::current().warning(kSpecialRightGone);
    return true;
}

TSpecialRequirementRules TSpecialRequirements::Rules() const
{
    TSpecialRequirementRulesInput in;
    in.Module = m_module.xsHMAccessLevel;
    in.Add = m_module.xsAddSpecialRequirementsAccess;
    in.Delete = m_module.xsDeleteSpecialRequirementsAccess;
    // A record that is not current is treated like a released one, which blocks adding, editing
    // and deleting alike.
    in.Released = m_module.xbIsRelease || !m_record.IsCurrent();
    in.ViewMode = m_module.xbViewMode;
    const plat::Dataset &list = *m_module.qrySpecialRequirements;
    // The list may not have been opened yet, so its being active is tested before its being empty.
    in.HasRow = list.isActive() && !list.isEmpty();
    return TSpecialRequirementRules{in};
}

void TSpecialRequirements::RefreshSpecialRequirements(int ActiveIndex)
{
    // Remembered so that the refresh after a write reopens the same list the officer was looking
    // at.
    m_activeIndex = ActiveIndex;
    ReopenAllWithParam({m_module.qrySpecialRequirements}, QStringLiteral("BookNo;ActiveIndex"), QVariantList{m_module.xsHMNO, ActiveIndex});
}

// The key that links requirement rows to the booking (FK_HMUniqueKey). It is not the booking
// number, which the log entries use.
QString TSpecialRequirements::BookingKey() const { return m_record.Value(QStringLiteral("UNIQUEKEY")).toString(); }

// Moves an end before the start up to the start: start May 10 with end May 3 gives May 10. An
// empty end stays empty, and without a start the end is left alone.
QDate TSpecialRequirements::EndNotBeforeStart(const QDate &Start, const QDate &End)
{
    return End.isValid() && Start.isValid() && End < Start ? Start : End;
}

// Looks for another row of the same requirement in force today. A missing start or end is replaced
// by today and so passes its test. On May 10, a row from May 1 without an end counts, one ending
// May 10 still counts, and one ending May 9 does not. The dates of the row being saved play no
// part.
bool TSpecialRequirements::DuplicateActive(const QString &Requirement, const QString &RowKey) const
{
    QSqlQuery q = m_module.dbJAIL->exec(
        QStringLiteral("SELECT UniqueKey FROM HMSpecialRequirements WHERE FK_HMUniqueKey = :Booking AND FK_SRUniqueKey = :Requirement "
                       "AND UniqueKey <> :RowKey AND COALESCE(JustTheDate(StartDate), :Today) <= :Today "
                       "AND COALESCE(JustTheDate(EndDate), :Today) >= :Today"),
        {{QStringLiteral("Booking"), BookingKey()},
         {QStringLiteral("Requirement"), Requirement},
         // A new row has no key yet: every other row counts (a null would match none).
         {QStringLiteral("RowKey"), RowKey.isNull() ? QStringLiteral("") : RowKey},
         {QStringLiteral("Today"), today()}});
    return q.next();
}

// The query runs last, only once a requirement and a start date are present. The dialog calls this
// to tell the officer early, and Add and Edit call it again inside their transactions, where the
// answer decides whether the row is written.
QString TSpecialRequirements::CloseQueryRefusal(const TSpecialRequirementValues &Values, const QString &RowKey) const
{
    if (Values.Requirement.isEmpty()) return QStringLiteral("A requirement must be selected to save the record.");
    if (!Values.StartDate.isValid()) return QStringLiteral("A start date must be selected to save the record.");
    if (DuplicateActive(Values.Requirement, RowKey))
        return QStringLiteral("Duplicate active requirements are not allowed.  Please select another requirement.");
    return {};
}

bool TSpecialRequirements::Add()
{
    const TSpecialRequirementRules rules = Rules();
    // The dialog is a callback set from outside. While it is unset nothing can be added, and
    // calling an empty std::function would throw.
    if (!rules.AddRecord() || !EditSpecialRequirement) return false;
    const std::optional<TSpecialRequirementValues> values = EditSpecialRequirement({}, QString(), true, true);
    if (!values) return false;
    // The key is made before the insert because the duplicate check, the row, the log entry and
    // the final locate all use it. No stored row carries it yet, so the check leaves nothing out.
    const QString key = GetUniqueID();
    const QString perNo = GetLoginPERNO(m_module.xsHMUserName);
    const QDateTime now = plat::Clock::current().now();
    {
        plat::Transaction transaction(*m_module.dbJAIL);
        // The right is asked again inside the write.
        if (RightGone(transaction, &TSpecialRequirementRules::AddRecord)) return false;
        // Another workstation may have added the same requirement meanwhile.
        const QString refusal = CloseQueryRefusal(*values, key);
        if (!refusal.isEmpty()) {
            transaction.rollback();
            plat::Prompt::current().information(refusal);
            return false;
        }
        // AddedBy and LastModifiedBy share one bound value, as do the two times, so a new row
        // starts with equal added and modified stamps.
        m_module.dbJAIL->exec(QStringLiteral("INSERT INTO HMSpecialRequirements (FK_HMUniqueKey, FK_SRUniqueKey, StartDate, EndDate, Comments, "
                                             "AddedByPerno, AddedOn, LastModifiedBy, LastModifiedOn, UniqueKey) VALUES (:Booking, "
                                             ":Requirement, :Start, :End, :Comments, :PerNo, :Now, :PerNo, :Now, :K)"),
                              {{QStringLiteral("Booking"), BookingKey()},
                               {QStringLiteral("Requirement"), values->Requirement},
                               {QStringLiteral("Start"), dateOrNull(values->StartDate)},
                               {QStringLiteral("End"), dateOrNull(EndNotBeforeStart(values->StartDate, values->EndDate))},
                               {QStringLiteral("Comments"), values->Comments.left(600)},
                               {QStringLiteral("PerNo"), perNo},
                               {QStringLiteral("Now"), now},
                               {QStringLiteral("K"), key}});
        m_module.WriteHoldmarkTransLogInTransaction(m_record.Value(QStringLiteral("BOOKNO")).toString(),
                                                    m_record.Value(QStringLiteral("VORNID")).toString(), key,
                                                    QStringLiteral("Add Special Req Record"), kSpecialTable, etAdd);
        // The commit comes after the log entry, so the row and its log become permanent together.
        transaction.commit();
    }
    // The refresh waits until the block has ended the transaction, then the cursor is put on the
    // new row by its key.
    RefreshSpecialRequirements(m_activeIndex);
    m_module.qrySpecialRequirements->locate(QStringLiteral("UniqueKey"), key);
    return true;
}

bool TSpecialRequirements::Edit(bool ActiveList)
{
    const TSpecialRequirementRules rules = Rules();
    if (!rules.EditRecord() || !EditSpecialRequirement) return false;
    const plat::Dataset &row = *m_module.qrySpecialRequirements;
    // The key is taken before the dialog opens, and the update, the log and the locate go by it
    // rather than by whatever row the list stands on later.
    const QString key = row.fieldByName(QStringLiteral("UniqueKey")).asString();
    TSpecialRequirementValues current;
    current.Requirement = row.fieldByName(QStringLiteral("FK_SRUniqueKey")).asString();
    current.StartDate = dateOf(row, "StartDate");
    current.EndDate = dateOf(row, "EndDate");
    current.Comments = row.fieldByName(QStringLiteral("Comments")).asString();
    const std::optional<TSpecialRequirementValues> values = EditSpecialRequirement(current, key, false, ActiveList);
    if (!values) return false;
    // The requirement never changes; the dates only in the active list.
    TSpecialRequirementValues saved = current;
    // Starting from the current values means that an edit in the inactive list writes the old
    // dates back, whatever the dialog returns. The requirement is not in the UPDATE at all.
    saved.Comments = values->Comments.left(600);
    if (ActiveList) {
        saved.StartDate = values->StartDate;
        saved.EndDate = EndNotBeforeStart(values->StartDate, values->EndDate);
    }
    {
        plat::Transaction transaction(*m_module.dbJAIL);
        // The add rule is asked here because it carries the right that editing needs; the row
        // itself was checked by EditRecord before the dialog.
        if (RightGone(transaction, &TSpecialRequirementRules::AddRecord)) return false;
        // In the inactive list only the comment changes, so neither a missing start date nor an
        // active duplicate may block it.
        if (ActiveList) {
            const QString refusal = CloseQueryRefusal(saved, key);
            if (!refusal.isEmpty()) {
                transaction.rollback();
                plat::Prompt::current().information(refusal);
                return false;
            }
        }
        m_module.dbJAIL->exec(QStringLiteral("UPDATE HMSpecialRequirements SET StartDate = :Start, EndDate = :End, Comments = :Comments, "
                                             "LastModifiedBy = :PerNo, LastModifiedOn = :Now WHERE UniqueKey = :K"),
                              {{QStringLiteral("Start"), dateOrNull(saved.StartDate)},
                               {QStringLiteral("End"), dateOrNull(saved.EndDate)},
                               {QStringLiteral("Comments"), saved.Comments},
                               {QStringLiteral("PerNo"), GetLoginPERNO(m_module.xsHMUserName)},
                               {QStringLiteral("Now"), plat::Clock::current().now()},
                               {QStringLiteral("K"), key}});
        m_module.WriteHoldmarkTransLogInTransaction(m_record.Value(QStringLiteral("BOOKNO")).toString(),
                                                    m_record.Value(QStringLiteral("VORNID")).toString(), key,
                                                    QStringLiteral("Update Special Req Record"), kSpecialTable, etUpdate);
        transaction.commit();
    }
    RefreshSpecialRequirements(m_activeIndex);
    m_module.qrySpecialRequirements->locate(QStringLiteral("UniqueKey"), key);
    return true;
}

bool TSpecialRequirements::Delete()
{
    if (!Rules().DeleteRecord()) return false;
    if (!plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to delete the selected record?"))) return false;
    // Read before the delete, since the log entry still needs the key once the row is gone.
    const QString key = m_module.qrySpecialRequirements->fieldByName(QStringLiteral("UniqueKey")).asString();
    {
        plat::Transaction transaction(*m_module.dbJAIL);
        if (RightGone(transaction, &TSpecialRequirementRules::DeleteRecord)) return false;
        m_module.dbJAIL->exec(QStringLiteral("DELETE FROM HMSpecialRequirements WHERE UniqueKey = :K"), {{QStringLiteral("K"), key}});
        m_module.WriteHoldmarkTransLogInTransaction(m_record.Value(QStringLiteral("BOOKNO")).toString(),
                                                    m_record.Value(QStringLiteral("VORNID")).toString(), key,
                                                    QStringLiteral("Delete Special Req Record"), kSpecialTable, etDelete);
        transaction.commit();
    }
    RefreshSpecialRequirements(m_activeIndex);
    return true;
}
