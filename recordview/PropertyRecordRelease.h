#pragma once

#include "custody/property/PropertyItemCommon.h"

#include <QList>
#include <QString>
#include <functional>

class IUserInformation;
class TInmateRecord;

// To whom a property record goes: a person's name and number; an empty name
// means the officer cancelled.
using TPropertyRecipient = std::function<TMniResult()>;
// The property release dialog: the inmate's name, the record's items with
// what keeps one back, and the booking user in; the recipient out.
using TPropertyRecipientDialog =
    std::function<TMniResult(const QString &InmateName, const QList<TItemForRelease> &Items, IUserInformation *UserInfo)>;

// "Release To Relative" and "Release To Inmate" of the record window's
// Property tab: the property record selected in the booking module's list
// (qryProperty) and every item of it not yet released go to one recipient.
// The record's items are locked against other workstations while the command
// runs. The log row, the record (returned now by the signed-in officer, with
// the recipient's name and number), the items and the freed containers are
// written in one transaction; a failure is shown and leaves all of it as it
// was. Widget-free: the questions go through the prompt, the dialog comes in
// as a function.
class TPropertyRecordRelease {
public:
    explicit TPropertyRecordRelease(TInmateRecord &Record);

    // Both commands: the property release and add-property rights "FA", a
    // current booking not shown for viewing, a property record in the list.
    bool Enabled() const;

    // The inmate and his person number receive the record.
    bool ReleaseToInmate();
    // The person the dialog names receives the record; the dialog lists its items.
    bool ReleaseToRelative(const TPropertyRecipientDialog &Dialog);
    // The checks, the confirmation, the recipient and the release. True when
    // the record was released; false when refused, cancelled or failed (the
    // officer has been told, except for a cancel).
    bool ReleaseProperty(const TPropertyRecipient &Recipient);

    // "Last, First Middle" of the booking row in view.
    QString InmateName() const;

    static const QString kNoRecords, kIncomplete, kAlreadyReleased, kConfirm;

private:
    // The selected record's items, read again, as the dialog lists them (their keys as bookmarks).
    QList<TItemForRelease> ItemsForRelease();
    void ReloadItems(const QString &PropertyNo);

    TInmateRecord &FRecord;
};
