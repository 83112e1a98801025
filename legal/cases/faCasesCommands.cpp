// The case frame's own commands: saving, closing, spell checking, and the
// case level that a save or a new charge asks for first.
#include "legal/cases/faCases.h"

#include "foundation/dmSpellCheck.h"
#include "platform/seam/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>

bool TfraCases::CaseLevelHolds(bool clickEdit)
{
    if (!FRules->CaseLevelBlocks(CaseLevel())) return true;
    plat::Prompt::current().information(TCaseRules::kCaseLevelRequired);
    FChangingPage = true;
    pgctrlCaseRecordEdit->setCurrentIndex(pgCaseRecord);
    FChangingPage = false;
    SetCasesEdit();
    cmbCaseLevel->setFocus();
    if (clickEdit) actEditCaseRecord->trigger();
    return false;
}

void TfraCases::actSaveSoFarExecute()
{
    if (!CaseLevelHolds(true)) return;
    if (!FRules->SaveCaseRecord()) ShowDispositionOfficer();
    ShowCase();
}

void TfraCases::actSaveAndExitExecute()
{
    // A missing level is told and the case stays in the window, on the level.
    if (FRules->CaseLevelBlocks(CaseLevel())) {
        plat::Prompt::current().information(TCaseRules::kCaseLevelRequired);
        ShowCaseLevel();
        return;
    }
    if (!FRules->SaveCaseRecord()) {
        // A disposition without its officer keeps the window open on it.
        if (FDispositions.OfficerMissing()) {
            ShowDispositionOfficer();
            return;
        }
        // A save that failed was told, and keeps the window with the edits:
        // closing would only try them again.
        if (FRules->EditsPending()) return;
    } else {
        CheckCaseNeedsToBESendToCourt();
    }
    CloseHost(IDetailFrameControl::mrAbort);
}

void TfraCases::ShowCaseLevel()
{
    FChangingPage = true;
    pgctrlCaseRecordEdit->setCurrentIndex(pgCaseRecord);
    FChangingPage = false;
    SetCasesEdit();
    cmbCaseLevel->setFocus();
}

void TfraCases::ShowMissingValue()
{
    if (FDispositions.OfficerMissing()) ShowDispositionOfficer();
    else ShowCaseLevel();
}

void TfraCases::actCloseExecute()
{
    if (TCaseRules::CloseIsCancel(FRules->ModuleState())) {
        CloseHost(IDetailFrameControl::mrCancel);
        return;
    }
    // "&Close" saves the case for whoever may change it; anybody else, and a
    // case that could not be stored for a missing level, just leaves (nothing
    // was changed).
    if (TCaseRules::EditEnabled(FRules->ModuleState()) && !FRules->CaseLevelBlocks(CaseLevel())) actSaveAndExitExecute();
    else CloseHost(IDetailFrameControl::mrAbort);
}

void TfraCases::actSpellCheckExecute()
{
    QPlainTextEdit *memo = nullptr;
    switch (pgctrlCaseRecordEdit->currentIndex()) {
    case pgBondOptions: memo = mmoBondConditions; break;
    case pgDisposition: memo = mmoDispoComments; break;
    case pgVictims: memo = mmoVictimMessage; break;
    case pgComments: memo = mmoComments; break;
    default: break;
    }
    if (!memo || memo->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    // A memo the officer may not change (read-only, or in a closed panel) is not walked: a
    // replaced word would change it.
    if (!memo->isReadOnly() && memo->isEnabled()) TdtmSpellCheck::CheckSpelling(memo);
}
