/*
 * Decides which actions a property record allows, explains a refusal, and carries out changes to
 * the record and its items. The decisions depend only on a TPropertyFrameState, which ModuleState
 * fills from the shared module, so a check and its explanation judge the same facts. The record is
 * the current row of the module's qryProperty; its actual location is copied into the module by
 * TakeActualLocation, and FillPropertyGroup and ChangeLocation rely on that copy. Moving a record
 * with items and deleting items run in a transaction that includes their log entries, and the item
 * list is read again after the commit.
 */
#include "custody/property/PropertyRecordRules.h"

#include "booking/HoldmarkSupport.h"
#include "booking/HoldmarkTransLog.h"
#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/seam/Prompt.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace {

// Compares exactly: any other level, an empty one included, counts as not granted.
bool granted(const QString &level) { return level == u"FA"; }

// Names the table for the record locks as well as for the log entries about items.
const QString kItems = QStringLiteral("HMPITEMS");

} // namespace

// Locks the item rows of one property record for as long as the object lives. The connection and
// the condition are kept as members so that the destructor unlocks exactly what was locked here,
// on the same connection.
TGroupItemsLock::TGroupItemsLock(TdtmHoldmark &Holdmark, const QString &GroupNumber)
    : FConnection(Holdmark.qryPropItems->connection() ? Holdmark.qryPropItems->connection() : Holdmark.dbJAIL),
      FWhere{{QStringLiteral("BOOKNO"), Holdmark.xsHMNO}, {QStringLiteral("PROPERTYNO"), GroupNumber}}
{
    // If this throws, the object was never completed and its destructor does not run, so no
    // unlocking is tried.
    LockRecordsWhere(*FConnection, kItems, FWhere);
}

TGroupItemsLock::~TGroupItemsLock()
{
    // An exception leaving a destructor ends the program, and this one also runs while an error
    // from ChangeLocation is on its way to the caller. A failed unlock is therefore dropped.
    try {
        UnlockRecordsWhere(*FConnection, kItems, FWhere);
    } catch (...) {
    }
}

const QString TPropertyRecordRules::kChangeLocationQuestion =
    QStringLiteral("If you change the actual location, the related Items will lose their actual containers and you will need to "
                   "reassign them.\r\n\r\nAre you sure you want to change the Location?");

TPropertyRecordRules::TPropertyRecordRules(TdtmHoldmark &Holdmark, QObject *owner) : QObject(owner), FHoldmark(Holdmark) {}

// ---------------------------------------------------------------- enabling

bool TPropertyRecordRules::EditEnabled(const TPropertyFrameState &s)
{
    // View mode outweighs every right.
    if (s.ViewMode) return false;
    const bool rights = granted(s.AddProperty) && granted(s.HMAccessLevel);
    // A released booking takes one right more. With FA for adding property and for the booking but
    // nothing for released inmates, the record can be edited before the release and no longer
    // after it.
    return s.IsRelease ? rights && granted(s.EditReleasedInmate) : rights;
}

// Asks for the same two values as MissingValues. The officer's number is not needed here, though
// AddItemsEnabled does ask for it.
bool TPropertyRecordRules::SaveAndExitEnabled(const TPropertyFrameState &s)
{
    return s.Editing && s.LocationFilled && s.OfficerNameFilled;
}

// The conditions of ItemsEditable plus a filled location and receiving officer. The right to edit
// released inmates makes no difference here: a released booking takes no items.
bool TPropertyRecordRules::AddItemsEnabled(const TPropertyFrameState &s)
{
    return !s.GroupReleased && granted(s.AddProperty) && granted(s.HMAccessLevel) && !s.IsRelease && !s.ViewMode && s.LocationFilled &&
           s.OfficerNameFilled && s.OfficerNoFilled;
}

// Names the first obstacle in a fixed order, the ones the user cannot remove by typing coming
// first. Once those are ruled out, only a missing location or officer can be left, so the list in
// the last sentence is never empty. With both missing it reads "Enter the location and the
// receiving officer of the property record to add items."
QString TPropertyRecordRules::AddItemsWhy(const TPropertyFrameState &s)
{
    if (AddItemsEnabled(s)) return {};
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.IsRelease) return QStringLiteral("The booking is released: its property takes no new items.");
    if (s.GroupReleased) return QStringLiteral("The property record has been released: it takes no new items.");
    if (!granted(s.AddProperty) || !granted(s.HMAccessLevel)) return QStringLiteral("Your login may not add property.");
    QStringList missing;
    if (!s.LocationFilled) missing << QStringLiteral("the location");
    // A missing name and a missing number give one entry, since choosing the officer fills both.
    if (!s.OfficerNameFilled || !s.OfficerNoFilled) missing << QStringLiteral("the receiving officer");
    return QStringLiteral("Enter %1 of the property record to add items.").arg(missing.join(QStringLiteral(" and ")));
}

// Unlike AddItemsEnabled it does not look at the location or the officer, so existing items stay
// editable while those are blank.
bool TPropertyRecordRules::ItemsEditable(const TPropertyFrameState &s)
{
    return !s.GroupReleased && granted(s.AddProperty) && granted(s.HMAccessLevel) && !s.IsRelease && !s.ViewMode;
}

// Takes the delete right in place of the add right, and at least one item. A change to these
// conditions needs a matching sentence in DeleteItemsWhy.
bool TPropertyRecordRules::DeleteItemsEnabled(const TPropertyFrameState &s)
{
    return !s.GroupReleased && granted(s.DeleteProperty) && granted(s.HMAccessLevel) && s.HasItems && !s.IsRelease && !s.ViewMode;
}

QString TPropertyRecordRules::EditWhy(const TPropertyFrameState &s)
{
    if (EditEnabled(s)) return {};
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (!granted(s.AddProperty) || !granted(s.HMAccessLevel)) return QStringLiteral("Your login may not change property.");
    // View mode and the two general rights are ruled out above, so the extra right for a released
    // booking is the only reason left.
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

QString TPropertyRecordRules::SaveSoFarWhy(const TPropertyFrameState &s)
{
    if (SaveSoFarEnabled(s)) return {};
    const QString why = EditWhy(s);
    // An empty answer from EditWhy means that editing is allowed, so the user only has to start
    // it.
    return why.isEmpty() ? QStringLiteral("Click \"Edit Record\" first.") : why;
}

QString TPropertyRecordRules::SaveAndExitWhy(const TPropertyFrameState &s)
{
    if (SaveAndExitEnabled(s)) return {};
    // Outside editing, missing values are not the point; the user first needs to know why the
    // record is not being edited.
    if (!s.Editing) return SaveSoFarWhy(s);
    QStringList missing;
    if (!s.LocationFilled) missing << QStringLiteral("the location");
    if (!s.OfficerNameFilled) missing << QStringLiteral("the receiving officer");
    return QStringLiteral("Enter %1 of the property record first.").arg(missing.join(QStringLiteral(" and ")));
}

QString TPropertyRecordRules::DeleteItemsWhy(const TPropertyFrameState &s)
{
    if (DeleteItemsEnabled(s)) return {};
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.IsRelease) return QStringLiteral("The booking is released: its property is kept as it is.");
    if (s.GroupReleased) return QStringLiteral("The property record has been released: its items are kept.");
    if (!granted(s.DeleteProperty) || !granted(s.HMAccessLevel)) return QStringLiteral("Deleting items takes the DELETE_PROPERTY right at full access (FA).");
    // With every other condition of DeleteItemsEnabled ruled out, an empty item list is what
    // remains.
    return QStringLiteral("The property record has no items.");
}

QString TPropertyRecordRules::ViewItemWhy(const TPropertyFrameState &s)
{
    if (ViewItemEnabled(s)) return {};
    return s.HasItems ? QStringLiteral("Choose one item to view.") : QStringLiteral("The property record has no items.");
}

QString TPropertyRecordRules::SpellCheckWhy(const TPropertyFrameState &s)
{
    if (SpellCheckEnabled(s)) return {};
    if (!s.Editing) return SaveSoFarWhy(s);
    return QStringLiteral("Spell checking works on the comments page.");
}

QString TPropertyRecordRules::CancelCaption(const TPropertyFrameState &s)
{
    return s.Editing ? QStringLiteral("&Cancel") : QStringLiteral("&Close");
}

// Takes a snapshot: the result does not follow the module, so it has to be asked for again after a
// change to the record, the items or the rights.
TPropertyFrameState TPropertyRecordRules::ModuleState() const
{
    const TdtmHoldmark &m = FHoldmark;
    TPropertyFrameState s;
    s.ViewMode = m.xbViewMode;
    s.IsRelease = m.xbIsRelease;
    s.HMAccessLevel = m.xsHMAccessLevel;
    s.AddProperty = m.xsAddProperty;
    s.DeleteProperty = m.xsDeleteProperty;
    s.EditReleasedInmate = m.xsEditReleasedInmate;
    s.GroupReleased = GroupReleased();
    s.Editing = m.qryProperty->isEditing();
    // A closed item query counts as having no items.
    s.HasItems = m.qryPropItems->isActive() && !m.qryPropItems->isEmpty();
    s.LocationFilled = !textOf(*m.qryProperty, "LOCATION").isEmpty();
    s.OfficerNameFilled = !textOf(*m.qryProperty, "RECOFFNAME").isEmpty();
    s.OfficerNoFilled = !textOf(*m.qryProperty, "RECOFFNO").isEmpty();
    s.ReleaseProperty = m.xsReleaseProperty;
    const plat::Dataset &p = *m.qryProperty;
    // The return counts as filled only when date, time and officer name are all there. The fields
    // are read only if the query is open and has a row.
    s.ReturnFilled = p.isActive() && !p.isEmpty() && !p.fieldByName(QStringLiteral("RETDATE")).isNull() &&
                     !p.fieldByName(QStringLiteral("RETTIME")).isNull() && !textOf(p, "RETOFFNAME").isEmpty();
    return s;
}

// ---------------------------------------------------------------- the record

QString TPropertyRecordRules::GroupNumber() const { return textOf(*FHoldmark.qryProperty, "PROPERTYNO"); }

// With no open record the answer is no, so callers need not test for a row first.
bool TPropertyRecordRules::GroupReleased() const
{
    const plat::Dataset &p = *FHoldmark.qryProperty;
    return p.isActive() && !p.isEmpty() && p.fieldByName(QStringLiteral("PROPRELEASE")).asBoolean();
}

// The booking's own number, as the record window shows it.
static QString bookingNumber(const TdtmHoldmark &m)
{
    // Prefers the number in the booking row and falls back to the module's own when there is no
    // row or its number is blank. It serves the log entries only; the SQL conditions in this code
    // use xsHMNO directly.
    const plat::Dataset *row = m.xsJailTableInUse.data();
    const QString shown = row ? textOf(*row, "BOOKNO") : QString();
    return shown.isEmpty() ? m.xsHMNO : shown;
}

void TPropertyRecordRules::InitializeGroup()
{
    plat::Dataset &p = *FHoldmark.qryProperty;
    // Only a record being added gets the default location; an existing one keeps what it has, even
    // if that is blank.
    if (p.state() == plat::Dataset::State::Insert) {
        QSqlQuery q = FHoldmark.dbJAIL->exec(
            QStringLiteral("SELECT LOCKEY, LOCATION, LOCATIONCODE FROM CFGPROPL WHERE DefaultLocation = :DefaultLocation ORDER BY LOCKEY"),
            {{QStringLiteral("DefaultLocation"), true}});
        // Ordered by key, the lowest one wins if several locations are marked as default. Without
        // a default, or with a key of 0, the fields stay as they are and the user has to choose.
        if (q.next() && q.value(0).toLongLong() > 0) {
            p.fieldByName(QStringLiteral("LOCKEY")).setValue(q.value(0));
            p.fieldByName(QStringLiteral("LOCATION")).setValue(q.value(1));
            p.fieldByName(QStringLiteral("LOCATIONCODE")).setValue(q.value(2));
        }
    }
    // Needed for existing records too, as the module would otherwise keep the location of the
    // record shown before.
    TakeActualLocation();
}

// Looks the key up by the location code and does not take LOCKEY from the row. The key is 0 when
// the code is blank or the configuration module is not there.
void TPropertyRecordRules::TakeActualLocation()
{
    TdtmHoldmark &m = FHoldmark;
    const QString code = textOf(*m.qryProperty, "LOCATIONCODE");
    m.xiActualLocationKey = code.isEmpty() || !dtmJAILCFG ? 0 : dtmJAILCFG->GetCurrentPropertyLocation_Key(code);
    m.xsActualLocDesc = textOf(*m.qryProperty, "LOCATION");
    m.xsActualLocCode = code;
}

TPropertyGroup TPropertyRecordRules::FillPropertyGroup(bool withInmateName) const
{
    const TdtmHoldmark &m = FHoldmark;
    const plat::Dataset &p = *m.qryProperty;
    TPropertyGroup g;
    g.GroupNumber = textOf(p, "PROPERTYNO");
    g.BookingNumber = textOf(p, "BOOKNO");
    g.MniNumber = textOf(p, "VORNID");
    // Comes from the last TakeActualLocation, while code and description are read from the row.
    // After a change of the row that method must run first, or the id and the texts may name
    // different locations.
    g.LocationId = m.xiActualLocationKey;
    g.LocationCode = textOf(p, "LOCATIONCODE");
    g.LocationDescription = textOf(p, "LOCATION");
    // Without a booking row the name stays empty even when it was asked for.
    if (withInmateName && m.xsJailTableInUse) {
        const plat::Dataset &b = *m.xsJailTableInUse;
        g.InmateName = FormatPersonName(textOf(b, "FNAME"), textOf(b, "MNAME"), textOf(b, "LNAME"), QString());
    }
    return g;
}

QStringList TPropertyRecordRules::MissingValues() const
{
    const plat::Dataset &p = *FHoldmark.qryProperty;
    QStringList missing;
    // A record that is not being edited reports nothing missing, so an incomplete stored record
    // can still be looked at and left.
    if (!p.isEditing()) return missing;
    if (textOf(p, "LOCATION").isEmpty()) missing << QStringLiteral("You must enter a Location to Save or Exit this window.");
    if (textOf(p, "RECOFFNAME").isEmpty()) missing << QStringLiteral("You must enter a Receiving Officer to Save or Exit this window.");
    return missing;
}

// Only collects what is needed to decide about leaving the window; it asks nothing and saves
// nothing.
TLeaveFacts TPropertyRecordRules::LeaveFacts() const
{
    TLeaveFacts facts;
    facts.Changed = HasPendingChanges({FHoldmark.qryProperty});
    facts.Missing = MissingValues();
    facts.CanSave = SaveSoFarEnabled(ModuleState());
    return facts;
}

// True means that nothing is left to save, whether the record was posted or was not being edited
// at all. False means that the user was told about a missing value and the record is still in
// edit. An error while posting reaches the caller as an exception.
bool TPropertyRecordRules::SaveProperty()
{
    plat::Dataset &p = *FHoldmark.qryProperty;
    if (!p.isEditing()) return true;
    // The first value missing is told; the record stays as typed.
    const QStringList missing = MissingValues();
    if (!missing.isEmpty()) {
        plat::Prompt::current().information(missing.first());
        return false;
    }
    p.post();
    return true;
}

void TPropertyRecordRules::CancelRecord()
{
    TdtmHoldmark &m = FHoldmark;
    if (!m.qryProperty->isEditing()) return;
    const plat::Dataset *row = m.xsJailTableInUse.data();
    // Logged before the cancel, because the property number is read from the row being edited, and
    // for a new record that row is gone afterwards.
    m.WriteHoldmarkTransLog(bookingNumber(m), row ? textOf(*row, "VORNID") : m.xsHMMNINO, GroupNumber(),
                            QStringLiteral("Cancel Property Record"), QStringLiteral("HMIPROP"), etCancel);
    m.qryProperty->cancel();
}

// Starts editing if necessary but does not post, so the choice can still be cancelled with the
// rest of the record.
void TPropertyRecordRules::SetOfficer(bool receiving, const QString &name, const QString &perNo)
{
    plat::Dataset &p = *FHoldmark.qryProperty;
    if (!p.isEditing()) p.edit();
    p.fieldByName(receiving ? QStringLiteral("RECOFFNAME") : QStringLiteral("RETOFFNAME")).setValue(name);
    // Clearing the name clears the number as well; otherwise the number of the previous officer
    // would stay behind without a name.
    p.fieldByName(receiving ? QStringLiteral("RECOFFNO") : QStringLiteral("RETOFFNO")).setValue(name.isEmpty() ? QString() : perNo);
}

// True means that the record was moved, posted and its items lost their containers. False covers
// two cases: the new location was put in the row but not posted, or the user answered No and the
// row is unchanged.
bool TPropertyRecordRules::ChangeLocation(const TPickedLocation &picked)
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &p = *m.qryProperty;
    const QString group = GroupNumber();
    // Held until the method returns or throws, which includes the time the question is on the
    // screen.
    const TGroupItemsLock lock(m, group);
    TakeActualLocation();
    // Counted in the database and not in the loaded list, which may lack items that another
    // workstation has added.
    const bool hasItems = m.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMPITEMS WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                                           {{QStringLiteral("BOOKNO"), m.xsHMNO}, {QStringLiteral("PROPERTYNO"), group}})
                              .toInt() > 0;
    // Fills key, code and description together, an empty pick giving 0 and two blanks. It only
    // edits the row; posting is left to the caller.
    auto take = [&p, &picked] {
        if (!p.isEditing()) p.edit();
        if (picked.IsEmpty()) {
            p.fieldByName(QStringLiteral("LOCKEY")).setValue(0);
            p.fieldByName(QStringLiteral("LOCATIONCODE")).setValue(QString());
            p.fieldByName(QStringLiteral("LOCATION")).setValue(QString());
        } else {
            p.fieldByName(QStringLiteral("LOCKEY")).setValue(picked.Key);
            p.fieldByName(QStringLiteral("LOCATIONCODE")).setValue(picked.Code);
            p.fieldByName(QStringLiteral("LOCATION")).setValue(picked.Description);
        }
    };
    // No item can lose a container here, so nothing is asked. With actual location 3, picking 3
    // ends here, and so does picking 5 for a record without items; picking 5 for a record with
    // items leads to the question.
    if (picked.Key == m.xiActualLocationKey || !hasItems) {
        take();
        TakeActualLocation();
        return false;
    }
    // Answered No, the record keeps its location and nothing is written.
    if (!plat::Prompt::current().confirm(kChangeLocationQuestion)) return false;
    try {
        plat::Transaction transaction(*m.dbJAIL);
        take();
        p.post();
        // The containers the items leave are free again once nothing of the booking is left in them.
        const plat::Session::Rows left = m.dbJAIL->session().fetchAll(
            QStringLiteral("SELECT DISTINCT LOCKEY, CONTAINERID FROM HMPITEMS WHERE BOOKNO = ? AND PROPERTYNO = ? AND CONTAINERID <> 0 "
                           "AND LOCKEY IS NOT NULL"),
            {m.xsHMNO, group});
        m.ClearAsignContainersFromPropItems();
        // Thrown inside the transaction, so the steps already done are undone. It matters only
        // when there are containers to free.
        if (!left.rows.isEmpty() && !dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
        // The list was fetched before the containers were taken off the items, as afterwards
        // nothing would tell which ones to free. DISTINCT gives a row for each container: two
        // items in 14 and one in 15 make two calls.
        for (const QList<QVariant> &row : left.rows)
            dtmJAILCFG->UpdateContainerStatus(row.value(0).toInt(), row.value(1).toInt(), QStringLiteral("AVAILABLE"), m.xsHMNO, m.dbJAIL);
        // Written in the same transaction, so the log tells of a move only if the move was
        // committed. Key 5, description Annex and code A are logged as "5-Annex-A".
        WriteHoldmarkTransLogInTransaction(m, bookingNumber(m), group,
                                             QStringLiteral("%1-%2-%3").arg(textOf(p, "LOCKEY"), textOf(p, "LOCATION"), textOf(p, "LOCATIONCODE")),
                                             QStringLiteral("Property Location Changed"), kItems, etAdd);
        transaction.commit();
    } catch (...) {
        // The transaction has already ended when this runs, but undoing it does not change the row
        // held in memory, which would go on showing the new location.
        hmsupport::restoreStoredRow(&p);
        throw;
    }
    // The loaded items still show their old containers until they are read again.
    ReloadItems();
    TakeActualLocation();
    return true;
}

// Describes the items in the order of the given keys. A key that is not in the loaded list is
// skipped, so the answer can be shorter than the list of keys.
QStringList TPropertyRecordRules::ItemLines(const QStringList &itemKeys) const
{
    plat::Dataset &items = *FHoldmark.qryPropItems;
    QStringList lines;
    if (!items.isActive()) return lines;
    const plat::Dataset::Bookmark at = items.bookmark();
    items.disableControls();
    // Runs on every way out, exceptions included: the user's current row comes back before the
    // controls are switched on again, so the searching below is not seen.
    const auto back = qScopeGuard([&items, at] {
        if (items.bookmarkValid(at)) items.gotoBookmark(at);
        items.enableControls();
    });
    for (const QString &key : itemKeys)
        if (items.locate(QStringLiteral("UNIQUEKEY"), key)) lines << TdmPropertyCommon::GetItemForRelease(items).ItemDescription;
    return lines;
}

// Deletes all the given items or, when one of them fails, none. The inner block ends the
// transaction before the list is reloaded.
void TPropertyRecordRules::DeleteItems(const QStringList &itemKeys)
{
    TdtmHoldmark &m = FHoldmark;
    const QString group = GroupNumber();
    const QString bookNo = bookingNumber(m);
    {
        plat::Transaction transaction(*m.dbJAIL);
        for (const QString &key : itemKeys) {
            // Booking and record are part of the condition, so a key that belongs to another
            // record deletes nothing.
            const plat::ParamList item{{QStringLiteral("UNIQUEKEY"), key}, {QStringLiteral("BOOKNO"), m.xsHMNO}, {QStringLiteral("PROPERTYNO"), group}};
            const QVariant itemNo = m.dbJAIL->scalar(
                QStringLiteral("SELECT PROPITEMNO FROM HMPITEMS WHERE UNIQUEKEY = :UNIQUEKEY AND BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                item);
            // Gone already (another workstation deleted it): nothing to do.
            if (itemNo.isNull()) continue;
            // No image type is given, so every image row of the item goes, not just its property
            // picture.
            m.dbJAIL->exec(QStringLiteral("DELETE FROM HMIMAGES WHERE FK_UNIQUEKEY = :FK_UNIQUEKEY"), {{QStringLiteral("FK_UNIQUEKEY"), key}});
            m.dbJAIL->exec(QStringLiteral("DELETE FROM HMPITEMS WHERE UNIQUEKEY = :UNIQUEKEY AND BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                           item);
            WriteHoldmarkTransLogInTransaction(m, bookNo, group, itemNo.toString(), QStringLiteral("Delete Property Item"), kItems, etDelete);
        }
        transaction.commit();
    }
    ReloadItems();
}

void TPropertyRecordRules::ReloadItems()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &items = *m.qryPropItems;
    items.disableControls();
    // Without the guard, an error while opening would leave the controls switched off.
    const auto release = qScopeGuard([&items] { items.enableControls(); });
    items.close();
    // Set between close and open, so that the query fetches the items of the record now current,
    // not those it was last opened for.
    items.params().set(QStringLiteral("BookNo"), m.xsHMNO);
    items.params().set(QStringLiteral("PropertyNo"), GroupNumber());
    items.open();
}

void TPropertyRecordRules::LogViewItem(const QString &itemNo)
{
    FHoldmark.WriteHoldmarkTransLog(bookingNumber(FHoldmark), GroupNumber(), itemNo, QStringLiteral("View Property Items Record"), kItems,
                                    etView);
}

// The item number is left empty because the entry concerns the whole record.
void TPropertyRecordRules::LogPrint()
{
    FHoldmark.WriteHoldmarkTransLog(bookingNumber(FHoldmark), GroupNumber(), QString(), QStringLiteral("Print Property"),
                                    QStringLiteral("HMIPROP"), etPrint);
}
