#include "recordview/tabs/faHMRecVisitorsTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "recordview/InmateRecord.h"

#include <QLabel>
#include <QVBoxLayout>

TfaHMRecVisitorsTab::TfaHMRecVisitorsTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsVisitors", parent)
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
    lblNotAllowedToVisit = new QLabel(QStringLiteral("This inmate is not allowed to have visitors."), this);
    lblNotAllowedToVisit->setObjectName(QStringLiteral("lblNotAllowedToVisit"));
    lblNotAllowedToVisit->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblNotAllowedToVisit->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNotAllowedToVisit);
    layout->addWidget(fraHMGenericGrid6, 1);
}

void TfaHMRecVisitorsTab::Activate()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), m.xsHMNO);
    if (!FRecord.IsCurrent()) return;
    FRecord.LoadTabRights(tabVisitors);
    lblNotAllowedToVisit->setVisible(!FRecord.Flag(QStringLiteral("ALLOWVISIT")));
}
