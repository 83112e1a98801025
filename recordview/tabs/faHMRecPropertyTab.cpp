/*
 * Shows a booking's property records and its issued jail property on two pages, and releases the
 * selected property record from a popup menu. Build first puts the bare grids on the tab widget,
 * then AddChildCommands wraps each in a page with its record commands, and BuildReleaseCommands
 * attaches the menu to the property grid. Activate re-reads both lists for the current booking.
 * The release itself is done by TPropertyRecordRelease, which also decides whether the commands
 * are enabled.
 */
#include "recordview/tabs/faHMRecPropertyTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "custody/property/PropertyReleaseDialog.h"
#include "custody/property/fmAddIssuedProperty.h"
#include "custody/property/fmIssuedProperty.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/ui/ActionList.h"
#include "recordview/InmateRecord.h"
#include "recordview/PropertyRecordRelease.h"

#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

TfaHMRecPropertyTab::TfaHMRecPropertyTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsProperties", parent) {}

void TfaHMRecPropertyTab::Build()
{
    const QString room = QStringLiteral("Property Room"), received = QStringLiteral("Receive Date/Time"),
                  receiving = QStringLiteral("Receiving Officer"), returned = QStringLiteral("Return Date/Time"),
                  returning = QStringLiteral("Returning Officer"), releasedTo = QStringLiteral("Released To.");
    fraHMGenericGrid5 = GenericGrid("fraHMGenericGrid5",
                                    {TextColumn("PROPERTYNO", QStringLiteral("Prop No.")),
                                     FlagColumn("PROPRELEASE", QStringLiteral("Released?")),
                                     TextColumn("LOCATIONCODE", QStringLiteral("Code"), room),
                                     TextColumn("LOCATION", QStringLiteral("Location"), room),
                                     TextColumn("RECDATE", QStringLiteral("Date"), received),
                                     TimeColumn("RECTIME", QStringLiteral("Time"), received),
                                     TextColumn("RECOFFNAME", QStringLiteral("Name"), receiving),
                                     TextColumn("RECOFFNO", QStringLiteral("Per No."), receiving),
                                     TextColumn("RETDATE", QStringLiteral("Date"), returned),
                                     TimeColumn("RETTIME", QStringLiteral("Time"), returned),
                                     TextColumn("RETOFFNAME", QStringLiteral("Name"), returning),
                                     TextColumn("RETOFFNO", QStringLiteral("Per No."), returning),
                                     TextColumn("RELEASETONAME", QStringLiteral("Name"), releasedTo),
                                     TextColumn("RELEASETOMNINO", QStringLiteral("MNI No."), releasedTo)});
    fraHMGenericGrid5->wwDBGrid1->setDataSource(Module().dtsProperty);
    // This grid gets no sorter of its own here, unlike the property grid.
    fraHMGenericGrid10 = GenericGrid("fraHMGenericGrid10",
                                     {TextColumn("IssuedOnDisp", QStringLiteral("Issued On")),
                                      TextColumn("IssuedOnTimeDisp", QStringLiteral("Time")),
                                      FlagColumn("Returned", QStringLiteral("Returned?")), TextColumn("Item"), TextColumn("Size"),
                                      TextColumn("Quantity"), TextColumn("IssuedByName", QStringLiteral("Issued By")),
                                      TextColumn("ReceivedOnDisp", QStringLiteral("Returned On")),
                                      TextColumn("ReceivedByName", QStringLiteral("Received Return"))});
    fraHMGenericGrid10->wwDBGrid1->setDataSource(Module().dtsHMIssuedProp);

    pgctrlProperty = new QTabWidget(this);
    pgctrlProperty->setObjectName(QStringLiteral("pgctrlProperty"));
    pgctrlProperty->addTab(fraHMGenericGrid5, QStringLiteral("Inmate Property"));
    pgctrlProperty->addTab(fraHMGenericGrid10, QStringLiteral("Issued Property"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlProperty);

    PropertyGridSorter = new TQvGridSorter(this, fraHMGenericGrid5->wwDBGrid1);
    // A column of the date/time and property-room groups sorts by its whole group.
    PropertyGridSorter->AltSortDefs = {QStringLiteral("RECDATE=RECDATE, RECTIME"), QStringLiteral("RECTIME=RECDATE, RECTIME"),
                                       QStringLiteral("LOCATIONCODE=LOCATIONCODE, LOCATION"),
                                       QStringLiteral("LOCATION=LOCATIONCODE, LOCATION"), QStringLiteral("PROPERTYNO=PROPERTYNO")};
    // The list starts in ascending PROPERTYNO order.
    PropertyGridSorter->SetSortOrder(QStringLiteral("PROPERTYNO"), false);
    // Both calls depend on what stands above them: the first finds the grids by their place in the
    // tab widget, the second hangs its menu on the property grid.
    AddChildCommands();
    BuildReleaseCommands();
}

// Both queries take the booking number from the module. The commands are updated last, so that
// they are judged by the newly read rows and rights.
void TfaHMRecPropertyTab::Activate()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryProperty}, QStringLiteral("BOOKNO"), m.xsHMNO);
    FRecord.LoadTabRights(tabProperty);
    ReopenAllWithParam({m.qryHMIssuedProp}, QStringLiteral("BOOKNO"), m.xsHMNO);
    UpdateChildCommands();
}

// ---------------------------------------------------------------- view, add and delete

void TfaHMRecPropertyTab::AddChildCommands()
{
    // Starts from the common handlers and adds the two that issued property needs.
    TChildRecordHost host = DetailHost();
    // The issued-property windows stand over the window they are opened from.
    host.EditIssuedProperty = [] {
        // The caller is told whether the window was accepted, so a cancelled edit can be told
        // apart from a saved one. The add window below reports nothing back.
        TfrmIssuedProperty window(DialogOwner());
        return window.exec() == QDialog::Accepted;
    };
    host.AddIssuedProperty = [] {
        TfrmAddIssuedProperty window(DialogOwner());
        window.exec();
    };
    // The host is moved away here, so its handlers must be set before this line.
    SetChildRecordHost(std::move(host));
    auto *note = new QLabel(QStringLiteral("Note : Right click to Change Return Status."));
    note->setObjectName(QStringLiteral("lblIssuedPropertyNote"));
    // One row for each list: its kind, its grid, and a widget to show with it. The property list
    // has none, hence the null pointer.
    const struct {
        TChildList list;
        TfraHMGenericGrid *grid;
        QWidget *extra;
    } pages[] = {{TChildList::Property, fraHMGenericGrid5, nullptr}, {TChildList::IssuedProperty, fraHMGenericGrid10, note}};
    for (const auto &p : pages) {
        // The index and the title are read while the grid is still a page, because removeTab
        // forgets both. For the property grid at 0, the removal lets the issued page slide to 0,
        // and the insertion at 0 pushes it back to 1. removeTab does not delete the grid, so it
        // can be placed inside its new page.
        const int index = pgctrlProperty->indexOf(p.grid);
        const QString title = pgctrlProperty->tabText(index);
        pgctrlProperty->removeTab(index);
        pgctrlProperty->insertTab(index, ChildRecordPage(p.list, p.grid, p.grid->wwDBGrid1, p.extra), title);
    }
    // Taking out the current page makes Qt select another one, so the first page is chosen again
    // at the end.
    pgctrlProperty->setCurrentIndex(0);
}

// ---------------------------------------------------------------- releasing a property record

void TfaHMRecPropertyTab::BuildReleaseCommands()
{
    FReleaseActions = new plat::ActionList(this);
    actReleasePropertyToReleative = FReleaseActions->add("actReleasePropertyToReleative", QStringLiteral("Release To Relative"));
    actReleaseToInmate = FReleaseActions->add("actReleaseToInmate", QStringLiteral("Release To Inmate"));
    // A new TPropertyRecordRelease is made for each question, so the answer follows the record as
    // it stands at that moment. Both commands share this test.
    const auto enabled = [this] { return TPropertyRecordRelease(FRecord).Enabled(); };
    FReleaseActions->bind(actReleasePropertyToReleative, [this] { actReleasePropertyToReleativeExecute(); }, enabled,
                          QStringLiteral("TfrmHMInmRecView.actReleasePropertyToReleativeExecute"));
    FReleaseActions->bind(actReleaseToInmate, [this] { actReleaseToInmateExecute(); }, enabled,
                          QStringLiteral("TfrmHMInmRecView.actReleaseToInmateExecute"));
    ppmPropreleaseUnrelease = new QMenu(this);
    ppmPropreleaseUnrelease->setObjectName(QStringLiteral("ppmPropreleaseUnrelease"));
    ppmPropreleaseUnrelease->addActions({actReleasePropertyToReleative, actReleaseToInmate});
    // The enabled state is worked out again just before the menu opens, since another row may have
    // been selected since the last update.
    connect(ppmPropreleaseUnrelease, &QMenu::aboutToShow, FReleaseActions, &plat::ActionList::update);
    fraHMGenericGrid5->wwDBGrid1->setPopupMenu(ppmPropreleaseUnrelease);
}

// Hands the release a function that asks for the recipient, so this tab supplies the dialog while
// TPropertyRecordRelease supplies the inmate's name and the items, and receives the answer.
void TfaHMRecPropertyTab::actReleasePropertyToReleativeExecute()
{
    TPropertyRecordRelease release(FRecord);
    // The rule is asked again: a command run by its key or from code is held to it too.
    if (!release.Enabled()) return;
    release.ReleaseToRelative(
        [](const QString &InmateName, const QList<TItemForRelease> &Items, IUserInformation *UserInfo) {
            return GetPropertyReleaseRecipient(InmateName, Items, UserInfo);
        });
    // The release may change whether the record can be released again, so the commands are judged
    // anew.
    FReleaseActions->scheduleUpdate();
}

// The same steps as for a relative, but without a recipient dialog: the inmate is the recipient.
void TfaHMRecPropertyTab::actReleaseToInmateExecute()
{
    TPropertyRecordRelease release(FRecord);
    if (!release.Enabled()) return;
    release.ReleaseToInmate();
    FReleaseActions->scheduleUpdate();
}
