#pragma once

#include "custody/property/PropertyItemCommon.h"
#include "custody/property/PropertyRecordRules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IReportMaster;
class IUserInformation;
class TdtmHoldmark;

// The windows the release and container commands ask, as they reach them
// without widgets: the property screens fill them with the release dialog
// and the switch-container dialog, tests with scripted answers.
struct TPropertyReleaseDialogs {
    // To whom the listed items go; an empty PersonName releases nothing.
    std::function<TMniResult(const QString &inmateName, const QList<TItemForRelease> &items, IUserInformation *userInfo)>
        GetPropertyReleaseRecipient;
    // The container the listed items move to; none when nothing was chosen.
    std::function<std::unique_ptr<TContainerInfo>(const TPropertyGroup &group, IReportMaster *provider,
                                                  const QList<TItemForRelease> &items, IUserInformation *userInfo)>
        SelectSwapContainer;
};

// The commands of the property record frame that hand property out and take
// it back, and that move items between containers (docs/property.md): on the
// booking module's property record (qryProperty, positioned on it) and its
// items (qryPropItems). Every command that writes does it in one transaction
// on the module's jail connection: the record, the items, the container
// statuses and the log rows; an error rolls it all back and reaches the
// caller. The commands on the whole record hold record locks on its items
// while they work and free them on every path.
class TPropertyReleaseActions : public QObject {
    Q_OBJECT
public:
    TPropertyReleaseActions(TdtmHoldmark &Holdmark, TPropertyRecordRules &Rules, TPropertyReleaseDialogs Dialogs,
                            QObject *owner = nullptr);

    // --- enabling (only "FA" grants)
    static bool ReleaseSelectedEnabled(const TPropertyFrameState &s);
    static bool UnreleaseEnabled(const TPropertyFrameState &s);
    static bool ReleaseAllEnabled(const TPropertyFrameState &s);
    // "Release To Inmate" and "Release To A Relative".
    static bool ReleaseGroupEnabled(const TPropertyFrameState &s);
    // While they are disabled: what would enable "Release All Items" and the
    // group's releases (empty: nothing to say).
    static QString ReleaseAllWhy(const TPropertyFrameState &s);
    static QString ReleaseGroupWhy(const TPropertyFrameState &s);
    static bool SwapContainerEnabled(const TPropertyFrameState &s);
    // What would enable each command on the chosen items; empty while it is enabled.
    static QString ReleaseSelectedWhy(const TPropertyFrameState &s);
    static QString UnreleaseWhy(const TPropertyFrameState &s);
    static QString SwapContainerWhy(const TPropertyFrameState &s);
    // What the chosen rows hold, for the enabling: whether one of them may
    // be released (neither released, kept by the inmate nor cash in the
    // inmate's account) and whether one is released. The item list's
    // current row does not move.
    void DescribeChosen(const QStringList &itemKeys, TPropertyFrameState &s) const;

    // The items of those keys as a dialog lists them, with the release check
    // or the switch check (their keys as bookmarks). The current row ends on
    // the last of them.
    QList<TItemForRelease> GetSelectedItems(const QStringList &itemKeys, bool forContainerSwap) const;

    // "Release Selected Items To": the items the recipient receives, each
    // freeing its container when nothing of the booking is left in it.
    void ReleaseSelectedItems(const QStringList &itemKeys);
    // "Unrelease Selected Items": the released ones of the items come back,
    // their containers in use again.
    void UnreleaseSelectedItems(const QStringList &itemKeys);
    // "Release All Items" cleared. A released record: its items are locked,
    // the officer is asked, and on Yes the release is undone; answers false
    // when the officer said No (the box is ticked again). A record not
    // released: its return time, returning officer and recipient are
    // emptied. Either way the record is read again.
    bool ReleaseAllCleared();
    // Undoes the release of a whole record: what that release released (the
    // record's recipient and the release's time) comes back with its
    // containers in use; items released one by one before stay released.
    void GoUnreleasePropertyItems(const QString &sBookno, const QString &sPropertyNo);
    // "Release To Inmate" and "Release To A Relative": the record and every
    // item not yet released go to the inmate, or to the person the release
    // dialog names; the containers the booking no longer uses are freed.
    // True when the record was released.
    bool ReleaseToInmate();
    bool ReleaseToRelative();
    // "Change Item Container": the items that may move go to the container
    // chosen, at the record's location; their old containers are freed when
    // nothing of the booking is left in them. True when items moved.
    bool SwapContainer(const QStringList &itemKeys);

    // The inmate's name as the release dialog shows it: "Last, First Middle".
    QString InmateName() const;

private:
    bool GroupComplete() const;
    // The record as stored is not released (another desk may have released it).
    void RequireGroupNotReleased();
    void ReloadItemsAt(const QString &itemKey);
    void LogItem(const QString &itemNo, const QString &note);

    TdtmHoldmark &FHoldmark;
    TPropertyRecordRules &FRules;
    TPropertyReleaseDialogs FDialogs;
};
