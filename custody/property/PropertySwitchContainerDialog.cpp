/*
 * Runs the modal form in which the officer chooses another container for property items, and hands
 * the choice back as an object the caller owns. SelectSwapContainer first creates the shared
 * container lists in dmPropertyCommon, which the form's constructor requires, then shows the form
 * and reads the choice while the form is still alive. The picker frame holds the current choice;
 * ShowChoice and ChosenContainer ask it each time and keep no copy. Nothing is moved or stored
 * here.
 */
#include "custody/property/PropertySwitchContainerDialog.h"

#include "custody/property/PropertyReleaseDialog.h"
#include "custody/property/faContainerPicker.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DbError.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// The order of the steps matters: the widgets come first, then the lists get their connection and
// are opened through the picker, then the items are sorted into movable and refused. OfferSwitch
// and ShowChoice come last because they read the picker's choice and the item count.
TfrmPropertySwitchContainer::TfrmPropertySwitchContainer(const TPropertyGroup &groupInfo, IReportMaster *connectionProvider,
                                                         const QList<TItemForRelease> &Items, IUserInformation *, QWidget *parent)
    : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmPropertySwitchContainer"));
    setWindowTitle(QStringLiteral("Switch Container"));

    lblInmateName = new QLabel(groupInfo.InmateName, this);
    lblInmateName->setObjectName(QStringLiteral("lblInmateName"));
    QFont bold = lblInmateName->font();
    bold.setBold(true);
    lblInmateName->setFont(bold);
    auto *inmate = new QFormLayout;
    inmate->addRow(QStringLiteral("Inmate"), lblInmateName);

    fraContainers = new TfraContainerPicker(QStringLiteral("Search for container or select from available containers"),
                                            QStringLiteral("In use by this inmate"), QStringLiteral("Unused"), this);
    lblCantMove = new QLabel(QStringLiteral("Can't Be Moved"), this);
    lbxCantMove = new QListWidget(this);
    lbxCantMove->setObjectName(QStringLiteral("lbxCantMove"));
    lbxCantMove->setSelectionMode(QAbstractItemView::NoSelection);
    lblItemsToMove = new QLabel(QStringLiteral("Items to move"), this);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    lbxItemsToMove = new QListWidget(this);
    lbxItemsToMove->setObjectName(QStringLiteral("lbxItemsToMove"));
    lbxItemsToMove->setSelectionMode(QAbstractItemView::NoSelection);
    auto *itemsCaption = new QHBoxLayout;
    itemsCaption->addWidget(lblItemsToMove);
    itemsCaption->addStretch(1);
    itemsCaption->addWidget(lblCount);
    // This text is only a placeholder and its %s is never filled in: ShowChoice replaces the whole
    // caption before the constructor ends.
    lblMoveTo = new QLabel(QStringLiteral("Items will be moved to Container: %s"), this);
    lblMoveTo->setObjectName(QStringLiteral("lblMoveTo"));
    QFont moveTo = lblMoveTo->font();
    moveTo.setBold(true);
    lblMoveTo->setFont(moveTo);

    btnSwitchContainer = new QPushButton(QStringLiteral("Switch Container"), this);
    btnSwitchContainer->setObjectName(QStringLiteral("btnSwitchContainer"));
    btnSwitchContainer->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnSwitchContainer);

    auto *items = new QVBoxLayout;
    items->addWidget(lblCantMove);
    items->addWidget(lbxCantMove, 1);
    items->addLayout(itemsCaption);
    items->addWidget(lbxItemsToMove, 2);
    auto *body = new QHBoxLayout;
    body->addWidget(fraContainers, 1);
    body->addLayout(items, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inmate);
    layout->addLayout(body, 1);
    layout->addWidget(lblMoveTo);
    layout->addLayout(buttons);
    resize(760, 460);

    // The container lists of the record's location, on the provider's connection.
    if (!dmPropertyCommon) throw plat::DbError(QStringLiteral("The container lists are not open."));
    // The connection has to be set before Reload opens the queries.
    dmPropertyCommon->SetConnection(connectionProvider);
    fraContainers->SetContainers(dmPropertyCommon);
    // Each change of choice rewrites the caption below the lists.
    connect(fraContainers, &TfraContainerPicker::ChoiceChanged, this, &TfrmPropertySwitchContainer::ShowChoice);
    fraContainers->Reload([&groupInfo] {
        for (TQvMSQuery *list : {dmPropertyCommon->qryInmateContainers, dmPropertyCommon->qryAvailableContainers}) {
            // Closed first so that open() runs the query with the new parameters.
            list->close();
            list->params().set(QStringLiteral("locationId"), groupInfo.LocationId);
            // Both lists are limited to the record's location, but only the inmate's own
            // containers depend on the booking, so only that query is given the booking number.
            if (list == dmPropertyCommon->qryInmateContainers) list->params().set(QStringLiteral("BookingNumber"), groupInfo.BookingNumber);
            list->open();
        }
    });

    FillItemLists(Items, lbxItemsToMove, lbxCantMove);
    // Counts items, as each movable one takes exactly one row: 0 gives "0 items will be moved.", 1
    // the singular sentence. The refused list has two rows per item, so it is only tested for
    // being empty.
    const int count = lbxItemsToMove->count();
    lblCount->setText(count == 1 ? QStringLiteral("1 item will be moved.") : QStringLiteral("%1 items will be moved.").arg(count));
    const bool refusals = lbxCantMove->count() > 0;
    lblCantMove->setVisible(refusals);
    lbxCantMove->setVisible(refusals);
    // Decided once: a choice can afterwards only be replaced by another.
    OfferSwitch(count);
    ShowChoice();

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting copies nothing; the choice stays in the picker, and SelectSwapContainer fetches it
    // after exec() returns.
    connect(btnSwitchContainer, &QPushButton::clicked, this, &QDialog::accept);
}

// Null stands for no choice, so a caller must test the result before using it. Otherwise each call
// builds a new object from the picker's value and name, which stays valid after the dialog is
// gone.
std::unique_ptr<TContainerInfo> TfrmPropertySwitchContainer::ChosenContainer() const
{
    if (!fraContainers->Choice().HasValue()) return nullptr;
    return std::make_unique<TContainerInfo>(fraContainers->Choice().Value(), fraContainers->ChosenName());
}

void TfrmPropertySwitchContainer::OfferSwitch(int Count)
{
    // The item count is tested first: with 0 movable items the tooltip says so even if a container
    // is already chosen. An empty reason enables the button and clears the tooltip.
    const QString why = Count == 0                              ? QStringLiteral("None of the chosen items can be moved.")
                        : !fraContainers->Choice().HasValue() ? QStringLiteral("Choose the container first.")
                                                               : QString();
    btnSwitchContainer->setEnabled(why.isEmpty());
    btnSwitchContainer->setToolTip(why);
}

// Runs on every ChoiceChanged and once from the constructor, so the caption is right before the
// first change too.
void TfrmPropertySwitchContainer::ShowChoice()
{
    lblMoveTo->setText(fraContainers->Choice().HasValue()
                           ? QStringLiteral("Items will be stored in Container: ") + fraContainers->ChosenName()
                           : QStringLiteral("Please select container..."));
}

// Cancelling and accepting without a choice both return null, which the caller can treat alike as
// nothing to move.
std::unique_ptr<TContainerInfo> SelectSwapContainer(const TPropertyGroup &groupInfo, IReportMaster *connectionProvider,
                                                    const QList<TItemForRelease> &Items, IUserInformation *aUserInfo)
{
    // The container lists live as long as the dialog.
    dmPropertyCommon = new TdmPropertyCommon();
    // Set up before the dialog is built, so the lists are freed even if its constructor throws.
    // Locals are destroyed in reverse order, so the dialog and its picker, which was given these
    // lists, are gone before the lists are deleted; moving this guard below the dialog would
    // reverse that.
    const auto freeLists = qScopeGuard([] { delete dmPropertyCommon.data(); });
    TfrmPropertySwitchContainer dialog(groupInfo, connectionProvider, Items, aUserInfo, DialogOwner());
    frmPropertySwitchContainer = &dialog;
    const auto forget = qScopeGuard([] { frmPropertySwitchContainer = nullptr; });
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // The result is built before the locals are destroyed, so the picker can still be read here.
    return dialog.ChosenContainer();
}
