#include "recordview/tabs/faHMRecSpecialRequirementsTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/ui/ActionList.h"
#include "recordview/InmateRecord.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfaHMRecSpecialRequirementsTab::TfaHMRecSpecialRequirementsTab(TInmateRecord &Record, QWidget *parent)
    : TfaHMRecTab(Record, "tbsSpecialRequirements", parent)
{
    fraHMGenericGrid9 = GenericGrid("fraHMGenericGrid9",
                                    {TextColumn("Description", QStringLiteral("Description"), {}, 25), FlagColumn("MealService"),
                                     TextColumn("StartDate"), TextColumn("EndDate"),
                                     {QStringLiteral("Comments"), QStringLiteral("Comments"), {}, plat::GridColumn::RichText, 30, {}},
                                     TextColumn("AddedByName", QStringLiteral("Added By")), TextColumn("AddedOn"),
                                     TextColumn("ModifiedLastName", QStringLiteral("Modified By")), TextColumn("LastModifiedOn")});
    fraHMGenericGrid9->wwDBGrid1->setDataSource(Module().dtsSpecialRequirements);
    cbActiveSpecialRequirements = new QComboBox(this);
    cbActiveSpecialRequirements->setObjectName(QStringLiteral("cbActiveSpecialRequirements"));
    cbActiveSpecialRequirements->addItem(QStringLiteral("Active"), 1);
    cbActiveSpecialRequirements->addItem(QStringLiteral("All"), 0);
    connect(cbActiveSpecialRequirements, &QComboBox::activated, this, [this] { plat::ActionList::guard([this] { Activate(); }); });
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Show"), this));
    top->addWidget(cbActiveSpecialRequirements);
    top->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraHMGenericGrid9, 1);
}

void TfaHMRecSpecialRequirementsTab::Activate()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qrySpecialRequirements}, QStringLiteral("BookNo;ActiveIndex"),
                       QVariantList{m.xsHMNO, cbActiveSpecialRequirements->currentData().toInt()});
    FRecord.LoadTabRights(tabSpecialRequirements);
}
