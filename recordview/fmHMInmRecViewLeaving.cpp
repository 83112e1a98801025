// The record window's saving and leaving: Save So Far, Save And Exit,
// Close/Cancel, the questions asked before a save or a print, what the
// officer is asked on leaving, and the close that always lets the officer out.

#include "recordview/fmHMInmRecView.h"

#include "booking/HoldmarkProgress.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/faJailButton.h"
#include "foundation/utWindowLeave.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"

#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTabWidget>

void TfrmHMInmRecView::actSaveInmateSoFarExecute()
{
    if (!FRecord.Security().SaveCommands()) return;
    // The site's required values hold for what is stored.
    if (!CheckRequiredStatusAndJurisdiction()) return;
    // A save the database refused keeps the changes in the window and is not logged.
    if (!FRecord.SaveBooking(QStringLiteral("Save So Far"))) return;
    SavedKeepFromComment = FRecord.Value(QStringLiteral("KPFROMCOMMENTS")).toString().trimmed();
    RefreshRecordShown();
}

void TfrmHMInmRecView::actSaveAndExitExecute()
{
    if (!FRecord.Security().SaveCommands()) return;
    if (!CheckRequiredStatusAndJurisdiction()) return;
    TdtmHoldmark &m = FRecord.Module();
    HoldmarkProgressWindow progress(m.HoldmarkProgress);
    progress.Show(QStringLiteral("Closing..."), 100, 50);
    progress.StepIt();
    // A save the database refused keeps the window open with the changes.
    if (!FRecord.SaveBooking(QStringLiteral("Save and Exit"))) return;
    progress.StepIt();
    progress.Close();
    reject();
}

void TfrmHMInmRecView::actInmateRecordCancelExecute()
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &row = FRecord.Booking();
    // "&Cancel" drops the changes (result 2); "&Close" leaves a record without any (result 3).
    const bool cancelling = row.isEditing();
    if (cancelling) {
        plat::BusyCursor busy;
        // The dropped changes are logged first.
        m.WriteHoldmarkTransLog(row.fieldByName(QStringLiteral("BOOKNO")).asString(), row.fieldByName(QStringLiteral("VORNID")).asString(),
                                QString(), QStringLiteral("Close Booking Record"), QStringLiteral("HOLDMARK"), etCancel);
        row.cancel();
    }
    done(cancelling ? TfraJailButton::mrCancel : TfraJailButton::mrClose);
}

bool TfrmHMInmRecView::CheckUnsavedKeepFromComment()
{
    const QString now = FRecord.Value(QStringLiteral("KPFROMCOMMENTS")).toString().trimmed();
    if (now == SavedKeepFromComment) return true;
    const plat::Button answer = plat::Prompt::current().message(
        plat::MessageKind::Information,
        QStringLiteral("You have entered or changed data in the KEEP FROM COMMENTS section, but have not saved the data.\r\nDo you want to "
                       "SAVE the data?"),
        {plat::Button::Yes, plat::Button::No}, plat::Button::Yes);
    plat::Dataset &row = FRecord.Booking();
    if (answer == plat::Button::Yes) {
        SavedKeepFromComment = now;
        return FRecord.SaveBooking(QStringLiteral("Save So Far"));
    }
    if (!row.isEditing()) row.edit();
    row.fieldByName(QStringLiteral("KPFROMCOMMENTS")).setValue(SavedKeepFromComment);
    return true;
}

bool TfrmHMInmRecView::CheckRequiredStatusAndJurisdiction()
{
    const QStringList missing = FRecord.MissingRequiredValues();
    if (missing.isEmpty()) return true;
    QGuiApplication::restoreOverrideCursor();
    for (const QString &message : missing) plat::Prompt::current().warning(message);
    ShowMissingRequiredValue();
    return false;
}

void TfrmHMInmRecView::ShowMissingRequiredValue()
{
    if (FRecord.JurisdictionMissing()) {
        const QSignalBlocker quiet(fraHMInmRecView1->pgctrlInmateRecView);
        fraHMInmRecView1->pgctrlInmateRecView->setCurrentIndex(tabInfo);
        FShownTab = tabInfo;
    }
    if (FRecord.StatusMissing()) {
        NavigateTabs(tabClassification);
        TfaHMRecClassificationTab &classification = *fraHMInmRecView1->tbsClassification;
        classification.pgctrlClassification->setCurrentWidget(classification.tsSpecials);
    }
}

TLeaveFacts TfrmHMInmRecView::LeaveFacts() const
{
    TLeaveFacts facts;
    facts.Changed = HasPendingChanges({&FRecord.Booking()});
    facts.Missing = FRecord.MissingRequiredValues();
    facts.CanSave = FRecord.Security().SaveCommands();
    // Changes that cannot be saved say why (a new booking without its person, no right).
    if (facts.Changed && !facts.CanSave) facts.Missing << FRecord.Security().SaveCommandsWhy();
    return facts;
}

void TfrmHMInmRecView::reject() { done(2); }

void TfrmHMInmRecView::FormClose() { FRecord.CloseRecord(); }

void TfrmHMInmRecView::done(int r)
{
    // The window always lets the officer out: the site's required values are
    // asked of a save, never of leaving (whatever is not saved is dropped).
    if (FClosing) return;
    FClosing = true;
    try {
        FormClose();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e));
    }
    TQelThemeForm::done(r);
}
