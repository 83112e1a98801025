#include "recordview/tabs/faHMRecCasesTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "recordview/InmateRecord.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

QString userString(const QString &key)
{
    return dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("UserStrings"), key, QString()).trimmed() : QString();
}

} // namespace

TfaHMRecCasesTab::TfaHMRecCasesTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsCases", parent)
{
    fraCasesGenericGrid = GenericGrid("fraCasesGenericGrid", Columns());
    fraCasesGenericGrid->wwDBGrid1->setDataSource(Module().dtsCases);

    lblLEOBondTotal = new QLabel(this);
    lblLEOBondTotal->setObjectName(QStringLiteral("lblLEOBondTotal"));
    lblJudgeBondTotal = new QLabel(this);
    lblJudgeBondTotal->setObjectName(QStringLiteral("lblJudgeBondTotal"));
    lblBondTotal = new QLabel(this);
    lblBondTotal->setObjectName(QStringLiteral("lblBondTotal"));
    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    for (QLabel *l : {lblLEOBondTotal, lblJudgeBondTotal, lblBondTotal}) totals->addWidget(l);

    FActions = new plat::ActionList(this);
    actOpenCase = FActions->add("actOpenCase", QStringLiteral("Open Case"));
    actCloseCase = FActions->add("actCloseCase", QStringLiteral("Close Case"));
    actCancelCase = FActions->add("actCancelCase", QStringLiteral("Dismiss Case"));
    actBondSatisfied = FActions->add("actBondSatisfied", QStringLiteral("Bond Satisfied"));
    actFineSatisfied = FActions->add("actFineSatisfied", QStringLiteral("Fine Satisfied"));
    actFirstAppearance = FActions->add("actFirstAppearance", QStringLiteral("First Appearance Done"));
    // A case is changed only on a record that may be changed.
    const auto onCase = [this] {
        const plat::Dataset &cases = *Module().qryCases;
        return FRecord.RecordEditable() && cases.isActive() && !cases.isEmpty() && !cases.isEditing();
    };
    const QList<QAction *> commands{actOpenCase, actCloseCase, actCancelCase, actBondSatisfied, actFineSatisfied, actFirstAppearance};
    for (int what = 0; what < commands.size(); ++what)
        FActions->bind(commands[what], [this, what] { Run(what); }, onCase, QStringLiteral("TfaHMRecCasesTab.CaseState"));
    pmCaseState = new QMenu(this);
    pmCaseState->setObjectName(QStringLiteral("pmCaseState"));
    pmCaseState->addActions(commands);
    connect(pmCaseState, &QMenu::aboutToShow, FActions, &plat::ActionList::update);
    fraCasesGenericGrid->wwDBGrid1->setPopupMenu(pmCaseState);

    SetChildRecordHost(DetailHost());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ChildRecordPage(TChildList::Cases, fraCasesGenericGrid, fraCasesGenericGrid->wwDBGrid1), 1);
    layout->addLayout(totals);
    ShowTotals();
}

QList<plat::GridColumn> TfaHMRecCasesTab::Columns() const
{
    const QString byLabel = userString(QStringLiteral("BondByLabel"));
    QList<plat::GridColumn> columns{FlagColumn("ExcludeFromLiveScan", QStringLiteral("Exclude From LiveScan"))};
    if (FShowSealed) columns << FlagColumn("IsSealed", QStringLiteral("Sealed?"));
    columns << TextColumn("CASENO", QStringLiteral("Case No"), QStringLiteral("ID")) << TextColumn("CASE_STATE", QStringLiteral("Case State"))
            << TextColumn("SENTENCE_STATUS", QStringLiteral("Sentence State")) << TextColumn("STATUS", QStringLiteral("Case Level"))
            << FlagColumn("BONDSATISFIED", QStringLiteral("Bond Satisfied")) << FlagColumn("FINESATISFIED", QStringLiteral("Fine Satisfied"))
            << FlagColumn("BONDNONE", QStringLiteral("Bond None ?")) << FlagColumn("FIRSTAPPEARANCEDONE", QStringLiteral("FAD"))
            << TextColumn("COURTCASENUM", QStringLiteral("Court Case No")) << TextColumn("ARRESTNO", QStringLiteral("Arrest No"))
            << TextColumn("ARR_DATE", QStringLiteral("Arrest Date")) << TimeColumn("ARR_TIME", QStringLiteral("Arrest Time"))
            << TextColumn("FingerPrintDeviceRecordNumber", QStringLiteral("Fingerprint #"))
            << TextColumn("OFFENSENO", QStringLiteral("Offense No")) << TextColumn("AGENCYNAME", QStringLiteral("Agency"))
            << TextColumn("Probable_Cause", QStringLiteral("Probable Cause"))
            << FlagColumn("BONDLEO", QStringLiteral("Bond ") + byLabel + QStringLiteral("?")) << FlagColumn("BONDJUD", QStringLiteral("Bond Judge?"))
            << FlagColumn("BONDPURGE", QStringLiteral("Purge")) << FlagColumn("BONDSURETY", QStringLiteral("Surety"));
    // The bond options the site names, in their order; the others have no column.
    for (const TBondOptionColumn &option : TInmateRecord::BondOptionColumns(userString))
        if (!option.Title.isEmpty()) columns << plat::GridColumn{option.Field, option.Title, {}, plat::GridColumn::Check, 0, {}};
    columns << TextColumn("BONDLEOAMOUNT", byLabel + QStringLiteral(" Amount")) << TextColumn("BONDJUDGEAMOUNT", QStringLiteral("Judge Amount"))
            << TextColumn("TOTALBONDS", QStringLiteral("Total Bonds"));
    return columns;
}

void TfaHMRecCasesTab::SetShowSealed(bool Show)
{
    FShowSealed = Show;
    fraCasesGenericGrid->wwDBGrid1->setColumns(Columns());
}

void TfaHMRecCasesTab::Activate()
{
    TdtmHoldmark &m = Module();
    FRecord.InstallCasesGuard();
    ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), m.xsHMNO);
    FRecord.LoadTabRights(tabCases);
    // The site's names for the officer's bond and the bond options.
    fraCasesGenericGrid->wwDBGrid1->setColumns(Columns());
    ShowTotals();
    UpdateChildCommands();
}

void TfaHMRecCasesTab::ShowTotals()
{
    const TdtmHoldmark &m = Module();
    lblLEOBondTotal->setText(QStringLiteral("Officer Bonds: $") + m.xcBONLEOAMOUNTTOTAL.toString());
    lblJudgeBondTotal->setText(QStringLiteral("Judge Bonds: $") + m.xcBONJUDAMOUNTTOTAL.toString());
    lblBondTotal->setText(QStringLiteral("Total Bonds: $") + m.xcBONDAMOUNTSTOTAL.toString());
    FActions->scheduleUpdate();
}

void TfaHMRecCasesTab::Run(int iWhatToDo)
{
    Module().OpenCloseOrCancelCase(iWhatToDo);
    ShowTotals();
}
