// The record window's commands on the booking itself: the person from the
// index, the rights shown on the Info tab, the public record, the fingerprint
// interface, the jurisdiction and booking date, the assessments, the release.

#include "recordview/fmHMInmRecView.h"

#include "booking/BookingNeighbours.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/fmChangeJurisdiction.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvDateTimeEntry.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/seam/Uncaught.h"
#include "recordview/BookingDateChange.h"
#include "recordview/BookingFields.h"
#include "recordview/FingerPrints.h"
#include "recordview/InmateFromIndex.h"
#include "recordview/InmateRelease.h"
#include "recordview/JurisdictionCommand.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"

#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>

// Supplies the date entry as a callback. The entry writes into Entered by reference, and only Ok
// answers true; any other button tells the command that nothing was entered.
void TfrmHMInmRecView::ChangeBookDate()
{
    TBookingDateChange(FRecord).ChangeBookDate([](QDateTime &Entered) {
        // The command itself refuses a moment in the future, with its own message.
        return GetTimeStampEntry(QStringLiteral("New Booking"), QStringLiteral("Change Book Date/Time"), Entered) == plat::Button::Ok;
    });
}

// Runs the assessment selection for the site's own forms, with both flags false. The assessments
// are reopened for the booking in hand first, and the custody mode is switched off so the
// selection does not open in it.
void TfrmHMInmRecView::UserDefinedClassification()
{
    TdtmHoldmark &m = FRecord.Module();
    try {
        ReopenAllWithParam({m.qryAsses}, QStringLiteral("BookNo"), m.xsHMNO);
        m.xbCustodyAssessment = false;
        // The selection belongs to another part of the program and may not be installed. It is
        // then skipped, while the reload after it still runs.
        if (BookingNeighbours().ViewAssessmentSelection) BookingNeighbours().ViewAssessmentSelection(false, false);
        ActivateIfBuilt(tabAttachments);
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfrmHMInmRecView.UserDefinedClassification")));
    }
}

// One routine for two menu items. PREA goes to the selection as its second flag and picks the
// routine name for the error text: true calls the selection with (true, true) and reports
// actDefaultClassificationInterviewPREAExecute.
void TfrmHMInmRecView::actAssessmentExecute(bool PREA)
{
    TdtmHoldmark &m = FRecord.Module();
    const QString routine = PREA ? QStringLiteral("actDefaultClassificationInterviewPREAExecute") : QStringLiteral("actAssessmentExecute");
    try {
        ReopenAllWithParam({m.qryAsses}, QStringLiteral("BookNo"), m.xsHMNO);
        m.xbCustodyAssessment = false;
        if (BookingNeighbours().ViewAssessmentSelection) BookingNeighbours().ViewAssessmentSelection(true, PREA);
        ActivateIfBuilt(tabAttachments);
        // Read again because an interview just completed may have changed the recommendation on
        // show.
        LoadHousingRecommendation();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfrmHMInmRecView.") + routine));
    }
}

// Passes the same flags as the default interview, so xbCustodyAssessment is what tells the two
// apart. Two scope guards undo the set-up on every way out; after an exception they run before the
// warning is shown.
void TfrmHMInmRecView::actCustodyAssessmentExecute()
{
    TdtmHoldmark &m = FRecord.Module();
    try {
        m.xbCustodyAssessment = true;
        // The mode lasts for this selection only.
        const auto clear = qScopeGuard([&m] { m.xbCustodyAssessment = false; });
        // Both keys are read from the booking row: charges and earlier assessments go by booking
        // number, prior convictions by the person's number.
        const QVariant bookNo = FRecord.Value(QStringLiteral("BOOKNO")), vornId = FRecord.Value(QStringLiteral("VORNID"));
        ReopenAllWithParam({m.qryHMCUSTODYASSESS, m.qryAllCurrentCharges}, QStringLiteral("BookNo"), bookNo);
        ReopenAllWithParam({m.qryPriorConvictions}, QStringLiteral("VORNID"), vornId);
        // Declared after the guard for the mode, so it runs before it: the warning lights are
        // refreshed while the custody mode is still on. The queries also stay open through the tab
        // reload and the housing recommendation below.
        const auto close = qScopeGuard([this, &m] {
            fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
            for (plat::Dataset *d : {static_cast<plat::Dataset *>(m.qryHMCUSTODYASSESS), static_cast<plat::Dataset *>(m.qryAllCurrentCharges),
                                     static_cast<plat::Dataset *>(m.qryPriorConvictions)})
                if (d && d->isActive() && !d->isEditing()) d->close();
        });
        if (BookingNeighbours().ViewAssessmentSelection) BookingNeighbours().ViewAssessmentSelection(true, false);
        ActivateIfBuilt(tabAttachments);
        LoadHousingRecommendation();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e));
    }
}

TJurisdictionCommand TfrmHMInmRecView::JurisdictionCommand() { return TJurisdictionCommand(FRecord, [] { ShowChangeJurisdiction(); }); }

void TfrmHMInmRecView::actChangeJurisdictionExecute()
{
    // False means the command did not go through, so neither the row nor the commands need
    // refreshing.
    if (!JurisdictionCommand().Run()) return;
    // The window may have written the booking's jurisdiction.
    FRecord.RefreshBookingRow();
    FActions->scheduleUpdate();
}

void TfrmHMInmRecView::actFingerPrintInterfaceExecute()
{
    // The active tab's data is read again after the hand-over.
    TFingerPrints(FRecord).FingerPrintInterface([this] { TabChange(fraHMInmRecView1->pgctrlInmateRecView->currentIndex()); });
}

// Hands the site's fingerprint setting, read once at creation, to the Release tab, which makes the
// check.
bool TfrmHMInmRecView::InmateCanBeReleased() { return fraHMInmRecView1->tbsRelease->InmateCanBeReleased(FCaptureFingerPrints); }

// Releases the booking in view through TInmateRelease, which gets two callbacks from the window:
// the release check and the printing of the release sheet.
void TfrmHMInmRecView::acReleaseInmateExecute()
{
    // The rule is asked again: a command run by its key or from code is held to it too.
    if (!FRecord.Security().ReleaseButton()) return;
    xbCallOnInmateRelease = false;
    TInmateRelease release(FRecord, {[this] { return InmateCanBeReleased(); },
                                     [this] {
                                         xbCallOnInmateRelease = true;
                                         // Clears the flag even if the sheet throws; otherwise a
                                         // later print from the Reports menu would be taken for
                                         // one made by the release.
                                         const auto reset = qScopeGuard([this] { xbCallOnInmateRelease = false; });
                                         ReleaseSheet1Click();
                                     }});
    if (!release.Release()) {
        // The release did not go through, so the window stays open and shows the record again.
        RefreshRecordShown();
        return;
    }
    // Leaves the way Cancel does, so the opener gets result 2 after a release.
    reject();
}

// Besides answering for its own command, it sets the state of the Info tab's booking group, the
// public-record label and the interview items. The answer itself depends only on the right to add
// from the index.
bool TfrmHMInmRecView::acAddInmateUpdate()
{
    const TRecordSecurity security = FRecord.Security();
    fraHMInmRecView1->tbsInfo->grpBookingInfo1->setEnabled(security.BookingGroup());
    fraHMInmRecView1->lblPublicRecord->setEnabled(security.PublicRecordLabel());
    // The custody assessment and the site's forms stay offered: the selection applies its own rights.
    if (security.ClassificationInterview()) {
        // A selection that is not installed takes precedence over the rights as the reason given.
        // Both interview items get the same one.
        const QString why = BookingNeighbours().ViewAssessmentSelection ? security.ClassificationInterviewWhy() : MissingNeighbourWhy();
        for (QAction *item : {fraHMInmRecView1->miDefaultClassificationInterview, fraHMInmRecView1->miDefaultClassificationInterviewPREA})
            plat::ActionList::setState(item, why);
    }
    if (security.SuicideTest())
        plat::ActionList::setState(fraHMInmRecView1->miSuicideTest,
                                   BookingNeighbours().ViewSuicidalQuestions ? security.SuicideTestWhy() : MissingNeighbourWhy());
    return security.AddInmateFromMNI();
}

// Sets the starting state at creation. The public-record label begins disabled and is enabled by
// acAddInmateUpdate once the rights allow it.
void TfrmHMInmRecView::SetInitialRecordSecurity()
{
    const TRecordSecurity security = FRecord.Security();
    fraHMInmRecView1->tbsInfo->SetInitialRecordSecurity(security);
    fraHMInmRecView1->tbsInfo->LoadOfficers();
    fraHMInmRecView1->lblPublicRecord->setEnabled(false);
}

void TfrmHMInmRecView::acAddInmateExecute()
{
    TdtmHoldmark &m = FRecord.Module();
    // The rule is asked again: a command run by its key or from code is held to it too.
    if (!FRecord.Security().AddInmateFromMNI()) return;
    const TInmateFromIndex::TAddResult result = TInmateFromIndex(FRecord).AddInmate(FCaptureFingerPrints);
    // Any result but Added leaves the window, its title and FBooked as they were.
    if (result != TInmateFromIndex::TAddResult::Added) return;
    // From here on the booking counts as stored. It is then taken into view again before the
    // lights, the title and the tabs are refreshed from it.
    FBooked = true;
    FRecord.TakeBookingInView();
    // The skills brought forward show on the Classification tab.
    ActivateIfBuilt(tabClassification);
    fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
    setWindowTitle(QStringLiteral("Inmate Record [Booking No # ") + m.xsHMNO + QStringLiteral(" ]"));
    RefreshRecordShown();
}

// The index record may have been changed while it was open, so the booking is taken into view
// again and everything shown is refreshed, whatever the officer did there.
void TfrmHMInmRecView::acViewInmateExecute()
{
    TInmateFromIndex(FRecord).ViewInmate();
    FRecord.TakeBookingInView();
    fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
    RefreshRecordShown();
}

// Asks for the same right that enables the label, then toggles the booking's value and redraws the
// label from it.
void TfrmHMInmRecView::lblPublicRecordDblClick()
{
    if (!FRecord.Security().PublicRecordLabel()) return;
    TBookingFields(FRecord).TogglePublicRecord();
    fraHMInmRecView1->ShowPublicRecordLabel();
}
