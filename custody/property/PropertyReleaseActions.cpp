/*
 * Releases, unreleases and moves the items of one property record, and releases or unreleases the
 * record as a whole. The Enabled and Why functions judge a frame state and word the reason a
 * command is off. The command methods check the module's datasets again, ask the officer, and then
 * write in one transaction on the jail connection. Transactions that release, or that change
 * chosen items, first read the record's release flag from the database, since another desk may
 * have changed it while a dialog was open. The item dataset is reloaded only after the commit.
 */
#include "custody/property/PropertyReleaseActions.h"

#include "booking/HoldmarkSupport.h"
#include "booking/HoldmarkTransLog.h"
#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace {

// The comparison is exact, so an empty or lower-case level grants nothing and a frame state left
// at its defaults enables no release command.
bool releaseGranted(const QString &level) { return level == u"FA"; }

// Table names for the log rows: HMPITEMS when the row is about one item, HMIPROP when it is about
// the whole record.
const QString kReleaseItems = QStringLiteral("HMPITEMS");
const QString kGroups = QStringLiteral("HMIPROP");
const QString kNoRights = QStringLiteral("No rights to change this record.");

// One item row as the commands read it inside their transaction.
struct StoredItem {
    // While this is false the other members hold their defaults and say nothing about the item, so
    // test it first.
    bool found = false;
    QString itemNo;
    bool released = false;
    int lockey = 0;
    // 0 also stands for a NULL column and means the item is in no container; containerStatus
    // passes over it.
    int containerId = 0;
};

// Matches the booking and the property record as well as the key, so a key belonging to another
// record comes back as not found. It reads on the connection of the caller's transaction and
// therefore sees that transaction's own updates: a key listed twice for release is already
// released on the second pass and is skipped.
StoredItem storedItem(plat::Connection &jail, const QString &key, const QString &bookNo, const QString &group)
{
    StoredItem item;
    QSqlQuery q = jail.exec(QStringLiteral("SELECT PROPITEMNO, COALESCE(RELEASE, 0), COALESCE(LOCKEY, 0), COALESCE(CONTAINERID, 0) FROM HMPITEMS "
                                           "WHERE UNIQUEKEY = :UNIQUEKEY AND BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                            {{QStringLiteral("UNIQUEKEY"), key}, {QStringLiteral("BOOKNO"), bookNo}, {QStringLiteral("PROPERTYNO"), group}});
    if (!q.next()) return item;
    item.found = true;
    item.itemNo = q.value(0).toString();
    item.released = q.value(1).toInt() != 0;
    item.lockey = q.value(2).toInt();
    item.containerId = q.value(3).toInt();
    return item;
}

void containerStatus(int lockey, int containerId, const QString &status, const QString &bookNo, plat::Connection *jail)
{
    // Tested before the configuration module, so items without a container can be handled even
    // when that module is not open.
    if (containerId == 0) return;
    // Throwing, rather than passing over the container, keeps the caller from reaching its commit
    // with an item changed and its container left as it was.
    if (!dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
    dtmJAILCFG->UpdateContainerStatus(lockey, containerId, status, bookNo, jail);
}

} // namespace

// The rules object is a QObject and cannot be copied; it is used in place and must outlive this
// one.
TPropertyReleaseActions::TPropertyReleaseActions(TdtmHoldmark &Holdmark, TPropertyRecordRules &Rules, TPropertyReleaseDialogs Dialogs,
                                                 QObject *owner)
    : QObject(owner), FHoldmark(Holdmark), FRules(Rules), FDialogs(std::move(Dialogs))
{
}

// ---------------------------------------------------------------- enabling

bool TPropertyReleaseActions::ReleaseSelectedEnabled(const TPropertyFrameState &s)
{
    // ChosenReleasable comes from DescribeChosen and needs only one fitting row. A mixed selection
    // can therefore enable both release and unrelease, and each command skips the rows that do not
    // suit it.
    return releaseGranted(s.ReleaseProperty) && s.HasItems && s.ChosenReleasable && !s.IsRelease && !s.ViewMode;
}

bool TPropertyReleaseActions::UnreleaseEnabled(const TPropertyFrameState &s)
{
    // Unreleasing puts property back into the record, so it takes the right to add as well as the
    // right to release, and the record itself must not be released.
    return releaseGranted(s.ReleaseProperty) && releaseGranted(s.AddProperty) && s.HasItems && s.ChosenReleased && !s.IsRelease && !s.ViewMode &&
           !s.GroupReleased;
}

bool TPropertyReleaseActions::ReleaseAllEnabled(const TPropertyFrameState &s)
{
    // The conditions shared by the other release commands. The Why functions ask this first and
    // explain only their own extra conditions afterwards.
    return releaseGranted(s.ReleaseProperty) && s.HasItems && !s.IsRelease && !s.ViewMode;
}

bool TPropertyReleaseActions::ReleaseGroupEnabled(const TPropertyFrameState &s)
{
    return ReleaseAllEnabled(s) && s.ReleaseAllTicked && s.ReturnFilled;
}

QString TPropertyReleaseActions::ReleaseAllWhy(const TPropertyFrameState &s)
{
    // The order matters: once viewing, a released booking and a missing right are ruled out, the
    // absence of items is the one condition left, so the last line needs no test. A new condition
    // in ReleaseAllEnabled needs its own answer here.
    if (ReleaseAllEnabled(s)) return {};
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.IsRelease) return QStringLiteral("The booking is released.");
    if (!releaseGranted(s.ReleaseProperty)) return QStringLiteral("Your login may not release property.");
    return QStringLiteral("The property record has no items.");
}

QString TPropertyReleaseActions::ReleaseGroupWhy(const TPropertyFrameState &s)
{
    if (ReleaseGroupEnabled(s)) return {};
    // Past this line the box or the return fields must be lacking, so the list of steps is not
    // empty. With both lacking the text reads: To release the property, tick "Release All Items"
    // and enter the return date, time and returning officer.
    if (!ReleaseAllEnabled(s)) return ReleaseAllWhy(s);
    QStringList steps;
    if (!s.ReleaseAllTicked) steps << QStringLiteral("tick \"Release All Items\"");
    if (!s.ReturnFilled) steps << QStringLiteral("enter the return date, time and returning officer");
    return QStringLiteral("To release the property, %1.").arg(steps.join(QStringLiteral(" and ")));
}

bool TPropertyReleaseActions::SwapContainerEnabled(const TPropertyFrameState &s)
{
    return releaseGranted(s.ReleaseProperty) && releaseGranted(s.AddProperty) && s.HasItems && s.ChosenReleasable && !s.IsRelease && !s.ViewMode;
}

QString TPropertyReleaseActions::ReleaseSelectedWhy(const TPropertyFrameState &s)
{
    if (ReleaseSelectedEnabled(s)) return {};
    // When the shared conditions hold, only the choice of rows can be what disables the command.
    if (!ReleaseAllEnabled(s)) return ReleaseAllWhy(s);
    return QStringLiteral("Choose items that are not released.");
}

QString TPropertyReleaseActions::UnreleaseWhy(const TPropertyFrameState &s)
{
    if (UnreleaseEnabled(s)) return {};
    if (!ReleaseAllEnabled(s)) return ReleaseAllWhy(s);
    if (!releaseGranted(s.AddProperty)) return QStringLiteral("Your login may not add property.");
    // Told before the choice of rows, because choosing other rows would not help in a released
    // record.
    if (s.GroupReleased) return QStringLiteral("The property record has been released: its items are kept.");
    return QStringLiteral("Choose released items.");
}

QString TPropertyReleaseActions::SwapContainerWhy(const TPropertyFrameState &s)
{
    if (SwapContainerEnabled(s)) return {};
    if (!ReleaseAllEnabled(s)) return ReleaseAllWhy(s);
    if (!releaseGranted(s.AddProperty)) return QStringLiteral("Your login may not add property.");
    return QStringLiteral("Choose items that are not released.");
}

void TPropertyReleaseActions::DescribeChosen(const QStringList &itemKeys, TPropertyFrameState &s) const
{
    // Both flags are cleared before the early returns, so an empty choice or a closed dataset does
    // not leave the answer for an earlier selection standing.
    s.ChosenReleasable = s.ChosenReleased = false;
    const plat::Dataset &items = *FHoldmark.qryPropItems;
    if (!items.isActive() || itemKeys.isEmpty()) return;
    // Answers -1 for a column the dataset lacks, where fetching the field directly would leave
    // nothing to test.
    auto index = [&items](const char *name) {
        const plat::Field *f = items.findField(QLatin1String(name));
        return f ? f->index() : -1;
    };
    const int key = index("UNIQUEKEY"), released = index("RELEASE"), kept = index("KEPTBYINMATE"), account = index("InInmateAccount");
    // Without these two columns no row can be matched or judged. The other two are optional:
    // flag() reads a missing column as not set.
    if (key < 0 || released < 0) return;
    auto flag = [&items](int row, int field) { return field >= 0 && items.valueAt(row, field).toInt() != 0; };
    // Rows are read by number instead of with locate, so describing the selection does not move
    // the dataset from its current item.
    for (int row = 0; row < items.rowCountForView(); ++row) {
        if (!itemKeys.contains(items.valueAt(row, key).toString())) continue;
        // Released is tested first, so a released item counts as released even if it is also kept
        // by the inmate. An item with RELEASE 0 and KEPTBYINMATE 1 sets neither flag; one with
        // RELEASE, KEPTBYINMATE and InInmateAccount all 0 sets ChosenReleasable.
        if (flag(row, released)) s.ChosenReleased = true;
        else if (!flag(row, kept) && !flag(row, account)) s.ChosenReleasable = true;
    }
}

// ---------------------------------------------------------------- the items

QList<TItemForRelease> TPropertyReleaseActions::GetSelectedItems(const QStringList &itemKeys, bool forContainerSwap) const
{
    // The list follows the order of the keys, and keys the dataset no longer holds are left out.
    // The search moves the dataset, which stays on the last item found, so a caller that needs the
    // position must restore it.
    plat::Dataset &items = *FHoldmark.qryPropItems;
    QList<TItemForRelease> list;
    if (!items.isActive()) return list;
    items.disableControls();
    // Enables the controls again on every way out, including an exception from the loop; otherwise
    // the grid would stay disconnected from its data.
    const auto release = qScopeGuard([&items] { items.enableControls(); });
    for (const QString &key : itemKeys) {
        if (!items.locate(QStringLiteral("UNIQUEKEY"), key)) continue;
        // The two readers differ in what makes an item unfit for the command. An entry with an
        // ErrorMessage still goes into the list for the dialog, but the item commands skip it when
        // they write.
        TItemForRelease item =
            forContainerSwap ? TdmPropertyCommon::GetItemForContainerSwap(items) : TdmPropertyCommon::GetItemForRelease(items);
        // BookMark carries the item's UNIQUEKEY, not a dataset position, so it stays valid after a
        // reload and can be used directly in the SQL.
        item.BookMark = key;
        list << item;
    }
    return list;
}

QString TPropertyReleaseActions::InmateName() const
{
    const plat::Dataset *row = FHoldmark.xsJailTableInUse.data();
    // With no jail table in use the name the module already holds is taken.
    if (!row) return FHoldmark.xsInmateFullName;
    return FormatPersonName(textOf(*row, "FNAME"), textOf(*row, "MNAME"), textOf(*row, "LNAME"), QString());
}

bool TPropertyReleaseActions::GroupComplete() const
{
    const plat::Dataset &p = *FHoldmark.qryProperty;
    // Who received the property and when must be recorded before it can be given out again; one
    // null among the four makes the record incomplete.
    for (const char *field : {"RECDATE", "RECTIME", "RECOFFNO", "RECOFFNAME"})
        if (p.fieldByName(QLatin1String(field)).isNull()) return false;
    return true;
}

// Called inside the transaction and before its first write. FRules.GroupReleased() has already
// answered earlier, but the officer may have spent minutes in a dialog since then. Throwing leaves
// the caller's transaction without a commit.
void TPropertyReleaseActions::RequireGroupNotReleased()
{
    const QVariant released =
        FHoldmark.dbJAIL->scalar(QStringLiteral("SELECT COALESCE(PROPRELEASE, 0) FROM HMIPROP WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                                 {{QStringLiteral("BOOKNO"), FHoldmark.xsHMNO}, {QStringLiteral("PROPERTYNO"), FRules.GroupNumber()}});
    // COALESCE turns a NULL flag into 0, so a null result here can only mean that the row is gone.
    // A flag of NULL passes, a flag of 1 is refused below.
    if (released.isNull()) throw plat::DbError(QStringLiteral("The property record is no longer there."));
    if (released.toInt() != 0)
        throw plat::DbError(QStringLiteral("Record can't be altered. Property record has been returned totally to the inmate or released to a relative."));
}

void TPropertyReleaseActions::LogItem(const QString &itemNo, const QString &note)
{
    const plat::Dataset *row = FHoldmark.xsJailTableInUse.data();
    // The booking number of the jail row in use is preferred; the module's own number serves when
    // there is no row or its BOOKNO is empty.
    const QString bookNo = row && !textOf(*row, "BOOKNO").isEmpty() ? textOf(*row, "BOOKNO") : FHoldmark.xsHMNO;
    // Written before the caller commits, so the log row belongs to the same transaction as the
    // change it reports.
    WriteHoldmarkTransLogInTransaction(FHoldmark, bookNo, FRules.GroupNumber(), itemNo, note, kReleaseItems, etUpdate);
}

void TPropertyReleaseActions::ReloadItemsAt(const QString &itemKey)
{
    FRules.ReloadItems();
    // An empty key leaves the dataset where the reload put it.
    if (!itemKey.isEmpty()) FHoldmark.qryPropItems->locate(QStringLiteral("UNIQUEKEY"), itemKey);
}

void TPropertyReleaseActions::ReleaseSelectedItems(const QStringList &itemKeys)
{
    // Checks, confirmation and the recipient dialog all come before the transaction, so no
    // transaction stays open while the officer is deciding.
    TdtmHoldmark &m = FHoldmark;
    plat::Prompt &prompt = plat::Prompt::current();
    if (m.xsHMAccessLevel != u"FA" || m.xbIsRelease || m.xbViewMode) {
        prompt.warning(kNoRights);
        return;
    }
    if (!m.qryProperty->isActive() || m.qryProperty->isEmpty()) {
        prompt.warning(QStringLiteral("No records to Release or Unrelease"));
        return;
    }
    if (FRules.GroupReleased()) {
        prompt.warning(QStringLiteral("Record can't be altered. Property record has been returned totally to the inmate or released to a relative."));
        return;
    }
    if (!GroupComplete()) {
        prompt.warning(QStringLiteral("Cannot release or return Property Items from an incomplete record.\r\n\r\n Either Receive Date, "
                                      "Receive Time, Receive Officer Name or \r\nPersonnel No has not been filled in."));
        return;
    }
    if (!prompt.confirm(QStringLiteral("Are you sure you want to release this item record?"))) return;
    const QList<TItemForRelease> list = GetSelectedItems(itemKeys, false);
    const TMniResult recipient = FDialogs.GetPropertyReleaseRecipient(InmateName(), list, &m);
    // An empty name means no recipient was chosen; nothing has been written yet.
    if (recipient.PersonName.isEmpty()) return;

    plat::BusyCursor busy;
    const QString group = FRules.GroupNumber();
    {
        plat::Transaction transaction(*m.dbJAIL);
        RequireGroupNotReleased();
        // Taken once, before the loop, so three items released together share one
        // ReleasedDateTime. GoUnreleasePropertyItems relies on equal times to tell which items
        // went together.
        const QDateTime now = plat::Clock::current().now();
        for (const TItemForRelease &entry : list) {
            // The dialog showed this item as unfit for release; it is passed over without stopping
            // the others.
            if (!entry.ErrorMessage.isEmpty()) continue;
            const StoredItem item = storedItem(*m.dbJAIL, entry.BookMark, m.xsHMNO, group);
            // Gone, or released at another desk meanwhile: nothing to do.
            if (!item.found || item.released) continue;
            // LOCKEY and CONTAINERID are left on the row, which is how a later unrelease knows
            // which container to mark as in use again.
            m.dbJAIL->exec(QStringLiteral("UPDATE HMPITEMS SET RELEASE = 1, RELEASENAME = :RELEASENAME, RELEASETOMNI = :RELEASETOMNI, "
                                          "ReleasedDateTime = :ReleasedDateTime WHERE UNIQUEKEY = :UNIQUEKEY"),
                           {{QStringLiteral("RELEASENAME"), recipient.PersonName.left(72)},
                            {QStringLiteral("RELEASETOMNI"), recipient.MniNumber},
                            {QStringLiteral("ReleasedDateTime"), now},
                            {QStringLiteral("UNIQUEKEY"), entry.BookMark}});
            containerStatus(item.lockey, item.containerId, QStringLiteral("AVAILABLE"), m.xsHMNO, m.dbJAIL);
            LogItem(item.itemNo, QStringLiteral("Release Property Item"));
        }
        // One commit for the whole selection: an exception at the third item also keeps the first
        // two from being released.
        transaction.commit();
    }
    ReloadItemsAt(list.isEmpty() ? QString() : list.last().BookMark);
}

void TPropertyReleaseActions::UnreleaseSelectedItems(const QStringList &itemKeys)
{
    // Needs no recipient, so it works straight from the keys without GetSelectedItems; storedItem
    // decides for each key whether there is anything to undo.
    TdtmHoldmark &m = FHoldmark;
    plat::Prompt &prompt = plat::Prompt::current();
    if (!m.qryProperty->isActive() || m.qryProperty->isEmpty()) {
        prompt.warning(QStringLiteral("No records to Release or Unrelease."));
        return;
    }
    if (FRules.GroupReleased()) {
        prompt.warning(QStringLiteral("Items can't be unreleased. Property group has been returned to the inmate or released to a relative."));
        return;
    }
    if (m.xsHMAccessLevel != u"FA" || m.xbIsRelease || m.xbViewMode) {
        prompt.warning(kNoRights);
        return;
    }
    if (!prompt.confirm(QStringLiteral("Are you sure you want to unrelease these items?"))) return;

    plat::BusyCursor busy;
    const QString group = FRules.GroupNumber();
    {
        plat::Transaction transaction(*m.dbJAIL);
        RequireGroupNotReleased();
        for (const QString &key : itemKeys) {
            const StoredItem item = storedItem(*m.dbJAIL, key, m.xsHMNO, group);
            // An item that is gone or not released gets no update, no container change and no log
            // row.
            if (!item.found || !item.released) continue;
            m.dbJAIL->exec(QStringLiteral("UPDATE HMPITEMS SET RELEASE = 0, RELEASENAME = '', RELEASETOMNI = '', ReleasedDateTime = NULL "
                                          "WHERE UNIQUEKEY = :UNIQUEKEY"),
                           {{QStringLiteral("UNIQUEKEY"), key}});
            // The container is the one the item had when it was released, since releasing does not
            // clear it from the row.
            containerStatus(item.lockey, item.containerId, QStringLiteral("INUSE"), m.xsHMNO, m.dbJAIL);
            LogItem(item.itemNo, QStringLiteral("Unrelease Property Item"));
        }
        transaction.commit();
    }
    ReloadItemsAt(itemKeys.isEmpty() ? QString() : itemKeys.last());
}

// ---------------------------------------------------------------- the whole record

bool TPropertyReleaseActions::ReleaseAllCleared()
{
    // Handles two cases. A released record is unreleased with its items, after a question. A
    // record not yet released has only entered return values to clear, so nothing is asked and no
    // item is touched. False means the officer said no and nothing changed.
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &p = *m.qryProperty;
    const QString group = FRules.GroupNumber();
    if (FRules.GroupReleased()) {
        // Taken before the question and held to the end of this branch, so no other workstation
        // can change the items between the answer and the write. If a row is held elsewhere,
        // EQvDBLockError comes before the question.
        const TGroupItemsLock lock(m, group);
        if (!plat::Prompt::current().confirm(
                QStringLiteral("Are you sure you wish to UNDO the release of this property record and clear all related fields?")))
            return false;
        try {
            GoUnreleasePropertyItems(m.xsHMNO, group);
        } catch (...) {
            // A failed transaction undoes the database but not what the dataset has taken in, so
            // the row is put back before the error goes on.
            hmsupport::restoreStoredRow(FHoldmark.qryProperty);
            throw;
        }
    } else {
        try {
            plat::Transaction transaction(*m.dbJAIL);
            // A record already being edited stays in that edit, and its other typed changes are
            // posted together with the cleared fields.
            if (!p.isEditing()) p.edit();
            p.fieldByName(QStringLiteral("RETTIME")).setValue(QVariant());
            p.fieldByName(QStringLiteral("PROPRELEASE")).setValue(false);
            for (const char *field : {"RETOFFNAME", "RETOFFNO", "RELEASETONAME", "RELEASETOMNINO"})
                p.fieldByName(QLatin1String(field)).setValue(QString());
            p.post();
            transaction.commit();
        } catch (...) {
            hmsupport::restoreStoredRow(FHoldmark.qryProperty);
            throw;
        }
    }
    // GoUnreleasePropertyItems clears the record with SQL, behind the dataset's back; without this
    // the frame would go on showing it as released.
    p.refresh();
    return true;
}

void TPropertyReleaseActions::GoUnreleasePropertyItems(const QString &sBookno, const QString &sPropertyNo)
{
    // The caller holds the item lock and refreshes the record afterwards; this method does
    // neither.
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &p = *m.qryProperty;
    plat::BusyCursor busy;
    plat::Transaction transaction(*m.dbJAIL);
    // Changes typed into the record go with it.
    if (p.isEditing()) p.post();
    const plat::ParamList groupKey{{QStringLiteral("BOOKNO"), sBookno}, {QStringLiteral("PROPERTYNO"), sPropertyNo}};
    // Read after the post, so the recipient compared below is the one the stored row has now.
    QSqlQuery recipient = m.dbJAIL->exec(
        QStringLiteral("SELECT COALESCE(RELEASETONAME, ''), COALESCE(RELEASETOMNINO, '') FROM HMIPROP WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
        groupKey);
    if (!recipient.next()) throw plat::DbError(QStringLiteral("The property record is no longer there."));
    // What the record's release released: its items released to the record's
    // recipient at the release's time, the last time they were released to
    // that recipient (one release stamps all its items with one time).
    const QString released =
        QStringLiteral("BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO AND COALESCE(RELEASE, 0) <> 0 AND COALESCE(RELEASENAME, '') = :NAME "
                       "AND COALESCE(RELEASETOMNI, '') = :MNI AND ReleasedDateTime = (SELECT MAX(ReleasedDateTime) FROM HMPITEMS "
                       "WHERE BOOKNO = :BOOKNO2 AND PROPERTYNO = :PROPERTYNO2 AND COALESCE(RELEASE, 0) <> 0 "
                       "AND COALESCE(RELEASENAME, '') = :NAME2 AND COALESCE(RELEASETOMNI, '') = :MNI2)");
    const QString name = recipient.value(0).toString(), mni = recipient.value(1).toString();
    // The condition names the booking, record and recipient twice, outside and inside the MAX
    // query. Each placeholder has its own name, and both of a pair must get the same value or the
    // times would be compared across different sets of items.
    plat::ParamList releasedParams = groupKey;
    releasedParams.set(QStringLiteral("NAME"), name);
    releasedParams.set(QStringLiteral("MNI"), mni);
    releasedParams.set(QStringLiteral("BOOKNO2"), sBookno);
    releasedParams.set(QStringLiteral("PROPERTYNO2"), sPropertyNo);
    releasedParams.set(QStringLiteral("NAME2"), name);
    releasedParams.set(QStringLiteral("MNI2"), mni);
    QList<std::pair<int, int>> containers;
    {
        // Must run before the update, which clears the very columns the condition tests;
        // afterwards no row would match. DISTINCT names each container once: three items in
        // container 7 at location 2 give the single pair (2, 7).
        QSqlQuery q = m.dbJAIL->exec(QStringLiteral("SELECT DISTINCT COALESCE(LOCKEY, 0), COALESCE(CONTAINERID, 0) FROM HMPITEMS WHERE ") +
                                         released,
                                     releasedParams);
        while (q.next()) containers.append({q.value(0).toInt(), q.value(1).toInt()});
    }
    // With items released to this recipient at 09:00 and at 14:00, only those of 14:00 are taken
    // back; items released to somebody else stay released. If no item matches, MAX is NULL, no row
    // is changed and the record alone is cleared.
    m.dbJAIL->exec(QStringLiteral("UPDATE HMPITEMS SET RELEASE = 0, RELEASENAME = '', RELEASETOMNI = '', ReleasedDateTime = NULL WHERE ") + released,
                   releasedParams);
    m.dbJAIL->exec(QStringLiteral("UPDATE HMIPROP SET RETDATE = NULL, RETTIME = NULL, RETOFFNO = '', PROPRELEASE = 0, RETOFFNAME = '', "
                                  "RELEASETONAME = '', RELEASETOMNINO = '' WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                   groupKey);
    for (const auto &[lockey, containerId] : containers) containerStatus(lockey, containerId, QStringLiteral("INUSE"), sBookno, m.dbJAIL);
    transaction.commit();
}

bool TPropertyReleaseActions::ReleaseToInmate()
{
    // The recipient is the inmate of the booking, so no dialog is shown. The record is posted
    // first, then its items and containers are released through the cell module, all in one
    // transaction.
    TdtmHoldmark &m = FHoldmark;
    plat::Prompt &prompt = plat::Prompt::current();
    plat::Dataset &p = *m.qryProperty;
    const QString group = FRules.GroupNumber();
    // Held until the method returns, so the items cannot change at another workstation while the
    // question is open or the release is being written.
    const TGroupItemsLock lock(m, group);
    if (!GroupComplete()) {
        prompt.warning(QStringLiteral("Cannot release or return property from an incomplete record.\r\n\r\n Either Receive Date, Receive "
                                      "Time, Receive Officer Name or \r\nPersonnel No has not been filled in."));
        return false;
    }
    if (FRules.GroupReleased()) {
        prompt.warning(QStringLiteral("This property record has already been released."));
        return false;
    }
    if (!prompt.confirm(QStringLiteral("Are you sure you want to release this Property record?"))) return false;
    const plat::Dataset &booking = *m.tblHoldmark;
    // Gives last name, comma, first and middle name. Without a middle name "DOE, JANE " would end
    // in a blank, which trimmed() removes.
    const QString name =
        (textOf(booking, "LNAME") + QStringLiteral(", ") + textOf(booking, "FNAME") + u' ' + textOf(booking, "MNAME")).trimmed();
    // Remembered because the reload at the end loses the current row.
    const QString currentItem = textOf(*m.qryPropItems, "UNIQUEKEY");
    try {
        plat::BusyCursor busy;
        plat::Transaction transaction(*m.dbJAIL);
        RequireGroupNotReleased();
        if (!p.isEditing()) p.edit();
        p.fieldByName(QStringLiteral("RELEASETOMNINO")).setValue(m.xsHMMNINO);
        p.fieldByName(QStringLiteral("RELEASETONAME")).setValue(name);
        p.fieldByName(QStringLiteral("PROPRELEASE")).setValue(true);
        p.post();
        if (!dtmCell) throw plat::DbError(QStringLiteral("The cell module is not open."));
        // The items get the same name and number as the record. GoUnreleasePropertyItems finds
        // them again by comparing the two, so a change to one must be made to the other.
        dtmCell->GoreleasePropertyItems(m.xsHMNO, group, name, m.xsHMMNINO, m.dbJAIL);
        dtmCell->ClearAllContainersOnPropertyRelease(m.xsHMNO, m.dbJAIL);
        // For a whole record the item number's place in the log row holds the recipient's number.
        WriteHoldmarkTransLogInTransaction(m, textOf(booking, "BOOKNO").isEmpty() ? m.xsHMNO : textOf(booking, "BOOKNO"), group, m.xsHMMNINO,
                                           QStringLiteral("Release To Inmate"), kGroups, etUpdate);
        transaction.commit();
    } catch (...) {
        hmsupport::restoreStoredRow(FHoldmark.qryProperty);
        throw;
    }
    ReloadItemsAt(currentItem);
    return true;
}

bool TPropertyReleaseActions::ReleaseToRelative()
{
    // Differs from the release to the inmate in that the recipient comes from a dialog, which is
    // shown the items that will go.
    TdtmHoldmark &m = FHoldmark;
    plat::Prompt &prompt = plat::Prompt::current();
    plat::Dataset &p = *m.qryProperty;
    if (!GroupComplete()) {
        prompt.warning(QStringLiteral("Cannot release or return property from an incomplete record. Either Receive Date, Receive Time, "
                                      "Receive Officer Name or Personnel No has not been fill in."));
        return false;
    }
    if (FRules.GroupReleased()) {
        prompt.warning(QStringLiteral("This property record has already been released."));
        return false;
    }
    if (!prompt.confirm(QStringLiteral("Are you sure you want to Release this property record ?"))) return false;
    const QString group = FRules.GroupNumber();
    // Taken once the officer has agreed, and held through the recipient dialog, so the items
    // listed there are still the ones released.
    const TGroupItemsLock lock(m, group);
    QStringList every;
    {
        const plat::Dataset &items = *m.qryPropItems;
        // A closed item dataset or a missing key column gives a null field; the loop then does not
        // run and the dialog gets an empty list.
        const plat::Field *key = items.isActive() ? items.findField(QStringLiteral("UNIQUEKEY")) : nullptr;
        for (int row = 0; key && row < items.rowCountForView(); ++row) every << items.valueAt(row, key->index()).toString();
    }
    QList<TItemForRelease> list = GetSelectedItems(every, false);
    // The whole record goes, its cash with it: cash is listed among what is released.
    {
        plat::Dataset &items = *m.qryPropItems;
        // Clearing the message turns an unreleased cash item from an unfit entry into an ordinary
        // one. Cash already released keeps its message.
        for (TItemForRelease &entry : list)
            if (items.locate(QStringLiteral("UNIQUEKEY"), entry.BookMark) && items.fieldByName(QStringLiteral("CASH")).asBoolean() &&
                !items.fieldByName(QStringLiteral("RELEASE")).asBoolean())
                entry.ErrorMessage.clear();
    }
    const TMniResult recipient = FDialogs.GetPropertyReleaseRecipient(InmateName(), list, &m);
    if (recipient.PersonName.isEmpty()) return false;
    const QString currentItem = textOf(*m.qryPropItems, "UNIQUEKEY");
    const plat::Dataset &booking = *m.tblHoldmark;
    try {
        plat::BusyCursor busy;
        plat::Transaction transaction(*m.dbJAIL);
        RequireGroupNotReleased();
        if (!p.isEditing()) p.edit();
        // A recipient without a number is stored as NULL instead of an empty text. The undo reads
        // both through COALESCE, so the two compare as equal.
        p.fieldByName(QStringLiteral("RELEASETOMNINO"))
            .setValue(recipient.MniNumber.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(recipient.MniNumber));
        p.fieldByName(QStringLiteral("RELEASETONAME")).setValue(recipient.PersonName.left(72));
        p.fieldByName(QStringLiteral("PROPRELEASE")).setValue(true);
        p.post();
        if (!dtmCell) throw plat::DbError(QStringLiteral("The cell module is not open."));
        dtmCell->GoreleasePropertyItems(m.xsHMNO, group, recipient.PersonName, recipient.MniNumber, m.dbJAIL);
        dtmCell->ClearAllContainersOnPropertyRelease(m.xsHMNO, m.dbJAIL);
        WriteHoldmarkTransLogInTransaction(m, textOf(booking, "BOOKNO").isEmpty() ? m.xsHMNO : textOf(booking, "BOOKNO"), group,
                                           recipient.MniNumber, QStringLiteral("Release To Relative"), kGroups, etUpdate);
        transaction.commit();
    } catch (...) {
        hmsupport::restoreStoredRow(FHoldmark.qryProperty);
        throw;
    }
    ReloadItemsAt(currentItem);
    return true;
}

// ---------------------------------------------------------------- containers

bool TPropertyReleaseActions::SwapContainer(const QStringList &itemKeys)
{
    // Moves the chosen items into one container picked by the officer. True only if at least one
    // item was written.
    TdtmHoldmark &m = FHoldmark;
    // The items move to a container of the record's location.
    m.xiActualLocationKey = int(m.qryProperty->fieldByName(QStringLiteral("LOCKEY")).asInteger());
    // Filled after the location key is set. The LocationId it carries is used below for both the
    // items' LOCKEY and the container's status.
    const TPropertyGroup group = FRules.FillPropertyGroup(true);
    const TGroupItemsLock lock(m, group.GroupNumber);
    const QList<TItemForRelease> list = GetSelectedItems(itemKeys, true);
    const std::unique_ptr<TContainerInfo> chosen = FDialogs.SelectSwapContainer(group, &m, list, &m);
    // No container was picked; nothing has been written and the lock goes with the return.
    if (!chosen) return false;

    plat::BusyCursor busy;
    bool moved = false;
    {
        plat::Transaction transaction(*m.dbJAIL);
        RequireGroupNotReleased();
        for (const TItemForRelease &entry : list) {
            if (!entry.ErrorMessage.isEmpty()) continue;
            const StoredItem item = storedItem(*m.dbJAIL, entry.BookMark, m.xsHMNO, group.GroupNumber);
            // An item released meanwhile keeps the container it was released from.
            if (!item.found || item.released) continue;
            m.dbJAIL->exec(QStringLiteral("UPDATE HMPITEMS SET CONTAINERID = :CONTAINERID, LOCATION = :LOCATION, LOCKEY = :LOCKEY "
                                          "WHERE UNIQUEKEY = :UNIQUEKEY"),
                           {{QStringLiteral("CONTAINERID"), chosen->ContainerId()},
                            {QStringLiteral("LOCATION"), chosen->Description()},
                            {QStringLiteral("LOCKEY"), group.LocationId},
                            {QStringLiteral("UNIQUEKEY"), entry.BookMark}});
            // A container is known by location and number together, so both are compared. With
            // container 5 at location 2 chosen, an item from container 3 there frees 3, and so
            // does one from a container 5 at another location; an item already in the chosen
            // container frees nothing.
            if (item.containerId != chosen->ContainerId() || item.lockey != group.LocationId)
                containerStatus(item.lockey, item.containerId, QStringLiteral("AVAILABLE"), m.xsHMNO, m.dbJAIL);
            moved = true;
        }
        // Once, after the loop, and only if an item went in; if all were skipped, the chosen
        // container keeps its status.
        if (moved) containerStatus(group.LocationId, chosen->ContainerId(), QStringLiteral("INUSE"), m.xsHMNO, m.dbJAIL);
        transaction.commit();
    }
    // Runs even when nothing moved, so the frame shows what other desks changed and why items were
    // skipped.
    ReloadItemsAt(list.isEmpty() ? QString() : list.last().BookMark);
    return moved;
}
