#include "recordview/tabs/faHMRecVisitorsTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "recordview/InmateRecord.h"
#include "recordview/VisitorCommands.h"
#include "recordview/detail/fmDetails.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TfaHMRecVisitorsTab::TfaHMRecVisitorsTab(TInmateRecord &Record, TRecordVisitorCommands &Commands, QWidget *parent)
    : TfaHMRecTab(Record, "tbsVisitors", parent), FCommands(Commands)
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
    lblNotAllowedToVisit->hide();

    FActions = new plat::ActionList(this);
    actViewVisitor = FActions->add("actViewVisitor", QStringLiteral("View Record"));
    actAddVisitor = FActions->add("actAddVisitor", QStringLiteral("&Add Record"));
    actDeleteVisitor = FActions->add("actDeleteVisitor", QStringLiteral("&Delete Record"));
    actAllowVisitor = FActions->add("actAllowVisitor", QStringLiteral("Allow"));
    actDisallowVisitor = FActions->add("actDisallowVisitor", QStringLiteral("Disallow"));
    FActions->bind(actViewVisitor, [this] {
        if (FRecord.Security().ViewVisitor(FCommands.CurrentVisitor())) ViewDetails(tabVisitors, false);
    }, [this] { return FRecord.Security().ViewVisitor(FCommands.CurrentVisitor()); }, QStringLiteral("TfrmHMInmRecView.actViewVisitorExecute"));
    FActions->bind(actAddVisitor, [this] { FCommands.AddVisitor(); }, [this] { return FRecord.Security().AddVisitor(); },
                   QStringLiteral("TfrmHMInmRecView.actAddVisitorExecute"));
    FActions->bind(actDeleteVisitor, [this] { FCommands.DeleteVisitor(); },
                   [this] { return FRecord.Security().DeleteVisitor(FCommands.CurrentVisitor()); },
                   QStringLiteral("TfrmHMInmRecView.actDeleteVisitorExecute"));
    FActions->bind(actAllowVisitor, [this] { FCommands.AllowVisitor(); },
                   [this] { return FRecord.Security().AllowVisitor(FCommands.CurrentVisitor()); },
                   QStringLiteral("TfrmHMInmRecView.actAllowVisitorExecute"));
    FActions->bind(actDisallowVisitor, [this] { FCommands.DisallowVisitor(); },
                   [this] { return FRecord.Security().DisallowVisitor(FCommands.CurrentVisitor()); },
                   QStringLiteral("TfrmHMInmRecView.actDisallowVisitorExecute"));
    PpmHMRecVisitor = new QMenu(this);
    PpmHMRecVisitor->setObjectName(QStringLiteral("PpmHMRecVisitor"));
    PpmHMRecVisitor->addActions({actAllowVisitor, actDisallowVisitor});
    connect(PpmHMRecVisitor, &QMenu::aboutToShow, FActions, &plat::ActionList::update);
    fraHMGenericGrid6->wwDBGrid1->setPopupMenu(PpmHMRecVisitor);
    // A double click (or Enter) on a visitor views it, when the view may run.
    connect(fraHMGenericGrid6->wwDBGrid1, &plat::DataGrid::rowActivated, actViewVisitor, &QAction::trigger);
    // The commands follow the visitor in front.
    for (auto signal : {&plat::Dataset::currentChanged, &plat::Dataset::rowChanged})
        connect(Module().qryVisit, signal, FActions, &plat::ActionList::scheduleUpdate);
    connect(Module().qryVisit, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);

    bbViewVisitor = plat::ActionList::button("bbViewVisitor", QStringLiteral("View Record"), actViewVisitor, this);
    bbAddVisitor = plat::ActionList::button("bbAddVisitor", QStringLiteral("&Add Record"), actAddVisitor, this);
    bbDeleteVisitor = plat::ActionList::button("bbDeleteVisitor", QStringLiteral("&Delete Record"), actDeleteVisitor, this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bbViewVisitor, bbAddVisitor, bbDeleteVisitor}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNotAllowedToVisit);
    layout->addWidget(fraHMGenericGrid6, 1);
    layout->addLayout(buttons);
}

void TfaHMRecVisitorsTab::Activate()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), m.xsHMNO);
    if (FRecord.IsCurrent()) FRecord.LoadTabRights(tabVisitors);
    ShowWarning();
    FActions->update();
}

void TfaHMRecVisitorsTab::UpdateEditing()
{
    ShowWarning();
    FActions->scheduleUpdate();
}

void TfaHMRecVisitorsTab::ShowWarning()
{
    lblNotAllowedToVisit->setVisible(FRecord.IsCurrent() && !FRecord.Flag(QStringLiteral("ALLOWVISIT")));
}
