/*
 * Shows a booking's visitors in a grid with commands to allow, disallow and schedule visits, and a
 * red warning line above it. FCommands carries the commands out, while the record's Security()
 * decides whether each is enabled and words the reason. The tab has two sets of actions, its own
 * in FActions and the child-record ones from ChildRecordPage, so Activate and UpdateEditing
 * refresh both. Activate needs a page already built; UpdateEditing may come earlier.
 */
#include "recordview/tabs/faHMRecVisitorsTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "recordview/InmateRecord.h"
#include "recordview/VisitorCommands.h"
#include "visitation/dialogs/fmScheduledVisits.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Commands is kept by reference and must outlive the tab. Its ShowScheduledVisits is filled in
// only when empty, so a function set beforehand is kept.
TfaHMRecVisitorsTab::TfaHMRecVisitorsTab(TInmateRecord &Record, TRecordVisitorCommands &Commands, QWidget *parent)
    : TfaHMRecTab(Record, "tbsVisitors", parent), FCommands(Commands)
{
    // "Schedule Visits" opens the desk's scheduled visits of the visitor in front.
    if (!FCommands.ShowScheduledVisits) FCommands.ShowScheduledVisits = ::ShowScheduledVisits;
}

void TfaHMRecVisitorsTab::Build()
{
    const QString name = QStringLiteral("Name"), next = QStringLiteral("Next Scheduled Visit"), entry = QStringLiteral("Entry Date/Time");
    fraHMGenericGrid6 = GenericGrid("fraHMGenericGrid6",
                                    {TextColumn("VVORNID", QStringLiteral("MNI No")), TextColumn("FNAME", QStringLiteral("First"), name),
                                     TextColumn("LNAME", QStringLiteral("Last"), name), TextColumn("MNAME", QStringLiteral("Middle"), name),
                                     TextColumn("RELATIONSHIP", QStringLiteral("Relationship"), name),
                                     FlagColumn("CanVisit", QStringLiteral("Can Visit?")), FlagColumn("ACTIVE", QStringLiteral("Visiting?")),
                                     FlagColumn("ISVICTIM", QStringLiteral("Victim?")), FlagColumn("WARRANT", QStringLiteral("Warrant?")),
                                     FlagColumn("WaitingList", QStringLiteral("Waiting List?")),
                                     TextColumn("ScheduledDate", QStringLiteral("Date"), next), TextColumn("ScheduledTime", QStringLiteral("Time"), next),
                                     TextColumn("DATE", QStringLiteral("Date"), entry), TextColumn("TIME", QStringLiteral("Time"), entry),
                                     TextColumn("DISALLOWEDEXPIRATIONDATE", QStringLiteral("Disallow Expiration Date"))});
    fraHMGenericGrid6->wwDBGrid1->setDataSource(Module().dtsVisit);
    lblNotAllowedToVisit =
        new QLabel(QStringLiteral("No Visits Allowed (To Allow Visits Go To Classification Tab or Contact Your Supervisor)"), this);
    lblNotAllowedToVisit->setObjectName(QStringLiteral("lblNotAllowedToVisit"));
    lblNotAllowedToVisit->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The explicit hide makes EnsureBuilt pass the label over when it shows the children of a page
    // made in view; ShowWarning alone decides about it later.
    lblNotAllowedToVisit->hide();

    FActions = new plat::ActionList(this);
    actAllowVisitor = FActions->add("actAllowVisitor", QStringLiteral("Allow"));
    actDisallowVisitor = FActions->add("actDisallowVisitor", QStringLiteral("Disallow"));
    // The visitor is fetched when the action runs or is asked, not when it is bound, so one action
    // serves whichever row is in front.
    FActions->bind(actAllowVisitor, [this] { FCommands.AllowVisitor(); },
                   [this] { return FRecord.Security().AllowVisitor(FCommands.CurrentVisitor()); },
                   QStringLiteral("TfrmHMInmRecView.actAllowVisitorExecute"));
    FActions->bind(actDisallowVisitor, [this] { FCommands.DisallowVisitor(); },
                   [this] { return FRecord.Security().DisallowVisitor(FCommands.CurrentVisitor()); },
                   QStringLiteral("TfrmHMInmRecView.actDisallowVisitorExecute"));
    actScheduleVisits = FActions->add("actScheduleVisits", QStringLiteral("Sched&ule Visits"));
    FActions->bind(actScheduleVisits, [this] { FCommands.ScheduleVisits(); }, [this] { return FRecord.Security().ScheduleVisits(); },
                   QStringLiteral("TfrmHMInmRecView.actScheduleVisitsExecute"));
    // Each explanation is the counterpart of the enabling question bound above and is given the
    // same visitor; a changed rule in one needs the same change in the other.
    FActions->explain(actAllowVisitor, [this] { return FRecord.Security().AllowVisitorWhy(FCommands.CurrentVisitor()); });
    FActions->explain(actDisallowVisitor, [this] { return FRecord.Security().DisallowVisitorWhy(FCommands.CurrentVisitor()); });
    FActions->explain(actScheduleVisits, [this] { return FRecord.Security().ScheduleVisitsWhy(); });
    // Made on the tab first; ChildRecordPage takes it as its extra widget and moves it to the left
    // end of the command bar.
    bbScheduleVisits = plat::ActionList::button("bbScheduleVisits", actScheduleVisits->text(), actScheduleVisits, this);
    PpmHMRecVisitor = new QMenu(this);
    PpmHMRecVisitor->setObjectName(QStringLiteral("PpmHMRecVisitor"));
    PpmHMRecVisitor->addActions({actAllowVisitor, actDisallowVisitor});
    // Asks the rights again just before the menu opens, so Allow and Disallow match the row it
    // opens over.
    connect(PpmHMRecVisitor, &QMenu::aboutToShow, FActions, &plat::ActionList::update);
    fraHMGenericGrid6->wwDBGrid1->setPopupMenu(PpmHMRecVisitor);
    // The commands follow the visitor in front.
    for (auto signal : {&plat::Dataset::currentChanged, &plat::Dataset::rowChanged})
        connect(Module().qryVisit, signal, FActions, &plat::ActionList::scheduleUpdate);
    // The query belongs to the module and can live longer than the tab; with FActions as receiver
    // the connections end with the tab.
    connect(Module().qryVisit, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);

    // View, add and delete: the list's bar, its double click and Alt+V.
    SetChildRecordHost(DetailHost());
    auto *layout = new QVBoxLayout(this);
    // The warning stands above the list and takes no room while hidden; the page's stretch of 1
    // gives it the remaining height.
    layout->addWidget(lblNotAllowedToVisit);
    layout->addWidget(ChildRecordPage(TChildList::Visitors, fraHMGenericGrid6, fraHMGenericGrid6->wwDBGrid1, bbScheduleVisits), 1);
}

void TfaHMRecVisitorsTab::Activate()
{
    // Reread gets the booking number the list depends on and the function that reads it. When it
    // answers false, the cursor is put on the first visitor here, so the commands below are judged
    // by that row.
    TdtmHoldmark &m = Module();
    // The visit log follows the visitor row: read again with the list, and
    // its table's writes count as the list's.
    if (!FVisitorsRead.Reread(*m.qryVisit, {{QStringLiteral("BOOKNO"), m.xsHMNO}},
                              [&m] { ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), m.xsHMNO); }))
        m.qryVisit->first();
    // For a record that is not current the rights are not loaded, and ShowWarning keeps the label
    // hidden as well.
    if (FRecord.IsCurrent()) FRecord.LoadTabRights(tabVisitors);
    ShowWarning();
    // Both updates follow the reading and the rights, because the enabling questions ask about the
    // visitor in front and what the user may do.
    FActions->update();
    UpdateChildCommands();
}

void TfaHMRecVisitorsTab::UpdateEditing()
{
    // Before Build the label and FActions are still null, so there is nothing to change. Activate
    // brings warning and commands up to date once the page is there.
    if (!IsBuilt()) return;
    ShowWarning();
    FActions->scheduleUpdate();
    UpdateChildCommands();
}

void TfaHMRecVisitorsTab::ShowWarning()
{
    // A current record with ALLOWVISIT false shows the warning, one with ALLOWVISIT true does not,
    // and a record that is not current hides it whatever the flag says.
    lblNotAllowedToVisit->setVisible(FRecord.IsCurrent() && !FRecord.Flag(QStringLiteral("ALLOWVISIT")));
}
