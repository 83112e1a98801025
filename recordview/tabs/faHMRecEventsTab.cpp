/*
 * Shows the events of the booking in view in a grid with child-record commands. Build sets up the
 * columns, the row look and the command host, and ties the grid to the data module's event source.
 * Activate then queries the events by booking number, so the grid's rows come from there and not
 * from Build.
 */
#include "recordview/tabs/faHMRecEventsTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"

#include <QVBoxLayout>

TfaHMRecEventsTab::TfaHMRecEventsTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsEvents", parent) {}

void TfaHMRecEventsTab::Build()
{
    fraHMGenericGrid4 = GenericGrid("fraHMGenericGrid4",
                                    {TextColumn("EVENTNO", QStringLiteral("Event No")), TextColumn("REPORTDATE", QStringLiteral("Date")),
                                     TimeColumn("REPORTTIME", QStringLiteral("Time")), FlagColumn("INCIDENT", QStringLiteral("Incident")),
                                     FlagColumn("DISCIPLINE", QStringLiteral("Disciplinary")),
                                     FlagColumn("USEOFFORCE", QStringLiteral("Use Of Force")),
                                     TextColumn("LOCATION_DISP", QStringLiteral("Location"), {}, 25),
                                     TextColumn("REPOFFNAME", QStringLiteral("Reporting Officer"), {}, 25)});
    fraHMGenericGrid4->wwDBGrid1->setDataSource(Module().dtsEvent);
    // An event without its persons' link is marked in its number, over the list's colours.
    fraHMGenericGrid4->SetRowLook(RecordListLook(recordlooks::TRecordList::Events, fraHMGenericGrid4->wwDBGrid1));
    SetChildRecordHost(DetailHost());
    (new QVBoxLayout(this))->addWidget(ChildRecordPage(TChildList::Events, fraHMGenericGrid4, fraHMGenericGrid4->wwDBGrid1));
}

void TfaHMRecEventsTab::Activate()
{
    TdtmHoldmark &m = Module();
    // The booking number is read anew at each activation, so a booking changed since the last one
    // is picked up here. The commands are updated afterwards, when the new rows are in place.
    ReopenAllWithParam({m.qryEvent}, QStringLiteral("BookNo"), m.xsHMNO);
    UpdateChildCommands();
}
