/*
 * Shows the charges of the current incident in a grid and passes add, edit and delete on to the
 * rules object built over the same data module. Clicks run through Guard into a click method,
 * which brackets the record dialog between a Begin and an End call of the rules. One on/off state
 * covers the grid and its buttons; it is off after construction and during each dialog or
 * deletion.
 */
#include "legal/incidents/faIncCharges.h"

#include "foundation/utThemeSupport.h"
#include "foundation/QvMSAccess.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/dmHMIncident.h"
#include "legal/incidents/fmInstCharges.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVariant>
#include <QVBoxLayout>

namespace {
// The hint a charge button shows while it is on.
constexpr const char *kChargeButtonHint = "chargeButtonHint";
} // namespace

TfraIncCharges::TfraIncCharges(TdtmHMIncident &Module, QWidget *parent) : QWidget(parent), FModule(Module), FRules(Module)
{
    setObjectName(QStringLiteral("tsInstCharges"));
    dgrInstitutionalCharges = new plat::DataGrid(QStringLiteral("dgrInstitutionalCharges"),
                                                 {{QStringLiteral("TYPEOFCHARGE"), QStringLiteral("Type of Charge"), {}, plat::GridColumn::Text, 16},
                                                  {QStringLiteral("SHORTDESCRIPTION"), QStringLiteral("Description"), {}, plat::GridColumn::Text, 48},
                                                  {QStringLiteral("PENALTY"), QStringLiteral("Penalty"), {}, plat::GridColumn::Text, 20}},
                                                 this);
    dgrInstitutionalCharges->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgrInstitutionalCharges->setDataSet(Module.qryIncChrg);
    // A button's hint while it is on; off, what would turn it on.
    const auto button = [this](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // The hint is kept as a property because SwitchInstChargeControls overwrites the tooltip
        // each time the group changes, and reads the text back from here when it goes on.
        b->setProperty(kChargeButtonHint, hint);
        return b;
    };
    pbAddInstCharge = button("pbAddInstCharge", QStringLiteral("&Add"), QStringLiteral("Add a new charge"));
    pbDeleteInstCharges = button("pbDeleteInstCharges", QStringLiteral("&Delete"), QStringLiteral("Delete selected charge"));
    pbEditInstCharges = button("pbEditInstCharges", QStringLiteral("Edit/&View"), QStringLiteral("Edit selected charge"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {pbAddInstCharge, pbDeleteInstCharges, pbEditInstCharges}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dgrInstitutionalCharges, 1);
    layout->addLayout(buttons);

    connect(pbAddInstCharge, &QPushButton::clicked, this, [this] { Guard([this] { pbAddInstChargeClick(); }, "pbAddInstChargeClick"); });
    connect(pbEditInstCharges, &QPushButton::clicked, this, [this] { Guard([this] { pbEditInstChargesClick(); }, "pbEditInstChargesClick"); });
    connect(pbDeleteInstCharges, &QPushButton::clicked, this,
            [this] { Guard([this] { pbDeleteInstChargesClick(); }, "pbDeleteInstChargesClick"); });
    // Activating a row is a second way into editing that does not pass through the Edit button, so
    // it tests FOn itself.
    connect(dgrInstitutionalCharges, &plat::DataGrid::rowActivated, this, [this] {
        if (FOn) Guard([this] { pbEditInstChargesClick(); }, "pbEditInstChargesClick");
    });
    // Must come after the grid and all three buttons exist, since it uses every one of them; it
    // also gives the buttons their first tooltips.
    SwitchInstChargeControls(QStringLiteral("OFF"));
}

void TfraIncCharges::Guard(const std::function<void()> &Command, const char *Routine)
{
    plat::ActionList::guard(Command, QStringLiteral("TfrmHMIncident.") + QLatin1String(Routine));
}

// Only "ON" in any letter case turns the group on: "on" does, while "OFF", an empty text or "YES"
// turns it off.
void TfraIncCharges::SwitchInstChargeControls(const QString &State)
{
    FOn = State.compare(u"ON", Qt::CaseInsensitive) == 0;
    // The list type is spelled out because a grid pointer and button pointers have no common type
    // that could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{dgrInstitutionalCharges, pbAddInstCharge, pbDeleteInstCharges, pbEditInstCharges})
        w->setEnabled(FOn);
    for (QPushButton *b : {pbAddInstCharge, pbDeleteInstCharges, pbEditInstCharges})
        b->setToolTip(FOn ? b->property(kChargeButtonHint).toString() : TIncidentReportRules::LockedWhy());
    dgrInstitutionalCharges->viewport()->update();
}

// Ends with the group on whatever it was before, so call it only while the group is on. Only OK
// gives true; closing the dialog another way counts as cancel.
bool TfraIncCharges::RunDialog(const QString &Caption)
{
    TfrmInstCharges dialog(FModule, FRules, Caption, DialogOwner());
    // The group is off while the dialog is open.
    SwitchInstChargeControls(QStringLiteral("OFF"));
    const int result = dialog.exec();
    SwitchInstChargeControls(QStringLiteral("ON"));
    return result == QDialog::Accepted;
}

// BeginAdd stands outside the try, so if it throws there is no EndAdd. Once it has succeeded,
// EndAdd is told the outcome: true for OK, false for cancel or an exception, which then travels on
// to the caller.
void TfraIncCharges::pbAddInstChargeClick()
{
    FRules.BeginAdd();
    bool accepted = false;
    try {
        accepted = RunDialog(QStringLiteral("ADD A NEW CHARGE"));
    } catch (...) {
        FRules.EndAdd(false);
        throw;
    }
    FRules.EndAdd(accepted);
}

void TfraIncCharges::pbEditInstChargesClick()
{
    // When the rules refuse the edit, no dialog opens and EndEdit must not be called.
    if (!FRules.BeginEdit()) return;
    bool accepted = false;
    try {
        accepted = RunDialog(QStringLiteral("EDIT A EXISTING CHARGE"));
    } catch (...) {
        FRules.EndEdit(false);
        throw;
    }
    FRules.EndEdit(accepted);
}

void TfraIncCharges::pbDeleteInstChargesClick()
{
    // The group is off while the rules delete, and both ways out turn it on again; without the
    // catch, a failed deletion would leave the page locked.
    SwitchInstChargeControls(QStringLiteral("OFF"));
    try {
        FRules.DeleteCharge();
    } catch (...) {
        SwitchInstChargeControls(QStringLiteral("ON"));
        throw;
    }
    SwitchInstChargeControls(QStringLiteral("ON"));
}
