/*
 * Shows the housing nodes of one facility as a tree and returns the chosen node's record through
 * the booking module's xsHousingUnit. The constructor makes the controls and then calls
 * FormCreate, which runs the query, adds the nodes and selects the record already held there. Each
 * tree item carries its record as user data, which the preselection and the OK button both read
 * back. The dialog's result says just whether it was accepted, so the caller takes the record from
 * the booking module.
 */
#include "custody/classification/fmHousingUnitSelection.h"

#include "booking/dmHoldmark.h"
#include "custody/classification/HousingUnitTree.h"
#include "custody/classification/dmCustodyAssessReport.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

TfrmHousingUnitSelection::TfrmHousingUnitSelection(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmHousingUnitSelection"));
    setWindowTitle(QStringLiteral("Housing Unit Selection"));
    tvHousingUnit = new QTreeWidget(this);
    tvHousingUnit->setObjectName(QStringLiteral("tvHousingUnit"));
    tvHousingUnit->setHeaderHidden(true);
    tvHousingUnit->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvHousingUnit, 1);
    layout->addLayout(OkCancelRow(btnOK, btnCancel, false));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setText(QStringLiteral("OK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Cancel"));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // A double click counts as OK, including the check that may refuse the record.
    connect(tvHousingUnit, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
    resize(360, 480);
    // Comes last because it fills the tree made above.
    FormCreate();
}

TfrmHousingUnitSelection::~TfrmHousingUnitSelection() = default;

QString TfrmHousingUnitSelection::HousingRecordOf(const QTreeWidgetItem *Item)
{
    return Item ? Item->data(0, Qt::UserRole).toString() : QString();
}

void TfrmHousingUnitSelection::FormCreate()
{
    // Declared outside the try block, since its roots are taken after the handler even when the
    // query or the build fails.
    THousingUnitTree tree;
    try {
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking data module is not open."));
        FReportModule = std::make_unique<TdtmCustodyAssessReport>();
        TQvMSQuery &rows = *FReportModule->qryHousingUnit;
        ReopenWithParam(rows, QStringLiteral("FACILITYID"), dtmHoldmark->xsFacilityID.trimmed());
        tree.Build(rows);
    } catch (const std::exception &) {
        // What was built so far is shown.
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        const QString where = QStringLiteral("TfrmHousingUnitSelection.FormCreate");
        const QString user = dtmHoldmark && !dtmHoldmark->xsHMUserName.trimmed().isEmpty() ? dtmHoldmark->xsHMUserName : QStringLiteral("N/A");
        WriteErrorLog(user, message + QStringLiteral(" / procedure : ") + where, 0);
        plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ") + where));
    }
    for (const auto &dorm : tree.TakeRoots()) AddNodes(nullptr, *dorm);
    if (dtmHoldmark) SelectRecord(dtmHoldmark->xsHousingUnit);
}

// Adds the node and then, by recursion, its children. A null Parent makes a top-level item; the
// item's constructor attaches it to the tree, which owns it.
void TfrmHousingUnitSelection::AddNodes(QTreeWidgetItem *Parent, const THousingNode &Node)
{
    auto *item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(tvHousingUnit);
    item->setText(0, Node.Caption);
    item->setData(0, Qt::UserRole, Node.Info.HousingRecord);
    for (const auto &child : Node.Children) AddNodes(item, *child);
}

// The text must match exactly, and the first match from the top wins. Without a match nothing is
// selected, and OK then keeps the old value.
void TfrmHousingUnitSelection::SelectRecord(const QString &HousingRecord)
{
    if (HousingRecord.isEmpty()) return;
    for (QTreeWidgetItemIterator it(tvHousingUnit); *it; ++it)
        if (HousingRecordOf(*it) == HousingRecord) {
            // Opens each level above the item, which would otherwise stay hidden in a closed
            // branch.
            for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent()) up->setExpanded(true);
            tvHousingUnit->setCurrentItem(*it);
            tvHousingUnit->scrollToItem(*it);
            return;
        }
}

void TfrmHousingUnitSelection::btnOKClick()
{
    const QList<QTreeWidgetItem *> chosen = tvHousingUnit->selectedItems();
    if (!chosen.isEmpty()) {
        const QString record = HousingRecordOf(chosen.first());
        // An empty text means the record is accepted. On a refusal the return comes before the
        // assignment, so xsHousingUnit keeps its value.
        const QString refusal = THousingUnitTree::HousingRecordRefusal(record);
        if (!refusal.isEmpty()) {
            plat::Prompt::current().warning(refusal);
            return;
        }
        if (dtmHoldmark) dtmHoldmark->xsHousingUnit = record;
    }
    accept();
}

bool ShowHousingUnitSelection()
{
    TfrmHousingUnitSelection dialog(DialogOwner());
    return dialog.exec() == QDialog::Accepted;
}
