/*
 * Lists a booking's victims in a grid whose cell look depends on the user's access level for
 * juvenile information. Build ties the grid to the module's victims source and wraps it in a page
 * with child-record commands. Activate loads the tab's rights, points the module's query at the
 * current booking number and has the commands asked again.
 */
#include "recordview/tabs/faHMRecVictimsTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "recordview/InmateRecord.h"

#include <QVBoxLayout>

TfaHMRecVictimsTab::TfaHMRecVictimsTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsAllVictims", parent) {}

void TfaHMRecVictimsTab::Build()
{
    const QString name = QStringLiteral("Name"), address = QStringLiteral("Address");
    fraHMGenericGrid8 = GenericGrid("fraHMGenericGrid8",
                                    {TextColumn("VICLNAME", QStringLiteral("Last"), name), TextColumn("VICFNAME", QStringLiteral("First"), name),
                                     TextColumn("VICMNAME", QStringLiteral("Middle"), name),
                                     TextColumn("RELATIONSHIP", QStringLiteral("Relationship")), TextColumn("AGE", QStringLiteral("Age")),
                                     TextColumn("ADDRESS", QStringLiteral("Street"), address, 25), TextColumn("CITY", QStringLiteral("City"), address),
                                     TextColumn("STATE", QStringLiteral("State"), address), TextColumn("PHONE", QStringLiteral("Phone"), address),
                                     FlagColumn("NOTIFYOFREL", QStringLiteral("Notify Of Release")),
                                     TextColumn("VICVORNID", QStringLiteral("Victim MNI No."), QStringLiteral("ID"))});
    fraHMGenericGrid8->wwDBGrid1->setDataSource(Module().dtsVictims);
    // A juvenile victim reads "[JUVENILE]" (Age and State empty) for a user
    // without the juvenile right, also in what leaves the list; the victims
    // list has no colours of its own.
    const TdtmHoldmark *module = &Module();
    // The level is read through the module pointer at each cell and not copied here, so a level
    // set after Build still counts. The module must outlive the grid for this.
    fraHMGenericGrid8->wwDBGrid1->setCellLook(RecordListLook(recordlooks::TRecordList::Victims, fraHMGenericGrid8->wwDBGrid1,
                                                             [module] { return module->xsHMViewJuvenileInfoAccessLevel; }));
    SetChildRecordHost(DetailHost());
    (new QVBoxLayout(this))->addWidget(ChildRecordPage(TChildList::Victims, fraHMGenericGrid8, fraHMGenericGrid8->wwDBGrid1));
}

void TfaHMRecVictimsTab::Activate()
{
    TdtmHoldmark &m = Module();
    // Loaded first, so the rights are in place when the commands are asked at the end.
    FRecord.LoadTabRights(tabAllVictims);
    // The victims of the booking (the booking number bound), read again.
    const bool wasOpen = m.qryVictims->isActive();
    m.SetVictimsWhere(m.xsHMNO);
    // wasOpen holds the state from before SetVictimsWhere, so whatever that call does to the query
    // does not affect the choice. Only a query that was closed is opened here; for an open one the
    // new condition is left to that call.
    if (!wasOpen) m.qryVictims->open();
    UpdateChildCommands();
}
