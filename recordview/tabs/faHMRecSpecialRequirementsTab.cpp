/*
 * Shows a booking's special requirements in a grid and lets the user add, edit and delete them.
 * Build wires the grid to the data module's dataset and binds three actions to FRequirements,
 * which runs the commands and whose rules decide whether each is enabled and explain why. The
 * Active/Inactive choice selects which rows are read and is also passed along when a row is
 * edited. Activate rereads the list and loads the tab's rights, while dataset changes, radio
 * clicks and UpdateEditing schedule a fresh look at the actions.
 */
#include "recordview/tabs/faHMRecSpecialRequirementsTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "recordview/InmateRecord.h"
#include "recordview/specials/SpecialRequirements.h"
#include "recordview/specials/fmSpecialRequirement.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// FRequirements is made here rather than in Build, so it exists before any widget or action that
// calls it.
TfaHMRecSpecialRequirementsTab::TfaHMRecSpecialRequirementsTab(TInmateRecord &Record, QWidget *parent)
    : TfaHMRecTab(Record, "tbsSpecialRequirements", parent), FRequirements(std::make_unique<TSpecialRequirements>(Record)) {}

void TfaHMRecSpecialRequirementsTab::Build()
{
    fraHMGenericGrid9 = GenericGrid("fraHMGenericGrid9",
                                    {TextColumn("Description", QStringLiteral("Description"), {}, 30),
                                     FlagColumn("MealService", QStringLiteral("Meal Service")), TextColumn("StartDate", QStringLiteral("Start Date")),
                                     TextColumn("EndDate", QStringLiteral("End Date")),
                                     {QStringLiteral("Comments"), QStringLiteral("Comments"), {}, plat::GridColumn::RichText, 30, {}},
                                     TextColumn("AddedByName", QStringLiteral("Added By")), TextColumn("AddedOn", QStringLiteral("Added On")),
                                     TextColumn("ModifiedLastName", QStringLiteral("Modified By")),
                                     TextColumn("LastModifiedOn", QStringLiteral("Modified On"))});
    fraHMGenericGrid9->wwDBGrid1->setDataSource(Module().dtsSpecialRequirements);

    rbActive = new QRadioButton(QStringLiteral("Active"), this);
    rbActive->setObjectName(QStringLiteral("rbActive"));
    rbActive->setChecked(true);
    rbInactive = new QRadioButton(QStringLiteral("Inactive"), this);
    rbInactive->setObjectName(QStringLiteral("rbInactive"));
    rgActiveSpecialRequirements = new QButtonGroup(this);
    rgActiveSpecialRequirements->setObjectName(QStringLiteral("rgActiveSpecialRequirements"));
    // The ids 0 and 1 are what RefreshSpecialRequirements reads back through checkedId, so they
    // must change together with it.
    rgActiveSpecialRequirements->addButton(rbActive, 0);
    rgActiveSpecialRequirements->addButton(rbInactive, 1);
    // idClicked answers user clicks only, so ticking a button from code does not reread the list;
    // call RefreshSpecialRequirements after doing that.
    connect(rgActiveSpecialRequirements, &QButtonGroup::idClicked, this,
            [this] { plat::ActionList::guard([this] { RefreshSpecialRequirements(); }); });

    // FRequirements has no dialog of its own: it calls this hook, which opens the free function of
    // the same name. Capturing this is sound because the tab owns FRequirements.
    FRequirements->EditSpecialRequirement = [this](const TSpecialRequirementValues &current, const QString &rowKey, bool allowChange,
                                                   bool active) {
        return ::EditSpecialRequirement(*FRequirements, current, rowKey, allowChange, active);
    };
    FActions = new plat::ActionList(this);
    actAddSpecialRequirements = FActions->add("actAddSpecialRequirements", QStringLiteral("&Add Record"));
    actEditSpecialRequirement = FActions->add("actEditSpecialRequirement", QStringLiteral("Edi&t Record"));
    actDeleteSpecialRequirements = FActions->add("actDeleteSpecialRequirements", QStringLiteral("&Delete Record"));
    FActions->bind(actAddSpecialRequirements, [this] { FRequirements->Add(); }, [this] { return FRequirements->Rules().AddRecord(); });
    // The radio state is read when the command runs, not when it is bound, so the edit gets the
    // list choice of that moment.
    FActions->bind(actEditSpecialRequirement, [this] { FRequirements->Edit(rbActive->isChecked()); },
                   [this] { return FRequirements->Rules().EditRecord(); });
    FActions->bind(actDeleteSpecialRequirements, [this] { FRequirements->Delete(); }, [this] { return FRequirements->Rules().DeleteRecord(); });
    FActions->explain(actAddSpecialRequirements, [this] { return FRequirements->Rules().AddRecordWhy(); });
    FActions->explain(actEditSpecialRequirement, [this] { return FRequirements->Rules().EditRecordWhy(); });
    FActions->explain(actDeleteSpecialRequirements, [this] { return FRequirements->Rules().DeleteRecordWhy(); });
    bbEditRecord = plat::ActionList::button("bbEditRecord", actEditSpecialRequirement->text(), actEditSpecialRequirement, this);
    bbAddRecord = plat::ActionList::button("bbAddRecord", actAddSpecialRequirements->text(), actAddSpecialRequirements, this);
    bbDeleteRecord = plat::ActionList::button("bbDeleteRecord", actDeleteSpecialRequirements->text(), actDeleteSpecialRequirements, this);
    // A double click edits the row, where editing is allowed.
    connect(fraHMGenericGrid9->wwDBGrid1, &plat::DataGrid::rowActivated, this, [this] {
        // Updates are otherwise scheduled, so the enabled state could lag behind the row just
        // clicked; bring it up to date before testing it.
        FActions->update();
        if (actEditSpecialRequirement->isEnabled()) actEditSpecialRequirement->trigger();
    });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(rbActive);
    bottom->addWidget(rbInactive);
    bottom->addStretch(1);
    for (QPushButton *b : {bbEditRecord, bbAddRecord, bbDeleteRecord}) bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraHMGenericGrid9, 1);
    layout->addLayout(bottom);

    // The rules may give a different answer for another row or a reread list, so both signals
    // schedule an update. FActions is the receiver, so Qt drops these connections when it is
    // destroyed.
    plat::Dataset *list = Module().qrySpecialRequirements;
    connect(list, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    connect(list, &plat::Dataset::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    FActions->update();
}

// Defined here because the header only forward-declares TSpecialRequirements, and unique_ptr needs
// the complete type to delete it.
TfaHMRecSpecialRequirementsTab::~TfaHMRecSpecialRequirementsTab() = default;

void TfaHMRecSpecialRequirementsTab::RefreshSpecialRequirements()
{
    // Any id but 1 gives 0, so even checkedId's -1 for no ticked button reads the active list.
    FRequirements->RefreshSpecialRequirements(rgActiveSpecialRequirements->checkedId() == 1 ? 1 : 0);
    FActions->scheduleUpdate();
}

// Build must have run, since the radio group and FActions are used unchecked. The rights are
// loaded before the direct update, so the buttons reflect them at once instead of waiting for the
// update scheduled by the refresh.
void TfaHMRecSpecialRequirementsTab::Activate()
{
    RefreshSpecialRequirements();
    FRecord.LoadTabRights(tabSpecialRequirements);
    FActions->update();
}

void TfaHMRecSpecialRequirementsTab::UpdateEditing()
{
    // FActions is null until Build has run, and this can be called earlier; Activate updates the
    // actions later anyway.
    if (IsBuilt()) FActions->scheduleUpdate();
}
