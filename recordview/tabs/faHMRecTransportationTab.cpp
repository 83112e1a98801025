#include "recordview/tabs/faHMRecTransportationTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/QvMSAccess.h"

#include <QVBoxLayout>

TfaHMRecTransportationTab::TfaHMRecTransportationTab(TInmateRecord &Record, QWidget *parent)
    : TfaHMRecTab(Record, "tbsTrasportation", parent)
{
    const QString flags = QStringLiteral("Flags"), schedule = QStringLiteral("Schedule");
    fraHMGenericGrid1 = GenericGrid("fraHMGenericGrid1",
                                    {TextColumn("MOVENO", QStringLiteral("Move No")), FlagColumn("CANCELED", QStringLiteral("Cancelled"), flags),
                                     FlagColumn("COMPLETE", QStringLiteral("Completed"), flags),
                                     FlagColumn("FIRSTAPPEAR", QStringLiteral("First Appearance"), flags),
                                     TextColumn("SCHMOVDATE", QStringLiteral("Date"), schedule),
                                     TimeColumn("SCHMOVTIME", QStringLiteral("Time"), schedule),
                                     TextColumn("DEST", QStringLiteral("Destination"), {}, 30),
                                     TextColumn("CreatedByName", QStringLiteral("Created By"), {}, 20)});
    fraHMGenericGrid1->wwDBGrid1->setDataSource(Module().dtsHMMove);
    SetChildRecordHost(DetailHost());
    (new QVBoxLayout(this))->addWidget(ChildRecordPage(TChildList::Movements, fraHMGenericGrid1, fraHMGenericGrid1->wwDBGrid1));
    MoveGridSorter = new TQvGridSorter(this, fraHMGenericGrid1->wwDBGrid1);
    // The schedule's columns sort by date and time; the first order is set
    // before the list has ever been read.
    MoveGridSorter->AltSortDefs = {QStringLiteral("SCHMOVDATE=SCHMOVDATE, SCHMOVTIME"), QStringLiteral("SCHMOVTIME=SCHMOVDATE, SCHMOVTIME"),
                                   QStringLiteral("MOVENO=MOVENO")};
    MoveGridSorter->SetSortOrder(QStringLiteral("MOVENO"), false);
}

void TfaHMRecTransportationTab::Activate()
{
    // The booking's movements; the booking number is bound.
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryHMMove}, QStringLiteral("BOOKNO"), m.xsHMNO);
    UpdateChildCommands();
}
