/*
 * Releases one property record with its items, to the inmate or to another person. Both public
 * releases hand ReleaseProperty a function that names the recipient, and it is called only after
 * the record has passed its checks, been locked and been confirmed by the officer. One transaction
 * then writes the log row, the record, its items and the inmate's containers. Failures inside the
 * lock are told to the officer and answered with false.
 */
#include "recordview/PropertyRecordRelease.h"

#include "booking/HoldmarkSupport.h"
#include "booking/HoldmarkTransLog.h"
#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "custody/property/PropertyRecordRules.h"
#include "foundation/FieldText.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/InmateRecord.h"

#include <QScopeGuard>

const QString TPropertyRecordRelease::kNoRecords = QStringLiteral("There are no records to Release.");
const QString TPropertyRecordRelease::kIncomplete =
    QStringLiteral("Cannot release or return property from an incomplete record.\r\n\r\nPossible causes are Receive Date, Receive Time, "
                   "Receiving Officer Name or Personnel No have not been filled in.");
const QString TPropertyRecordRelease::kAlreadyReleased = QStringLiteral("Selected Property record is already release");
const QString TPropertyRecordRelease::kConfirm = QStringLiteral("Are you sure you want to release this Property Record?");

namespace {

const QString kRoutine = QStringLiteral(" / procedure: TfrmHMInmRecView.ReleaseProperty");

QVariant textOrNull(const QString &value) { return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value); }

} // namespace

TPropertyRecordRelease::TPropertyRecordRelease(TInmateRecord &Record) : FRecord(Record) {}

bool TPropertyRecordRelease::Enabled() const
{
    const TdtmHoldmark &m = FRecord.Module();
    const plat::Dataset &p = *m.qryProperty;
    // Releasing needs the right to add property as well as the right to release it, and a record
    // to act on in a booking that is neither being released nor only viewed.
    return m.xsReleaseProperty == u"FA" && m.xsAddProperty == u"FA" && !m.xbIsRelease && !m.xbViewMode && p.isActive() && !p.isEmpty();
}

QString TPropertyRecordRelease::InmateName() const
{
    const plat::Dataset &row = FRecord.Booking();
    return FormatPersonName(textOf(row, "FNAME"), textOf(row, "MNAME"), textOf(row, "LNAME"), QString());
}

void TPropertyRecordRelease::ReloadItems(const QString &PropertyNo)
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &items = *m.qryPropItems;
    items.disableControls();
    // Runs on every way out, so a failing open does not leave the controls disabled.
    const auto enable = qScopeGuard([&items] { items.enableControls(); });
    items.close();
    items.params().set(QStringLiteral("BookNo"), m.xsHMNO);
    items.params().set(QStringLiteral("PropertyNo"), PropertyNo);
    items.open();
}

QList<TItemForRelease> TPropertyRecordRelease::ItemsForRelease()
{
    TdtmHoldmark &m = FRecord.Module();
    ReloadItems(textOf(*m.qryProperty, "PROPERTYNO"));
    plat::Dataset &items = *m.qryPropItems;
    QList<TItemForRelease> list;
    items.disableControls();
    const auto enable = qScopeGuard([&items] { items.enableControls(); });
    for (items.first(); !items.eof(); items.next()) {
        TItemForRelease item = TdmPropertyCommon::GetItemForRelease(items);
        // The row's own key, not a position in the dataset, identifies the item, so it still fits
        // after the list has been read again.
        item.BookMark = textOf(items, "UNIQUEKEY");
        list << item;
    }
    // The loop ends behind the last row; the list is put back on its first.
    items.first();
    return list;
}

bool TPropertyRecordRelease::ReleaseToInmate()
{
    // Copied now and captured by value: the recipient is already known, so no dialog is needed.
    const QString name = InmateName(), number = FRecord.Module().xsHMMNINO;
    return ReleaseProperty([name, number] { return TMniResult{number, name}; });
}

bool TPropertyRecordRelease::ReleaseToRelative(const TPropertyRecipientDialog &Dialog)
{
    TdtmHoldmark &m = FRecord.Module();
    // Dialog may be captured by reference because ReleaseProperty calls the function before it
    // returns. A missing dialog gives an empty recipient, which counts as a cancel.
    return ReleaseProperty([this, &m, &Dialog] {
        // The dialog lists what the record holds now, read once the officer has confirmed.
        const QList<TItemForRelease> items = ItemsForRelease();
        return Dialog ? Dialog(InmateName(), items, &m) : TMniResult{};
    });
}

bool TPropertyRecordRelease::ReleaseProperty(const TPropertyRecipient &Recipient)
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Prompt &prompt = plat::Prompt::current();
    plat::Dataset &p = *m.qryProperty;
    if (!p.isActive() || p.isEmpty()) {
        prompt.warning(kNoRecords);
        return false;
    }
    // The receipt must be complete before anything can be given back; one null among these four
    // fields is enough to refuse.
    for (const char *field : {"RECDATE", "RECTIME", "RECOFFNO", "RECOFFNAME"}) {
        if (p.fieldByName(QLatin1String(field)).isNull()) {
            prompt.warning(kIncomplete);
            return false;
        }
    }
    if (p.fieldByName(QStringLiteral("PROPRELEASE")).asBoolean()) {
        prompt.warning(kAlreadyReleased);
        return false;
    }
    const QString propertyNo = textOf(p, "PROPERTYNO");
    try {
        // Stands inside the try block, so a failure to take the lock is told by the handler below.
        // It is held through the question, the choice of recipient, the transaction and the
        // reload.
        const TGroupItemsLock lock(m, propertyNo);
        if (!prompt.confirm(kConfirm)) return false;
        plat::BusyCursor busy;
        const TMniResult recipient = Recipient ? Recipient() : TMniResult{};
        // No name means that no recipient was chosen; nothing has been written up to this point.
        if (recipient.PersonName.trimmed().isEmpty()) return false;

        const plat::Dataset &booking = FRecord.Booking();
        // The booking number for the log row, from the row in view or else from the module. The
        // property statements below use the module's number throughout.
        const QString bookNo = textOf(booking, "BOOKNO").isEmpty() ? m.xsHMNO : textOf(booking, "BOOKNO");
        const QDateTime now = plat::Clock::current().now();
        // Without the access module both officer values are empty, and the record gets nulls for
        // them.
        const QString officerName = dtmAccess ? dtmAccess->GetLoginOFFNAME(m.xsHMUserName).trimmed() : QString();
        const QString officerNo = dtmAccess ? dtmAccess->GetLoginPERNO(m.xsHMUserName).trimmed() : QString();
        try {
            plat::Transaction transaction(*m.dbJAIL);
            // Another desk may have released the record since the list was read.
            const QVariant stored = m.dbJAIL->scalar(
                QStringLiteral("SELECT COALESCE(PROPRELEASE, 0) FROM HMIPROP WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                {{QStringLiteral("BOOKNO"), m.xsHMNO}, {QStringLiteral("PROPERTYNO"), propertyNo}});
            // COALESCE turns an unset mark into 0, so a null answer can only mean that no row was
            // found. 0 lets the release go on; any other value means that it was released in the
            // meantime.
            if (stored.isNull()) throw EHoldmarkError(QStringLiteral("The property record is no longer there."));
            if (stored.toInt() != 0) throw EHoldmarkError(kAlreadyReleased);
            WriteHoldmarkTransLogInTransaction(m, bookNo, propertyNo, recipient.MniNumber, QStringLiteral("Release Property"),
                                               QStringLiteral("HMIPROP"), etUpdate);
            if (!p.isEditing()) p.edit();
            p.fieldByName(QStringLiteral("PROPRELEASE")).setValue(true);
            // The return moment is split over two columns: the day at midnight, and the time on
            // the fixed day of timeOnlyDay().
            p.fieldByName(QStringLiteral("RETDATE")).setValue(QDateTime(now.date(), QTime(0, 0)));
            p.fieldByName(QStringLiteral("RETTIME")).setValue(QDateTime(plat::Values::timeOnlyDay(), now.time()));
            p.fieldByName(QStringLiteral("RETOFFNAME")).setValue(textOrNull(officerName.left(72)));
            p.fieldByName(QStringLiteral("RETOFFNO")).setValue(textOrNull(officerNo));
            // The list's "Released To" columns name the recipient, as a release at the inmate's release does.
            p.fieldByName(QStringLiteral("RELEASETONAME")).setValue(recipient.PersonName.trimmed().left(72));
            p.fieldByName(QStringLiteral("RELEASETOMNINO")).setValue(textOrNull(recipient.MniNumber));
            p.post();
            // The items get the same name, cut to 72 characters, as the record above. This call
            // and the clearing of the containers come before the commit, so a failure in either
            // also undoes the record's release.
            m.GoReleasePropertyItems(m.xsHMNO, propertyNo, recipient.PersonName.trimmed().left(72), recipient.MniNumber);
            CellModule().ClearAllContainersOnPropertyRelease(m.xsHMNO, m.dbJAIL);
            transaction.commit();
        } catch (...) {
            // The rollback covers the database only; the dataset row already holds the release
            // values and has to be put back separately before the error goes on.
            hmsupport::restoreStoredRow(&p);
            throw;
        }
        // Read again only after the commit, so that record and items show what was stored.
        p.refresh();
        ReloadItems(propertyNo);
        return true;
    } catch (const std::exception &e) {
        // Errors thrown above as exceptions, such as a record already released at another desk,
        // become a message here; the caller sees just false.
        prompt.warning(plat::Uncaught::toldText(e, kRoutine));
        return false;
    }
}
