// The record window's tabs: moving between them, each page made the first
// time it comes in front and the window's commands put on it then, and what
// the pages made so far show again after a change.

#include "recordview/fmHMInmRecView.h"

#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "foundation/dmSpellCheck.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"

#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>

void TfrmHMInmRecView::TabBuilt(int Index)
{
    TdtmHoldmark &m = FRecord.Module();
    TfraHMInmRecView &frame = *fraHMInmRecView1;
    if (Index == tabClassification) {
        TfaHMRecClassificationTab &classification = *frame.tbsClassification.Shell();
        QMenu *cellOptions = classification.ppmCellOptions;
        for (QAction *a : {actAssignCell, actUnAssignCell, actReserveCell, actUnreserveCell, actCellHistory, actTransferToFacility,
                           actReserveCellAtFacility}) {
            QAction *item = cellOptions->addAction(a->text());
            item->setObjectName(a->objectName().mid(3) + QStringLiteral("1"));
            plat::ActionList::follow(item, a);
        }
        connect(cellOptions, &QMenu::aboutToShow, FActions, &plat::ActionList::update);
        LoadHousingRecommendation();
        ShowReservedLocation();
        // The warning boxes take their colours.
        frame.UpdateCheckBoxesAndWarnignLights();
        // Live spell checking of the two comment editors, with the booking user's learned words.
        TdtmSpellCheck::InitializeSpellChecker(m.xsHMUserName, classification.dbmmKeepFromProperties);
    } else if (Index == tabRelease) {
        TdtmSpellCheck::InitializeSpellChecker(m.xsHMUserName, frame.tbsRelease.Shell()->dbmmReleaseComments);
    }
}

void TfrmHMInmRecView::LoadHousingRecommendation()
{
    // Shown once the Classification tab's page is made, which shows it then.
    TfaHMRecClassificationTab *classification = fraHMInmRecView1->tbsClassification.IfBuilt();
    if (classification) classification->lblRecommendedLocation->setText(FRecord.HousingRecommendation());
}

void TfrmHMInmRecView::ShowReservedLocation()
{
    TfaHMRecClassificationTab *classification = fraHMInmRecView1->tbsClassification.IfBuilt();
    if (!classification) return;
    const QString key = FRecord.Module().xsInmateRecordUniqueKey;
    // The cell module is made on first use.
    classification->lblReservedLocation->setText(key.isEmpty() ? QString() : CellModule().GetReservedCellAndBedShortDescription(key));
}

void TfrmHMInmRecView::NavigateTabs(int iIndex)
{
    QTabWidget *tabs = fraHMInmRecView1->pgctrlInmateRecView;
    if (iIndex < 0 || iIndex >= tabs->count()) return;
    if (FShownTab == tabInfo && iIndex != tabInfo && !FRecord.MayLeaveInfo()) {
        plat::Prompt::current().warning(TInmateRecord::NoInmateWarning);
        return;
    }
    {
        // A change made by code runs the activation itself, once.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(iIndex);
    }
    TabChange(iIndex);
}

void TfrmHMInmRecView::StepTabs(int Step)
{
    QTabWidget *tabs = fraHMInmRecView1->pgctrlInmateRecView;
    const int count = tabs->count();
    for (int i = 1; i < count; ++i) {
        const int index = ((FShownTab + Step * i) % count + count) % count;
        if (index == tabSentence || !tabs->isTabVisible(index) || !tabs->isTabEnabled(index)) continue;
        NavigateTabs(index);
        return;
    }
}

void TfrmHMInmRecView::TabChange(int Index)
{
    QTabWidget *tabs = fraHMInmRecView1->pgctrlInmateRecView;
    // Leaving Info is refused while a new booking has no person.
    if (FShownTab == tabInfo && Index != tabInfo && !FRecord.MayLeaveInfo()) {
        {
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(tabInfo);
        }
        plat::Prompt::current().warning(TInmateRecord::NoInmateWarning);
        return;
    }
    FShownTab = Index;
    FRecord.RefreshBookingRowIfChanged();
    TfaHMRecTab *tab = fraHMInmRecView1->Tab(Index);
    // A tab's page is made the first time it comes in front.
    if (tab) tab->EnsureBuilt();
    if (Index == tabSentence) {
        // The Sentence tab is a command: the Info tab comes back in every case.
        std::exception_ptr failure;
        try {
            if (tab) tab->Activate();
        } catch (...) {
            failure = std::current_exception();
        }
        NavigateTabs(tabInfo);
        if (failure) std::rethrow_exception(failure);
        return;
    }
    if (tab) tab->Activate();
    FActions->scheduleUpdate();
}

void TfrmHMInmRecView::RefreshRecordShown()
{
    TfraHMInmRecView &frame = *fraHMInmRecView1;
    frame.ShowPublicRecordLabel();
    frame.tbsInfo->ShowPhoto();
    // A tab whose page is not made yet takes the state when it is made.
    if (TfaHMRecClassificationTab *classification = frame.tbsClassification.IfBuilt()) classification->UpdateEditing();
    if (TfaHMRecReleaseTab *release = frame.tbsRelease.IfBuilt()) release->UpdateEditing();
    FActions->update();
}

void TfrmHMInmRecView::ActivateIfBuilt(int Index)
{
    // A tab not made yet reads its lists when it first comes in front.
    TfaHMRecTab *tab = fraHMInmRecView1->Tab(Index);
    if (tab && tab->IsBuilt()) tab->Activate();
}
