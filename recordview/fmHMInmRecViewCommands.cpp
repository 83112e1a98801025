// The record window's commands: each action made once with its rule and
// handler, the cell commands, and the button column that follows them.

#include "recordview/fmHMInmRecView.h"

#include "booking/fmHMCellAssigment.h"
#include "foundation/fmAbout.h"
#include "platform/ui/ActionList.h"
#include "recordview/CellCommands.h"
#include "recordview/FingerPrints.h"
#include "recordview/JurisdictionCommand.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

// Makes the commands first and then binds them. Each bind takes a handler, a rule that says
// whether the command is enabled and a procedure name, and explain adds the text for a command
// that is off. BuildMenus and BuildButtons take the action pointers stored here, and BuildMenus
// also reads TabJumps, so both depend on this having run.
void TfrmHMInmRecView::BuildActions()
{
    FActions = new plat::ActionList(this);
    const auto key = [](const char *text) { return QKeySequence(QLatin1String(text)); };
    acAddInmate = FActions->add("acAddInmate", QStringLiteral("Add Inmate From MNI"), key("Ctrl+Alt+A"));
    acViewInmate = FActions->add("acViewInmate", QStringLiteral("View Inmate &MNI"), key("Ctrl+Alt+V"));
    actSaveInmateSoFar = FActions->add("actSaveInmateSoFar", QStringLiteral("&Save So Far"), key("Alt+S"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"), key("Alt+E"));
    actInmateRecordCancel = FActions->add("actInmateRecordCancel", QStringLiteral("&Close"), key("Alt+C"));
    actPrintInmateRecord = FActions->add("actPrintInmateRecord", QStringLiteral("&Print Inmate Record"), key("Alt+P"));
    actFingerPrintInterface = FActions->add("actFingerPrintInterface", QStringLiteral("Fingerprint &Interface"));
    actFingerPrints = FActions->add("actFingerPrints", QStringLiteral("&Fingerprints"));
    // The caption spells out its own key, so a new shortcut here has to be changed in the text as
    // well. The action is made here, but its handler and rule are bound later, in
    // BuildCellActions.
    actAssignCell = FActions->add("actAssignCell", QStringLiteral("Assign Cell (Ctrl+C)"), key("Ctrl+C"));
    actChangeBookDate = FActions->add("actChangeBookDate", QStringLiteral("Change Booking Date"));
    actHelp = FActions->add("actHelp", QStringLiteral("Help"), key("Alt+F1"));
    actAbout = FActions->add("actAbout", QStringLiteral("About"));
    acReleaseInmate = FActions->add("acReleaseInmate", QStringLiteral("Release Inmate"));
    TdtmHoldmark &m = FRecord.Module();
    Q_UNUSED(m)
    FActions->bind(acAddInmate, [this] { acAddInmateExecute(); }, [this] { return acAddInmateUpdate(); },
                   QStringLiteral("TfrmHMInmRecView.acAddInmateExecute"));
    FActions->bind(acViewInmate, [this] { acViewInmateExecute(); }, [this] { return FRecord.Security().ViewInmateMNI(); },
                   QStringLiteral("TfrmHMInmRecView.acViewInmateExecute"));
    FActions->explain(acAddInmate, [this] { return FRecord.Security().AddInmateFromMNIWhy(); });
    FActions->explain(acViewInmate, [this] { return FRecord.Security().ViewInmateMNIWhy(); });
    // The jurisdiction window; its button is the Info tab's.
    actChangeJurisdiction = FActions->add("actChangeJurisdiction", QStringLiteral("..."), key("Ctrl+J"));
    // Handler, rule and reason each ask for the command when they are called, and nothing is kept
    // from the time of building, so the answer follows the record as it stands at that moment.
    FActions->bind(actChangeJurisdiction, [this] { actChangeJurisdictionExecute(); }, [this] { return JurisdictionCommand().Enabled(); },
                   QStringLiteral("TfrmHMInmRecView.actChangeJurisdictionExecute"));
    FActions->explain(actChangeJurisdiction, [this] { return JurisdictionCommand().Why(); });
    // What follows the booking row without a command of its own.
    actFormUpdate = FActions->add("actFormUpdate", QString());
    // The work sits in the rule and the handler is empty: when the action list asks whether this
    // action is enabled, the Info tab's flags are refreshed on the way. The frame is tested first
    // because the rule can be asked while there is none. The answer is true in both cases.
    FActions->bind(actFormUpdate, [] {}, [this] {
        if (fraHMInmRecView1) fraHMInmRecView1->tbsInfo->UpdateFlagsGroup();
        return true;
    });
    // Saving needs a change to save, the full booking level and a booking with its person.
    const auto maySave = [this] { return FRecord.Security().SaveCommands(); };
    // The rule here and the check at the head of actSaveInmateSoFarExecute are the same
    // SaveCommands, so the handler also refuses when it is reached without the action. Save And
    // Exit is built the same way.
    FActions->bind(actSaveInmateSoFar, [this] { actSaveInmateSoFarExecute(); }, maySave,
                   QStringLiteral("TfrmHMInmRecView.actSaveInmateSoFarExecute"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); }, maySave, QStringLiteral("TfrmHMInmRecView.actSaveAndExitExecute"));
    for (QAction *save : {actSaveInmateSoFar, actSaveAndExit}) FActions->explain(save, [this] { return FRecord.Security().SaveCommandsWhy(); });
    // "&Close" while the booking row holds no changes, "&Cancel" while it does.
    FActions->bind(actInmateRecordCancel, [this] { actInmateRecordCancelExecute(); }, [this] {
        // The caption follows the same isEditing test that actInmateRecordCancelExecute uses to
        // choose between dropping the changes and plain closing, so the word on the button matches
        // what a click will do. If one of the two tests changes, the other must change with it.
        const QString caption = FRecord.Booking().isEditing() ? QStringLiteral("&Cancel") : QStringLiteral("&Close");
        actInmateRecordCancel->setText(caption);
        // The button gets its text separately from the action. It is made in BuildButtons, after
        // the actions it follows, so the pointer is tested for a rule that runs before then.
        if (fraJailButton) fraJailButton->setText(caption);
        return true;
    }, QStringLiteral("TfrmHMInmRecView.actInmateRecordCancelUpdate"));
    FActions->bind(actAbout, [] { ShowAbout(); }, [] { return true; }, QStringLiteral("TfrmHMMainMenu.mmiAboutClick"));
    // A TFingerPrints is made over the record for each question and dropped afterwards, so no
    // state is carried from the rule to the handler. The rule needs two inputs, the interface
    // switch and the right to add an inmate from the MNI.
    FActions->bind(actFingerPrintInterface, [this] { actFingerPrintInterfaceExecute(); },
                   [this] { return TFingerPrints(FRecord).InterfaceEnabled(xbFingerPrintInterfaceActive, FRecord.Security().AddInmateFromMNI()); },
                   QStringLiteral("TfrmHMInmRecView.actFingerPrintInterfaceExecute"));
    FActions->bind(actFingerPrints, [this] { TFingerPrints(FRecord).CapturePrints(); },
                   [this] { return TFingerPrints(FRecord).CaptureEnabled(FCaptureFingerPrints, FRecord.Security().AddInmateFromMNI()); },
                   QStringLiteral("TfrmHMInmRecView.actFingerPrintsExecute"));

    // The reason is given the same two inputs as the rule above, which keeps the explanation in
    // step with the state. The capture command does the same with its own switch,
    // FCaptureFingerPrints.
    FActions->explain(actFingerPrintInterface,
                      [this] { return TFingerPrints(FRecord).InterfaceWhy(xbFingerPrintInterfaceActive, FRecord.Security().AddInmateFromMNI()); });
    FActions->explain(actFingerPrints,
                      [this] { return TFingerPrints(FRecord).CaptureWhy(FCaptureFingerPrints, FRecord.Security().AddInmateFromMNI()); });

    FActions->bind(actPrintInmateRecord, [this] { actPrintCompleteInmateRecordExecute(); },
                   [this] { return FRecord.Security().PrintInmateRecord(); },
                   QStringLiteral("TfrmHMInmRecView.actPrintCompleteInmateRecordExecute"));
    FActions->explain(actPrintInmateRecord, [this] { return FRecord.Security().PrintInmateRecordWhy(); });
    FActions->bind(actHelp, [] { actHelpExecute(); }, [] { return true; }, QStringLiteral("TfrmHMInmRecView.actHelpExecute"));
    // Has to come after actAssignCell is made at the top, since BuildCellActions binds that action
    // without creating it.
    BuildCellActions();
    FActions->bind(actChangeBookDate, [this] { ChangeBookDate(); }, [this] { return FRecord.Security().ChangeBookingDate(); },
                   QStringLiteral("TfrmHMInmRecView.ChangeBookDate"));
    // The button for this command is not in the button column: BuildButtons hands the action to
    // the Release tab.
    FActions->bind(acReleaseInmate, [this] { acReleaseInmateExecute(); }, [this] { return FRecord.Security().ReleaseButton(); },
                   QStringLiteral("TfrmHMInmRecView.acReleaseInmateExecute"));
    FActions->explain(actChangeBookDate, [this] { return FRecord.Security().ChangeBookingDateWhy(); });
    FActions->explain(acReleaseInmate, [this] { return FRecord.Security().ReleaseButtonWhy(); });

    // The tab jumps, one per tab in the tabs' order.
    const struct {
        // The position of a row is its tab index, so a row added, removed or moved here must match
        // the pages of pgctrlInmateRecView. Info is 0, Classification is 3, Release is 9 and
        // Incidents, the last, is 14.
        const char *name, *caption, *shortcut;
    } jumps[] = {{"acTabsInfo", "Info", "F2"},
                 {"acTabProperty", "Property", "F3"},
                 {"MEDICAL1", "Medical", "F4"},
                 {"CLASSIFICATION1", "Classification", "F5"},
                 {"VISITORS1", "Visitors", "F6"},
                 {"CASES1", "Cases", "F7"},
                 {"SENTENCE2", "Sentence", "F8"},
                 {"EVENTS2", "Events", "F9"},
                 {"MOVE", "Transportation", "F10"},
                 {"RELEASE1", "Release", "F11"},
                 {"acTabsOfficerLog", "Releated Officer Log", "F12"},
                 {"acAttachments", "Attachments", "Ctrl+F11"},
                 {"acTabsAllVictims", "View All Victims", "Ctrl+F12"},
                 {"SpecialRequirements1", "Special Requirements", "Shift+F1"},
                 {"miIncidents", "Incidents", "Shift+F2"}};
    int index = 0;
    for (const auto &j : jumps) {
        QAction *jump = FActions->add(j.name, QLatin1String(j.caption), key(j.shortcut));
        // A copy made for this pass, which the lambdas below capture by value. Capturing index by
        // reference would leave them with a dead local once the method returns.
        const int tab = index++;
        // Without a frame the jump is disabled. With one it follows the visibility of its tab, so
        // a hidden tab cannot be reached by its key either.
        FActions->bind(jump, [this, tab] { NavigateTabs(tab); }, [this, tab] {
            return fraHMInmRecView1 && fraHMInmRecView1->pgctrlInmateRecView->isTabVisible(tab);
        }, QStringLiteral("TfrmHMInmRecView.NavigateTabs"));
        // A tab is left out for the user's access level (the medical screenings).
        FActions->explain(jump, [] { return QStringLiteral("Your access level does not show this tab."); });
        // The list keeps the tab order, so TabJumps[i] is the jump to tab i. BuildMenus relies on
        // this when it compares i with tabOfficerLog.
        TabJumps << jump;
    }
    // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs shown, wherever the
    // focus is; the Sentence tab, a command rather than a place, is passed.
    QAction *nextTab = FActions->add("actNextTab", QStringLiteral("Next Tab"), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    QAction *previousTab = FActions->add("actPreviousTab", QStringLiteral("Previous Tab"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
    // Qt usually reports Shift+Tab as Key_Backtab, but the plain Key_Tab with Shift can arrive
    // too, so both forms are registered. setShortcuts replaces the whole list, which is why the
    // sequence given to add is repeated.
    previousTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    // With the window context the keys work from whichever child widget has the focus, and not
    // just from one of them.
    for (QAction *step : {nextTab, previousTab}) step->setShortcutContext(Qt::WindowShortcut);
    // No rule is passed for the two steps. The argument to StepTabs is the direction, 1 forward
    // and -1 back.
    FActions->bind(nextTab, [this] { StepTabs(1); }, {}, QStringLiteral("TfrmHMInmRecView.NavigateTabs"));
    FActions->bind(previousTab, [this] { StepTabs(-1); }, {}, QStringLiteral("TfrmHMInmRecView.NavigateTabs"));
}

// Makes the remaining cell actions and binds them together with Assign Cell. The pattern is the
// same for most: a method of FCells does the work and returns whether something was done, and on
// true CellCommandDone brings the window up to date. The handlers reach FCells through this
// window, so it must live as long as the actions can fire.
void TfrmHMInmRecView::BuildCellActions()
{
    // The two cell windows are passed in as functions, so TCellCommands opens them without naming
    // them itself. The window owns the object through FCells.
    FCells = std::make_unique<TCellCommands>(FRecord, TCellWindows{[] { return ShowCellAssignment(); }, [] { return ShowCellReservation(); }});
    actUnAssignCell = FActions->add("actUnAssignCell", QStringLiteral("Unassign Cell"));
    actReserveCell = FActions->add("actReserveCell", QStringLiteral("Reserve Cell"));
    actUnreserveCell = FActions->add("actUnreserveCell", QStringLiteral("Unreserve Cell"));
    actCellHistory = FActions->add("actCellHistory", QStringLiteral("Cell History"));
    actTransferToFacility = FActions->add("actTransferToFacility", QStringLiteral("Transfer To Facility"));
    actReserveCellAtFacility = FActions->add("actReserveCellAtFacility", QStringLiteral("Reserve Cell at Facility"));
    // A command is enabled by its rule and runs only while it is (its key too).
    FActions->bind(actAssignCell, [this] { if (FCells->AssignCell()) CellCommandDone(); else fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights(); },
                   [this] { return FRecord.Security().AssignCell(); }, QStringLiteral("TfrmHMInmRecView.actAssingCellExecute"));
    // A false result leaves the window as it is. Assign Cell differs here: when it returns false,
    // the check boxes and warning lights are still refreshed.
    FActions->bind(actUnAssignCell, [this] { if (FCells->UnassignCell()) CellCommandDone(); },
                   [this] { return FRecord.Security().UnassignCell(); }, QStringLiteral("TfrmHMInmRecView.actUnAssignCellExecute"));
    FActions->bind(actReserveCell, [this] { if (FCells->ReserveCell()) CellCommandDone(); },
                   [this] { return FRecord.Security().ReserveCell(); }, QStringLiteral("TfrmHMInmRecView.actReserveCellExecute"));
    FActions->bind(actUnreserveCell, [this] {
        // The reserved location is read from the label on the Classification tab at the moment of
        // the click. That text is therefore input to the command and not just display, and a
        // change to how the label is worded reaches UnreserveCell.
        if (FCells->UnreserveCell(fraHMInmRecView1->tbsClassification->lblReservedLocation->text())) CellCommandDone();
    }, [this] { return FRecord.Security().UnreserveCell(); }, QStringLiteral("TfrmHMInmRecView.actUnreserveCellExecute"));
    FActions->bind(actReserveCellAtFacility, [this] { if (FCells->ReserveCellAtFacility()) CellCommandDone(); },
                   [this] { return FRecord.Security().ReserveCellAtFacility(); },
                   QStringLiteral("TfrmHMInmRecView.actReserveCellAtFacilityExecute"));
    // A completed transfer: the inmate belongs to another facility, the record closes.
    FActions->bind(actTransferToFacility, [this] { if (FCells->TransferToFacility()) reject(); },
                   [this] { return FRecord.Security().TransferToFacility(); }, QStringLiteral("TfrmHMInmRecView.acttransferToFacilityExecute"));
    // Cell History has a rule that is always true, so it needs no entry in the reasons below, and
    // no refresh follows it.
    FActions->bind(actCellHistory, [this] { FCells->CellHistory(); }, [] { return true; },
                   QStringLiteral("TfrmHMInmRecView.actCellHistoryExecute"));
    // Pairs each action with the member function that explains it. Each row must name the
    // counterpart of the rule bound above, such as AssignCellWhy for AssignCell, or the officer
    // would read the reason of another command.
    const std::pair<QAction *, QString (TRecordSecurity::*)() const> reasons[] = {
        {actAssignCell, &TRecordSecurity::AssignCellWhy},
        {actUnAssignCell, &TRecordSecurity::UnassignCellWhy},
        {actReserveCell, &TRecordSecurity::ReserveCellWhy},
        {actUnreserveCell, &TRecordSecurity::UnreserveCellWhy},
        {actReserveCellAtFacility, &TRecordSecurity::ReserveCellAtFacilityWhy},
        {actTransferToFacility, &TRecordSecurity::TransferToFacilityWhy},
    };
    // The member pointer is captured by value because the array ends with this method while the
    // lambdas stay in the action list. The record's security is asked when the reason is needed.
    for (const auto &[action, why] : reasons) FActions->explain(action, [this, why] { return (FRecord.Security().*why)(); });
}

// Runs after a cell command that reported success. The housing recommendation, the reserved
// location and the warning lights are shown anew, and then the rules are scheduled to be asked
// again, since a changed cell can switch the cell commands on or off.
void TfrmHMInmRecView::CellCommandDone()
{
    LoadHousingRecommendation();
    ShowReservedLocation();
    fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
    FActions->scheduleUpdate();
}

// Needs both the frame and the finished actions, because the buttons are tied to the action
// pointers as they are at this moment.
void TfrmHMInmRecView::BuildButtons()
{
    TfraHMInmRecView &frame = *fraHMInmRecView1;
    // The release and jurisdiction commands have their buttons on tabs, so the actions are handed
    // to those tabs and get no button in the column.
    frame.tbsRelease.Shell()->SetReleaseCommand(acReleaseInmate);
    frame.tbsInfo->SetJurisdictionCommand(actChangeJurisdiction);
    bbViewInmateMNI = frame.AddButton("bbViewInmateMNI", QStringLiteral("View Inmate &MNI"), acViewInmate);
    bbSaveAndExit = frame.AddButton("bbSaveAndExit", QStringLiteral("Save And E&xit"), actSaveAndExit);
    bbSaveSoFarInmateRecord = frame.AddButton("bbSaveSoFarInmateRecord", QStringLiteral("&Save So Far"), actSaveInmateSoFar);
    bbHMAddFromMNI = frame.AddButton("bbHMAddFromMNI", QStringLiteral("Add From MNI"), acAddInmate);
    bbPrintInmateRecord = frame.AddButton("bbPrintInmateRecord", QStringLiteral("&Print Inmate Record"), actPrintInmateRecord);
    bbFingerPrintInterface = frame.AddButton("bbFingerPrintInterface", QStringLiteral("Fingerprint &Interface"), actFingerPrintInterface);
    bbFingerPrints = frame.AddButton("bbFingerPrints", QStringLiteral("&Fingerprints"), actFingerPrints);
    frame.AddButtonSpacer();
    // The button starts as "&Close". The rule of actInmateRecordCancel later sets it to "&Cancel"
    // while the booking row is being edited, which is why the pointer is kept.
    fraJailButton = frame.AddButton("fraJailButton", QStringLiteral("&Close"), actInmateRecordCancel);
}
