#pragma once

#include "custody/property/PropertyItemCommon.h"
#include "foundation/utThemeSupport.h"

#include <QList>
#include <QPointer>
#include <memory>

class IReportMaster;
class IUserInformation;
class QLabel;
class QListWidget;
class QPushButton;
class TfraContainerPicker;

// "Switch Container": the container into which items of a property record
// move, chosen from the containers of the record's location that the inmate
// uses and the free ones (the container picker of the item window). It lists
// the items that will move and, apart, those that cannot with the reason.
// "Switch Container" is enabled when the dialog shows, with an item to move
// and a container chosen; a later choice only replaces that one. It writes
// nothing.
class TfrmPropertySwitchContainer : public TQelThemeForm {
    Q_OBJECT
public:
    // The container lists are dmPropertyCommon's, opened here for the
    // record's location and booking.
    TfrmPropertySwitchContainer(const TPropertyGroup &groupInfo, IReportMaster *connectionProvider, const QList<TItemForRelease> &Items,
                                IUserInformation *aUserInfo, QWidget *parent = nullptr);

    QLabel *lblInmateName;
    TfraContainerPicker *fraContainers;
    QLabel *lblCantMove;
    QListWidget *lbxCantMove;
    QLabel *lblItemsToMove, *lblCount;
    QListWidget *lbxItemsToMove;
    QLabel *lblMoveTo;
    QPushButton *btnSwitchContainer, *btnCancel;

    // The container chosen, with its name; none when nothing is chosen.
    std::unique_ptr<TContainerInfo> ChosenContainer() const;

private:
    void ShowChoice();
    // Switch Container is on for items to move into a chosen container; off, it says which is missing.
    void OfferSwitch(int Count);
};

// The container the listed items move to, or none when the officer
// cancelled. The list stays the caller's.
std::unique_ptr<TContainerInfo> SelectSwapContainer(const TPropertyGroup &groupInfo, IReportMaster *connectionProvider,
                                                    const QList<TItemForRelease> &Items, IUserInformation *aUserInfo);

// The dialog while it is shown.
inline QPointer<TfrmPropertySwitchContainer> frmPropertySwitchContainer;
