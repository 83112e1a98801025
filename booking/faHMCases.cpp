/*
 * Shows the cases of the booking held by dtmHoldmark and passes six commands on to that module.
 * The frame keeps no case data of its own: the grid reads dtsCases, the labels take the module's
 * totals, and each command ends in OpenCloseOrCancelCase. The constructor only binds and lays out,
 * so OpenCases has to be called to read the cases of the current xsHMNO. After opening and after
 * each command, ShowTotals renews the labels and the commands' enabled states.
 */
#include "booking/faHMCases.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfaHMCases::TfaHMCases(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("faHMCases"));
    grdCases = new plat::DataGrid(QStringLiteral("grdCases"),
                                  {{QStringLiteral("CASENO"), QStringLiteral("Case No")},
                                   {QStringLiteral("ACTIVE"), QStringLiteral("Active"), {}, plat::GridColumn::Check},
                                   {QStringLiteral("CANCEL"), QStringLiteral("Dismissed"), {}, plat::GridColumn::Check},
                                   {QStringLiteral("BONDSATISFIED"), QStringLiteral("Bond"), QStringLiteral("Satisfied"), plat::GridColumn::Check},
                                   {QStringLiteral("FINESATISFIED"), QStringLiteral("Fine"), QStringLiteral("Satisfied"), plat::GridColumn::Check},
                                   {QStringLiteral("BONDLEOAMOUNT"), QStringLiteral("Officer"), QStringLiteral("Bond")},
                                   {QStringLiteral("BONDJUDGEAMOUNT"), QStringLiteral("Judge"), QStringLiteral("Bond")},
                                   {QStringLiteral("BONDAMOUNT"), QStringLiteral("Total"), QStringLiteral("Bond")}},
                                  this);
    // The class binds the grid only here, so the booking module must exist before the frame is
    // built for the cases to appear.
    if (dtmHoldmark) grdCases->setDataSource(dtmHoldmark->dtsCases);

    lblJudgeBondTotal = new QLabel(this);
    lblJudgeBondTotal->setObjectName(QStringLiteral("lblJudgeBondTotal"));
    lblLEOBondTotal = new QLabel(this);
    lblLEOBondTotal->setObjectName(QStringLiteral("lblLEOBondTotal"));
    lblBondTotal = new QLabel(this);
    lblBondTotal->setObjectName(QStringLiteral("lblBondTotal"));
    auto *totals = new QHBoxLayout;
    totals->addStretch();
    for (QLabel *l : {lblLEOBondTotal, lblJudgeBondTotal, lblBondTotal}) totals->addWidget(l);

    FActions = new plat::ActionList(this);
    actOpenCase = FActions->add("actOpenCase", QStringLiteral("&Open Case"));
    actCloseCase = FActions->add("actCloseCase", QStringLiteral("&Close Case"));
    actDismissCase = FActions->add("actDismissCase", QStringLiteral("&Dismiss Case"));
    actBondSatisfied = FActions->add("actBondSatisfied", QStringLiteral("&Bond Satisfied"));
    actFineSatisfied = FActions->add("actFineSatisfied", QStringLiteral("&Fine Satisfied"));
    actFirstAppearance = FActions->add("actFirstAppearance", QStringLiteral("First &Appearance Done"));
    auto *buttons = new QGridLayout;
    int i = 0;
    // Each entry holds the address of a button member, so the loop fills the members themselves.
    // The first entry spells out std::tuple to give the braced ones after it their type.
    for (auto [button, action, name] : {std::tuple{&btnOpenCase, actOpenCase, "btnOpenCase"}, {&btnCloseCase, actCloseCase, "btnCloseCase"},
                                        {&btnDismissCase, actDismissCase, "btnDismissCase"},
                                        {&btnBondSatisfied, actBondSatisfied, "btnBondSatisfied"},
                                        {&btnFineSatisfied, actFineSatisfied, "btnFineSatisfied"},
                                        {&btnFirstAppearance, actFirstAppearance, "btnFirstAppearance"}}) {
        *button = plat::ActionList::button(name, action->text(), action, this);
        // Three buttons to a row: the fourth, with i = 3, lands in row 1, column 0.
        buttons->addWidget(*button, i / 3, i % 3);
        ++i;
    }
    // The module is looked up at each call, and the order of the tests matters: the pointer first,
    // then whether the query is open, then its rows. A row being edited blocks the commands too.
    const auto haveCase = [] {
        return dtmHoldmark && dtmHoldmark->qryCases->isActive() && !dtmHoldmark->qryCases->isEmpty() &&
               !dtmHoldmark->qryCases->isEditing();
    };
    // A command's place in this list is the number handed to OpenCloseOrCancelCase, from 0 for
    // open to 5 for first appearance; reordering the list would send the wrong command.
    const QList<QAction *> commands{actOpenCase, actCloseCase, actDismissCase, actBondSatisfied, actFineSatisfied, actFirstAppearance};
    for (int what = 0; what < commands.size(); ++what)
        FActions->bind(commands[what], [this, what] { Run(what); }, haveCase);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdCases, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    FActions->update();
}

void TfaHMCases::OpenCases()
{
    if (!dtmHoldmark) return;
    ReopenWithParam(*dtmHoldmark->qryCases, QStringLiteral("BookNo"), dtmHoldmark->xsHMNO);
    ShowTotals();
}

// Without a booking module the labels keep their text, but the commands are still re-evaluated.
void TfaHMCases::ShowTotals()
{
    if (dtmHoldmark) {
        lblLEOBondTotal->setText(QStringLiteral("Officer Bonds: $") + dtmHoldmark->xcBONLEOAMOUNTTOTAL.toString());
        lblJudgeBondTotal->setText(QStringLiteral("Judge Bonds: $") + dtmHoldmark->xcBONJUDAMOUNTTOTAL.toString());
        lblBondTotal->setText(QStringLiteral("Total Bonds: $") + dtmHoldmark->xcBONDAMOUNTSTOTAL.toString());
    }
    FActions->scheduleUpdate();
}

// Uses dtmHoldmark without a test of its own, so it must be reached only through the commands
// bound with haveCase.
void TfaHMCases::Run(int iWhatToDo)
{
    dtmHoldmark->OpenCloseOrCancelCase(iWhatToDo);
    ShowTotals();
}
