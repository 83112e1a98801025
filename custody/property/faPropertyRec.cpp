/*
 * Shows a property record with its items and comments, and turns buttons, menu entries and keys
 * into calls on the rules and release objects. The data stays in two datasets of the booking
 * module: the fields are bound to qryProperty, the grid to qryPropItems. Commands are enabled by
 * tests that read a new TPropertyFrameState from FrameState, and dataset, mark and page changes
 * schedule those tests again. InitializePropGUI must follow the constructor, as it fills the
 * officer lists, loads the items and shows the record. Saving, cancelling, deleting and releasing
 * are left to the rules and release objects.
 */
#include "custody/property/faPropertyRec.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "custody/property/PropertyItemAddEditForm.h"
#include "custody/property/PropertyReleaseDialog.h"
#include "custody/property/PropertySwitchContainerDialog.h"
#include "foundation/FieldText.h"
#include "foundation/GraphicSupport.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utThemeSupport.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using plat::dateTimeEdit;
using plat::readOnlyEdit;

// Put before the names given to commands and guarded calls. Such a name need not match the method
// that runs: choosing and clearing a location share one.
const QString kPropertyFrame = QStringLiteral("TfraPropertyRec.");

} // namespace

// The order of the sections matters: the commands come first because the buttons take their text
// from them, and the widgets come before the bindings and rules that use them. Holdmark is kept by
// reference, so the module must outlive the frame.
TfraPropertyRec::TfraPropertyRec(TdtmHoldmark &Holdmark, QWidget *parent) : QFrame(parent), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("fraPropertyRec"));
    FRules = new TPropertyRecordRules(Holdmark, this);
    // The two dialogs are handed over as functions, so the release actions can ask for a recipient
    // or a container without calling back into this frame. They also take the rules by reference,
    // which is why FRules is created first.
    FReleaseActions = new TPropertyReleaseActions(Holdmark, *FRules, {GetPropertyReleaseRecipient, SelectSwapContainer}, this);
    FActions = new plat::ActionList(this);
    plat::Dataset *record = Holdmark.qryProperty;
    plat::Dataset *items = Holdmark.qryPropItems;

    actEdit = FActions->add("actEdit", QStringLiteral("&Edit Record"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"));
    actCancel = FActions->add("actCancel", QStringLiteral("&Close"));
    actAddPropertyItems = FActions->add("actAddPropertyItems", QStringLiteral("&Add Items"));
    actDeletePropertyItems = FActions->add("actDeletePropertyItems", QStringLiteral("&Delete Item"));
    actViewPropertyItem = FActions->add("actViewPropertyItem", QStringLiteral("&View Item"));
    actSelectAll = FActions->add("actSelectAll", QStringLiteral("Select All"));
    actClearSelected = FActions->add("actClearSelected", QStringLiteral("C&lear Selected"));
    actPrintProperty = FActions->add("actPrintProperty", QStringLiteral("&Print Property Report"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actReleaseSelectedItem = FActions->add("actReleaseSelectedItem", QStringLiteral("Release Selected Items To"));
    actReleaseAllProperties = FActions->add("actReleaseAllProperties", QStringLiteral("Release All Items"));
    actReleaseToInmate = FActions->add("actReleaseToInmate", QStringLiteral("Release To Inmate"));
    actReleaseToRelative = FActions->add("actReleaseToRelative", QStringLiteral("Release To A Relative"));
    actUnrelease = FActions->add("actUnrelease", QStringLiteral("Unrelease Selected Items"));
    actSwapContainer = FActions->add("actSwapContainer", QStringLiteral("Change Item Container"));

    // --- the record
    grpRecord = new QGroupBox(this);
    grpRecord->setObjectName(QStringLiteral("grpRecord"));
    dtpRecDate = dateTimeEdit("dtpRecDate", plat::DateTimeInput::Date, grpRecord);
    dtpRecTime = dateTimeEdit("dtpRecTime", plat::DateTimeInput::Time, grpRecord);
    edtLocation = readOnlyEdit("edtLocation", grpRecord);
    // The box is read-only, so Enter, Delete and Backspace reach the location through the event
    // filter and not through typing.
    edtLocation->installEventFilter(this);
    btnLocation = new QPushButton(QStringLiteral("..."), grpRecord);
    btnLocation->setObjectName(QStringLiteral("btnLocation"));
    btnLocation->setFixedWidth(32);
    btnLocation->setToolTip(QStringLiteral("Select  A Property Location"));
    cmbRecOfficer = new QComboBox(grpRecord);
    cmbRecOfficer->setObjectName(QStringLiteral("cmbRecOfficer"));
    cmbRetOfficer = new QComboBox(grpRecord);
    cmbRetOfficer->setObjectName(QStringLiteral("cmbRetOfficer"));
    edtRecOffNo = readOnlyEdit("edtRecOffNo", grpRecord);
    edtRetOffNo = readOnlyEdit("edtRetOffNo", grpRecord);
    chkReleaseAll = new QCheckBox(QStringLiteral("Release All Items"), grpRecord);
    chkReleaseAll->setObjectName(QStringLiteral("chkReleaseAll"));
    dtpRetDate = dateTimeEdit("dtpRetDate", plat::DateTimeInput::Date, grpRecord);
    dtpRetTime = dateTimeEdit("dtpRetTime", plat::DateTimeInput::Time, grpRecord);
    // With AP in the format the hours run to 12: 14:05 shows as 02:05 PM.
    dtpRetTime->setDisplayFormat(QStringLiteral("hh:mm AP"));
    btnReleaseToInmate = plat::ActionList::button("btnReleaseToInmate", actReleaseToInmate->text(), actReleaseToInmate, grpRecord);
    btnReleaseToRelative = plat::ActionList::button("btnReleaseToRelative", actReleaseToRelative->text(), actReleaseToRelative, grpRecord);
    edtReleaseToName = readOnlyEdit("edtReleaseToName", grpRecord);
    edtReleaseToMNI = readOnlyEdit("edtReleaseToMNI", grpRecord);
    // The check box is the release command's own control: it follows the command's state.
    actReleaseAllProperties->setEnabled(false);
    // Set by hand because the connection below does not exist yet; box and command thus start out
    // agreeing.
    chkReleaseAll->setEnabled(false);
    connect(actReleaseAllProperties, &QAction::changed, chkReleaseAll, [this] {
        chkReleaseAll->setEnabled(actReleaseAllProperties->isEnabled());
        chkReleaseAll->setToolTip(actReleaseAllProperties->statusTip());
    });
    // clicked comes from the user and not from setChecked, so code that ticks the box again does
    // not run the command a second time. When it arrives the box already has its new state, which
    // actReleaseAllPropertiesExecute relies on.
    connect(chkReleaseAll, &QCheckBox::clicked, actReleaseAllProperties, [this] { actReleaseAllProperties->trigger(); });

    auto *location = new QHBoxLayout;
    // The form row holds a layout and not the edit itself, so the row's label does not become the
    // edit's buddy and the name has to be given here.
    edtLocation->setAccessibleName(QStringLiteral("Location"));
    location->addWidget(edtLocation, 1);
    location->addWidget(btnLocation);
    auto *received = new QFormLayout;
    received->addRow(QStringLiteral("Receive Date:"), dtpRecDate);
    received->addRow(QStringLiteral("Receive Time:"), dtpRecTime);
    received->addRow(QStringLiteral("Location"), location);
    received->addRow(QStringLiteral("Receiving Officer Name"), cmbRecOfficer);
    received->addRow(QStringLiteral("Receiving Officer No"), edtRecOffNo);
    received->addRow(QString(), chkReleaseAll);
    // A child of grpRecord, so it is closed whenever the record is, whatever ShowReturnInputs last
    // set.
    grpReturn = new QGroupBox(QStringLiteral("Return"), grpRecord);
    grpReturn->setObjectName(QStringLiteral("grpReturn"));
    auto *returnForm = new QFormLayout(grpReturn);
    returnForm->addRow(QStringLiteral("Return Date"), dtpRetDate);
    returnForm->addRow(QStringLiteral("Return Time"), dtpRetTime);
    returnForm->addRow(QStringLiteral("Returning Officer Name"), cmbRetOfficer);
    returnForm->addRow(QStringLiteral("Returning Officer No"), edtRetOffNo);
    auto *releaseButtons = new QHBoxLayout;
    releaseButtons->addWidget(btnReleaseToInmate);
    releaseButtons->addWidget(btnReleaseToRelative);
    returnForm->addRow(QString(), releaseButtons);
    returnForm->addRow(QStringLiteral("Released To:"), edtReleaseToName);
    returnForm->addRow(QStringLiteral("Person MNI No:"), edtReleaseToMNI);
    auto *recordLayout = new QHBoxLayout(grpRecord);
    recordLayout->addLayout(received, 1);
    recordLayout->addWidget(grpReturn, 1);

    // --- the items
    grpItems = new QGroupBox(QStringLiteral("Property Items (Italics indicate an Item with Comments)"), this);
    grpItems->setObjectName(QStringLiteral("grpItems"));
    using plat::GridColumn;
    dbgPropItems = new plat::DataGrid(
        QStringLiteral("dbgPropItems"),
        {{QStringLiteral("Selected"), QStringLiteral("Selected"), {}, GridColumn::Mark},
         {QStringLiteral("RELEASE"), QStringLiteral("Released"), {}, GridColumn::Check},
         {QStringLiteral("PROPITEMNO"), QStringLiteral("Prop Item No")},
         {QStringLiteral("type"), QStringLiteral("Type")},
         {QStringLiteral("DESCRIPTION"), QStringLiteral("Description"), {}, GridColumn::Text, 24},
         {QStringLiteral("PIMAGE"), QStringLiteral("Photo"), {}, GridColumn::Text, 10,
          [this](const QVariant &value, int role) { return PictureCell(value, role); }},
         {QStringLiteral("KEPTBYINMATE"), QStringLiteral("Kept By Inmate"), {}, GridColumn::Check},
         {QStringLiteral("LOCATION"), QStringLiteral("Container")},
         {QStringLiteral("QTY"), QStringLiteral("Qty")},
         {QStringLiteral("CASHAMOUNT"), QStringLiteral("Money"), {}, GridColumn::Text, 0,
          [](const QVariant &value, int role) -> std::optional<QVariant> {
              if (role != Qt::DisplayRole) return std::nullopt;
              // A null amount gives empty text, so that an item without money does not read as one
              // with an amount of zero.
              return value.isNull() ? QVariant(QString()) : QVariant(FormatCurrency(value.value<plat::Money>()));
          }},
         {QStringLiteral("CASH"), QStringLiteral("Cash"), {}, GridColumn::Check},
         {QStringLiteral("InInmateAccount"), QStringLiteral("In Inmate Account"), {}, GridColumn::Check},
         {QStringLiteral("RELEASENAME"), QStringLiteral("Release To")},
         {QStringLiteral("RELEASETOMNI"), QStringLiteral("Release MNI No.")},
         {QStringLiteral("ReleasedDateTime"), QStringLiteral("Released Date/Time")}},
        grpItems);
    // Marks are kept by item key and not by row number, so what markedKeys returns can be handed
    // to the rules and release actions as it is.
    dbgPropItems->setMarkKeyField(QStringLiteral("UNIQUEKEY"));
    dbgPropItems->setCellLook([this](int row, const QString &field, int role) { return CellLook(row, field, role); });
    // Tall rows, so that the picture shows.
    dbgPropItems->verticalHeader()->setDefaultSectionSize(int((fontMetrics().height() + 6) * 2.5));
    // PictureCell scales photos to this size and keeps the result, so a size changed later would
    // not reach pictures already kept. A photo of 640 by 480 becomes 48 by 36, one of 480 by 640
    // becomes 27 by 36.
    dbgPropItems->setIconSize(QSize(48, 36));
    // Lets eventFilter see Ctrl+A and the focus changes that colour the caption of the group.
    dbgPropItems->installEventFilter(this);
    pmItems = new QMenu(dbgPropItems);
    pmItems->addAction(actReleaseSelectedItem);
    pmItems->addAction(actUnrelease);
    pmItems->addAction(actSwapContainer);
    dbgPropItems->setPopupMenu(pmItems);
    btnViewItem = plat::ActionList::button("btnViewItem", actViewPropertyItem->text(), actViewPropertyItem, grpItems);
    btnAddItems = plat::ActionList::button("btnAddItems", actAddPropertyItems->text(), actAddPropertyItems, grpItems);
    btnDeleteItem = plat::ActionList::button("btnDeleteItem", actDeletePropertyItems->text(), actDeletePropertyItems, grpItems);
    btnSelectAll = plat::ActionList::button("btnSelectAll", actSelectAll->text(), actSelectAll, grpItems);
    btnClearSelected = plat::ActionList::button("btnClearSelected", actClearSelected->text(), actClearSelected, grpItems);
    // Kept hidden: importing from an arrest report is not a command of this frame.
    btnImportFromArrest = new QPushButton(QStringLiteral("&Import Properties From Arrest"), grpItems);
    btnImportFromArrest->setObjectName(QStringLiteral("btnImportFromArrest"));
    btnImportFromArrest->setEnabled(false);
    btnImportFromArrest->hide();
    auto *itemButtons = new QHBoxLayout;
    for (QPushButton *b : {btnViewItem, btnAddItems, btnDeleteItem, btnSelectAll, btnClearSelected}) itemButtons->addWidget(b);
    itemButtons->addStretch(1);
    auto *itemsLayout = new QVBoxLayout(grpItems);
    itemsLayout->addWidget(dbgPropItems, 1);
    itemsLayout->addLayout(itemButtons);

    auto *recordPage = new QWidget(this);
    auto *recordPageLayout = new QVBoxLayout(recordPage);
    recordPageLayout->addWidget(grpRecord);
    recordPageLayout->addWidget(grpItems, 1);

    // --- the comments
    auto *commentsPage = new QWidget(this);
    grpComments = new QGroupBox(QStringLiteral("Comments"), commentsPage);
    grpComments->setObjectName(QStringLiteral("grpComments"));
    mmoComments = new QPlainTextEdit(grpComments);
    mmoComments->setObjectName(QStringLiteral("mmoComments"));
    mmoComments->setAccessibleName(grpComments->title());
    mmoComments->installEventFilter(this);
    auto *commentsLayout = new QVBoxLayout(grpComments);
    commentsLayout->addWidget(mmoComments);
    auto *commentsPageLayout = new QVBoxLayout(commentsPage);
    commentsPageLayout->addWidget(grpComments);

    pcProperty = new QTabWidget(this);
    pcProperty->setObjectName(QStringLiteral("pcProperty"));
    pcProperty->addTab(recordPage, QStringLiteral("Property Record"));
    pcProperty->addTab(commentsPage, QStringLiteral("Property Comments"));

    // --- the side panel
    btnEdit = plat::ActionList::button("btnEdit", actEdit->text(), actEdit, this);
    btnPrint = plat::ActionList::button("btnPrint", actPrintProperty->text(), actPrintProperty, this);
    btnSaveSoFar = plat::ActionList::button("btnSaveSoFar", actSaveSoFar->text(), actSaveSoFar, this);
    btnSaveAndExit = plat::ActionList::button("btnSaveAndExit", actSaveAndExit->text(), actSaveAndExit, this);
    btnSpellCheck = plat::ActionList::button("btnSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    btnCancel = plat::ActionList::button("btnCancel", actCancel->text(), actCancel, this);
    // The button got its text once, when it was made. The caption of this command changes with the
    // state of the record, so it is copied over at each change.
    connect(actCancel, &QAction::changed, btnCancel, [this] { btnCancel->setText(actCancel->text()); });
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnEdit, btnPrint, btnSaveSoFar, btnSaveAndExit, btnSpellCheck}) side->addWidget(b);
    side->addStretch(1);
    side->addWidget(btnCancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pcProperty, 1);
    layout->addLayout(side);

    // --- bindings: the record's fields follow its row and state
    plat::bindField(dtpRecDate, record, QStringLiteral("RECDATE"))->setReadOnly(true);
    plat::bindField(dtpRecTime, record, QStringLiteral("RECTIME"))->setReadOnly(true);
    // The location is changed through FRules->ChangeLocation, which takes key, code and
    // description together. Typing into this box would change the description alone.
    plat::bindField(edtLocation, record, QStringLiteral("LOCATION"))->setReadOnly(true);
    // The officer numbers are shown only: OfficerChosen passes name and number to the rules as a
    // pair, so that they cannot drift apart.
    plat::bindField(edtRecOffNo, record, QStringLiteral("RECOFFNO"))->setReadOnly(true);
    plat::bindField(edtRetOffNo, record, QStringLiteral("RETOFFNO"))->setReadOnly(true);
    // Unlike the receive date and time, these two can be typed into; ShowReturnInputs opens and
    // closes the group they stand in.
    plat::bindField(dtpRetDate, record, QStringLiteral("RETDATE"));
    plat::bindField(dtpRetTime, record, QStringLiteral("RETTIME"));
    plat::bindField(edtReleaseToName, record, QStringLiteral("RELEASETONAME"))->setReadOnly(true);
    plat::bindField(edtReleaseToMNI, record, QStringLiteral("RELEASETOMNINO"))->setReadOnly(true);
    plat::bindField(mmoComments, record, QStringLiteral("COMMENTS"));
    dbgPropItems->setDataSet(items);

    // Read-only until "&Edit Record" (or a new record).
    grpRecord->setEnabled(false);
    grpComments->setEnabled(false);

    // --- commands
    auto state = [this] { return FrameState(); };
    // The tests call state() each time they run and keep no copy, so they see the marks, the page
    // and the tick of that moment.
    FActions->bind(actEdit, [this] { actEditExecute(); }, [state] { return TPropertyRecordRules::EditEnabled(state()); },
                   kPropertyFrame + QStringLiteral("actEditExecute"));
    FActions->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); }, [state] { return TPropertyRecordRules::SaveSoFarEnabled(state()); },
                   kPropertyFrame + QStringLiteral("actSaveSoFarExecute"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); },
                   [state] { return TPropertyRecordRules::SaveAndExitEnabled(state()); }, kPropertyFrame + QStringLiteral("actSaveAndExitExecute"));
    FActions->bind(actCancel, [this] { actCancelExecute(); },
                   [this, state] {
                       // The enabling test doubles as the place where the caption is refreshed. It
                       // answers true in every state, so the record can be left at any time, and a
                       // new text fires QAction::changed, which carries it to btnCancel.
                       actCancel->setText(TPropertyRecordRules::CancelCaption(state()));
                       return true;
                   },
                   kPropertyFrame + QStringLiteral("actCancelExecute"));
    FActions->bind(actAddPropertyItems, [this] { actAddPropertyItemsExecute(); },
                   [state] { return TPropertyRecordRules::AddItemsEnabled(state()); }, kPropertyFrame + QStringLiteral("actAddPropertyItemsExecute"));
    FActions->bind(actDeletePropertyItems, [this] { actDeletePropertyItemsExecute(); },
                   [state] { return TPropertyRecordRules::DeleteItemsEnabled(state()); },
                   kPropertyFrame + QStringLiteral("actDeletePropertyItemsExecute"));
    FActions->bind(actViewPropertyItem, [this] { actViewPropertyItemExecute(); },
                   [state] { return TPropertyRecordRules::ViewItemEnabled(state()); }, kPropertyFrame + QStringLiteral("actViewPropertyItemExecute"));
    FActions->bind(actSelectAll, [this] { SelectAllItems(); }, [] { return true; }, kPropertyFrame + QStringLiteral("actSelectAllExecute"));
    FActions->bind(actClearSelected, [this] { dbgPropItems->clearMarks(); }, [] { return true; },
                   kPropertyFrame + QStringLiteral("actClearSelectedExecute"));
    FActions->bind(actPrintProperty, [this] { actPrintPropertyExecute(); }, [] { return true; },
                   kPropertyFrame + QStringLiteral("actPrintPropertyExecute"));
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); }, [state] { return TPropertyRecordRules::SpellCheckEnabled(state()); },
                   kPropertyFrame + QStringLiteral("actSpellCheckExecute"));

    // A command may depend on the edit state, the current row, the row's values or the whole list,
    // so all four signals of both datasets lead to an update. Leaving one out would let a button
    // keep an outdated state.
    for (plat::Dataset *ds : {record, items}) {
        connect(ds, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::rowChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    }
    // The frame's state with the facts about the chosen items added by DescribeChosen. It serves
    // the three commands of the items' popup menu, which depend on what is marked and not just on
    // the record.
    auto chosen = [this] {
        TPropertyFrameState s = FrameState();
        FReleaseActions->DescribeChosen(ChosenItems(), s);
        return s;
    };
    // ChosenItems is read again when the command runs, so it works on the marks of that moment and
    // not on those of the last enabling test.
    FActions->bind(actReleaseSelectedItem, [this] { FReleaseActions->ReleaseSelectedItems(ChosenItems()); },
                   [chosen] { return TPropertyReleaseActions::ReleaseSelectedEnabled(chosen()); },
                   kPropertyFrame + QStringLiteral("actReleaseSelectedItemExecute"));
    FActions->bind(actUnrelease, [this] { FReleaseActions->UnreleaseSelectedItems(ChosenItems()); },
                   [chosen] { return TPropertyReleaseActions::UnreleaseEnabled(chosen()); }, kPropertyFrame + QStringLiteral("actUnreleaseExecute"));
    FActions->bind(actSwapContainer, [this] { FReleaseActions->SwapContainer(ChosenItems()); },
                   [chosen] { return TPropertyReleaseActions::SwapContainerEnabled(chosen()); },
                   kPropertyFrame + QStringLiteral("actSwapContainerExecute"));
    FActions->bind(actReleaseAllProperties, [this] { actReleaseAllPropertiesExecute(); },
                   [state] { return TPropertyReleaseActions::ReleaseAllEnabled(state()); },
                   kPropertyFrame + QStringLiteral("actReleaseAllPropertiesExecute"));
    FActions->bind(actReleaseToInmate, [this] { ReleaseGroup(true); },
                   [state] { return TPropertyReleaseActions::ReleaseGroupEnabled(state()); },
                   kPropertyFrame + QStringLiteral("actReleaseToInmateExecute"));
    FActions->bind(actReleaseToRelative, [this] { ReleaseGroup(false); },
                   [state] { return TPropertyReleaseActions::ReleaseGroupEnabled(state()); },
                   kPropertyFrame + QStringLiteral("actReleaseToRelativeExecute"));
    // A disabled command says what enables it.
    FActions->explain(actEdit, [state] { return TPropertyRecordRules::EditWhy(state()); });
    FActions->explain(actSaveSoFar, [state] { return TPropertyRecordRules::SaveSoFarWhy(state()); });
    FActions->explain(actSaveAndExit, [state] { return TPropertyRecordRules::SaveAndExitWhy(state()); });
    FActions->explain(actDeletePropertyItems, [state] { return TPropertyRecordRules::DeleteItemsWhy(state()); });
    FActions->explain(actViewPropertyItem, [state] { return TPropertyRecordRules::ViewItemWhy(state()); });
    FActions->explain(actSpellCheck, [state] { return TPropertyRecordRules::SpellCheckWhy(state()); });
    FActions->explain(actReleaseSelectedItem, [chosen] { return TPropertyReleaseActions::ReleaseSelectedWhy(chosen()); });
    FActions->explain(actUnrelease, [chosen] { return TPropertyReleaseActions::UnreleaseWhy(chosen()); });
    FActions->explain(actSwapContainer, [chosen] { return TPropertyReleaseActions::SwapContainerWhy(chosen()); });
    FActions->explain(actAddPropertyItems, [state] { return TPropertyRecordRules::AddItemsWhy(state()); });
    FActions->explain(actReleaseAllProperties, [state] { return TPropertyReleaseActions::ReleaseAllWhy(state()); });
    for (QAction *release : {actReleaseToInmate, actReleaseToRelative})
        FActions->explain(release, [state] { return TPropertyReleaseActions::ReleaseGroupWhy(state()); });

    // Escape and the close box of the window: changes are asked about.
    TQelThemeForm::SetLeaveRuleOf(
        this, {[this] { return FRules->LeaveFacts(); },
               [this] { plat::ActionList::guard([this] { actSaveAndExitExecute(); }, kPropertyFrame + QStringLiteral("actSaveAndExitExecute")); },
               [this] { plat::ActionList::guard([this] { actCancelExecute(); }, kPropertyFrame + QStringLiteral("actCancelExecute")); }, {}});

    // The officer boxes are not bound to the dataset as the other fields are, so ShowRecord has to
    // be run for a new row, a changed row and a reset list.
    connect(record, &plat::Dataset::currentChanged, this, [this] { ShowRecord(); });
    connect(record, &plat::Dataset::rowChanged, this, [this] { ShowRecord(); });
    connect(record, &plat::Dataset::reset, this, [this] { ShowRecord(); });
    // Kept pictures are found by their content, so an old entry would not be wrong; clearing drops
    // those of items that are no longer in the list.
    connect(items, &plat::Dataset::reset, this, [this] { FPictures.clear(); });
    // Marks and the shown page belong to the widgets, not to a dataset, so their changes have to
    // ask for an update of the commands themselves.
    connect(dbgPropItems, &plat::DataGrid::marksChanged, FActions, &plat::ActionList::scheduleUpdate);
    connect(pcProperty, &QTabWidget::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    // The double click calls the method directly and passes by the enabling test of
    // actViewPropertyItem, so the method has to check location, officer and items itself.
    connect(dbgPropItems, &QAbstractItemView::doubleClicked, this,
            [this] { plat::ActionList::guard([this] { actViewPropertyItemExecute(); }, kPropertyFrame + QStringLiteral("wwDBGridPropItemsDblClick")); });
    connect(btnLocation, &QPushButton::clicked, this,
            [this] { plat::ActionList::guard([this] { ChooseLocation(); }, kPropertyFrame + QStringLiteral("wwDBLookupComboLocationCloseUp")); });
    // activated is sent for a choice by the user and not for setCurrentIndex, so ShowRecord can
    // set the boxes without writing an officer back into the record.
    connect(cmbRecOfficer, &QComboBox::activated, this,
            [this] { plat::ActionList::guard([this] { OfficerChosen(true); }, kPropertyFrame + QStringLiteral("wwDBComboDlgRecOfficerCloseUp")); });
    connect(cmbRetOfficer, &QComboBox::activated, this,
            [this] { plat::ActionList::guard([this] { OfficerChosen(false); }, kPropertyFrame + QStringLiteral("wwDBComboDlgRetOfficerCloseUp")); });
    // A change of the comments leaves nothing selected.
    connect(mmoComments, &QPlainTextEdit::textChanged, this, [this] { dbgPropItems->clearSelection(); });
    // Sets the commands once at the start, before any dataset signal has asked for it.
    FActions->update();
}

// ---------------------------------------------------------------- the host

void TfraPropertyRec::OnContainerShow(bool inAddMode)
{
    // A new record is opened for input through the same command as the button, so that the groups
    // are enabled in one place.
    if (inAddMode) actEdit->trigger();
}

// Closing is never held up here; the question about unsaved changes belongs to the leave rule set
// in the constructor.
bool TfraPropertyRec::OnContainerCloseQuery(int) { return true; }

// The host form becomes the parent and so owns the frame. Without a layout there, the frame is not
// placed and keeps its own geometry.
void TfraPropertyRec::OnContainerSetup(QWidget *aParentForm)
{
    setParent(aParentForm);
    if (aParentForm && aParentForm->layout()) aParentForm->layout()->addWidget(this);
}

void TfraPropertyRec::OnContainerAfterHide() {}

// Works on the top-level window, however deep the frame sits in it. If that window is not a
// dialog, nothing is closed.
void TfraPropertyRec::CloseHost(int result)
{
    if (auto *host = qobject_cast<QDialog *>(window())) host->done(result);
}

// ---------------------------------------------------------------- showing

void TfraPropertyRec::InitializePropGUI()
{
    TdtmHoldmark &m = FHoldmark;
    // setChecked sends no clicked signal, so showing the released state does not run the release
    // command.
    chkReleaseAll->setChecked(FRules->GroupReleased());
    ShowReturnInputs(chkReleaseAll->isChecked());
    FRules->InitializeGroup();
    // Has to come before ShowRecord: filling empties the boxes and would lose the names ShowRecord
    // has selected.
    FillOfficers();
    // A list that is already open is kept. While the record is being inserted it is not stored
    // yet, so its items are not read.
    if (!m.qryPropItems->isActive() && m.qryProperty->state() != plat::Dataset::State::Insert) FRules->ReloadItems();
    // Made once; a later call of this method keeps the checker already tied to the comments box.
    if (!FSpellChecking) FSpellChecking = TdtmSpellCheck::InitializeSpellChecker(m.xsHMUserName, mmoComments);
    ShowRecord();
    FActions->update();
}

// Fills both officer boxes from the employee table. The loop walks the table itself, so its
// current row ends up behind the last record. Without the module the boxes hold just the blank
// entry, and ShowRecord adds the names of the record.
void TfraPropertyRec::FillOfficers()
{
    // Each name carries the officer's personnel number.
    cmbRecOfficer->clear();
    cmbRetOfficer->clear();
    // The blank entry is what ShowRecord finds for a record without an officer: an empty name is
    // at index 0. It also lets the user take an officer off again.
    cmbRecOfficer->addItem(QString(), QString());
    cmbRetOfficer->addItem(QString(), QString());
    if (!dtmMastCfg) return;
    plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
    if (!employees.isActive()) employees.open();
    for (employees.first(); !employees.eof(); employees.next()) {
        // Trimmed and in upper case because ShowRecord turns the record's name to upper case and
        // findText compares with case. A name left in mixed case here would not be found and would
        // be listed twice.
        const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed().toUpper();
        if (name.isEmpty()) continue;
        const QString perNo = employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed();
        cmbRecOfficer->addItem(name, perNo);
        cmbRetOfficer->addItem(name, perNo);
    }
}

// Selects the record's receiving and returning officers in their boxes. A name that had to be
// added stays in the list until FillOfficers empties it, so the next call finds it and does not
// add it again.
void TfraPropertyRec::ShowRecord()
{
    const plat::Dataset &record = *FHoldmark.qryProperty;
    for (auto [combo, field] : {std::pair{cmbRecOfficer, "RECOFFNAME"}, std::pair{cmbRetOfficer, "RETOFFNAME"}}) {
        const QString name = textOf(record, field).toUpper();
        int at = combo->findText(name);
        if (at < 0) {
            // An officer no longer listed keeps his name on the record.
            combo->addItem(name, QString());
            at = combo->count() - 1;
        }
        combo->setCurrentIndex(at);
    }
}

// Opens or closes the return group as a whole. The colour is set by hand for the three boxes, and
// opening takes the frame's own base colour again, so it follows the theme.
void TfraPropertyRec::ShowReturnInputs(bool open)
{
    grpReturn->setEnabled(open);
    // Closed, the return date, time and officer boxes are silver.
    for (QWidget *w : std::initializer_list<QWidget *>{dtpRetDate, dtpRetTime, cmbRetOfficer}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, open ? this->palette().color(QPalette::Base) : QColor(0xC0, 0xC0, 0xC0));
        w->setPalette(palette);
    }
}

// Runs after the click has already changed the box. Ticking it releases nothing yet: it opens the
// return inputs, and the release itself follows with Release To Inmate or Release To A Relative.
// Clearing the tick asks the release actions to take the release back, and the box shows the
// outcome.
void TfraPropertyRec::actReleaseAllPropertiesExecute()
{
    if (chkReleaseAll->isChecked()) {
        ShowReturnInputs(true);
        return;
    }
    // Stays false until ReleaseAllCleared has returned, so an exception on the way counts as not
    // cleared and the guard ticks the box again.
    bool cleared = false;
    const auto keepTicked = qScopeGuard([this, &cleared] {
        // Answered No, or failed: the box is ticked again.
        if (!cleared) chkReleaseAll->setChecked(true);
        // Reads the box after it may have been ticked again; the other way round, the inputs would
        // be closed beside a ticked box.
        ShowReturnInputs(chkReleaseAll->isChecked());
        FActions->scheduleUpdate();
    });
    cleared = FReleaseActions->ReleaseAllCleared();
}

// Releases the whole record to the inmate or to a relative. When the release actions report false,
// nothing in the frame changes and the record stays open.
void TfraPropertyRec::ReleaseGroup(bool toInmate)
{
    const bool released = toInmate ? FReleaseActions->ReleaseToInmate() : FReleaseActions->ReleaseToRelative();
    if (!released) return;
    // Remembered beyond this call: actEditExecute looks at it, so pressing Edit again does not
    // reopen the record group after a release.
    FGroupClosed = true;
    grpRecord->setEnabled(false);
    FActions->scheduleUpdate();
}

// Gathers what the enabling rules need. The facts about the record come from the rules object; the
// three that exist only in widgets, the number of marks, the page and the tick, are added here.
TPropertyFrameState TfraPropertyRec::FrameState() const
{
    TPropertyFrameState s = FRules->ModuleState();
    s.SelectedCount = int(dbgPropItems->markedKeys().size());
    // Page 1 is the comments page by the order of the addTab calls. A tab put before it would
    // break this test and the one in actEditExecute.
    s.CommentsPageShown = pcProperty->currentIndex() == 1;
    s.ReleaseAllTicked = chkReleaseAll->isChecked();
    return s;
}

// A point in screen coordinates: the middle of the frame across, and 25 pixels above the grid's
// top edge. A 1000 pixel wide frame starting at 200, with the grid's top at 400, gives 700 and
// 375.
QPoint TfraPropertyRec::ItemWindowAnchor() const
{
    return QPoint(mapToGlobal(QPoint(width() / 2, 0)).x(), dbgPropItems->mapToGlobal(QPoint(0, 0)).y() - 25);
}

// The keys the item commands work on: the marked items, or the current row when nothing is marked.
// With items 1 and 3 marked and the cursor on 2, it gives 1 and 3; without marks it gives 2. An
// empty or closed list gives no keys, so callers must cope with that.
QStringList TfraPropertyRec::ChosenItems() const
{
    QStringList keys = dbgPropItems->markedKeys();
    const plat::Dataset &items = *FHoldmark.qryPropItems;
    if (keys.isEmpty() && items.isActive() && !items.isEmpty()) keys << textOf(items, "UNIQUEKEY");
    return keys;
}

// Serves both the button and Ctrl+A. Rows are taken as the view counts them and marked by key, so
// the marks are of the same kind as those set by hand.
void TfraPropertyRec::SelectAllItems()
{
    const plat::Dataset *items = FHoldmark.qryPropItems;
    if (!items->isActive()) return;
    for (int row = 0; row < items->rowCountForView(); ++row) dbgPropItems->setMarked(dbgPropItems->keyOfRow(row), true);
}

// Draws the photo column. The field holds the bytes of the image, so text and tooltip are answered
// with an empty string to keep those bytes off the screen; the decoration role gets the scaled
// picture.
std::optional<QVariant> TfraPropertyRec::PictureCell(const QVariant &value, int role)
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return QVariant(QString());
    if (role != Qt::DecorationRole) return std::nullopt;
    const QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty()) return QVariant();
    // The bytes themselves make the key, so repaints and rows with the same photo reuse one
    // decoded picture.
    const size_t key = qHash(bytes);
    auto found = FPictures.constFind(key);
    if (found == FPictures.constEnd()) {
        // Decoding and scaling happen on the first request. Bytes that give no picture are kept as
        // a null pixmap, so they are not decoded again at each repaint, and the last line turns
        // that into a cell without an icon.
        const QImage picture = TEnhBlobField::PictureOf(bytes);
        found = FPictures.insert(key, picture.isNull() ? QPixmap()
                                                       : QPixmap::fromImage(picture.scaled(dbgPropItems->iconSize(), Qt::KeepAspectRatio,
                                                                                           Qt::SmoothTransformation)));
    }
    return found->isNull() ? QVariant() : QVariant(*found);
}

// Gives the italics for items with comments and the colours of the three flag columns. An empty
// answer means this frame has no look of its own for that cell and role.
std::optional<QVariant> TfraPropertyRec::CellLook(int row, const QString &field, int role) const
{
    const plat::Dataset &items = *FHoldmark.qryPropItems;
    // A column missing from the query and a null value both count as not set, since a null
    // converts to 0.
    auto flag = [&items, row](const char *name) {
        const plat::Field *f = items.findField(QLatin1String(name));
        return f && items.valueAt(row, f->index()).toInt() != 0;
    };
    // The column is not looked at here, so the whole row turns italic when the item has comments.
    if (role == Qt::FontRole) {
        const plat::Field *comments = items.findField(QStringLiteral("COMMENTS"));
        if (!comments || items.valueAt(row, comments->index()).toString().isEmpty()) return std::nullopt;
        QFont italic = dbgPropItems->font();
        italic.setItalic(true);
        return QVariant(italic);
    }
    if (role != Qt::BackgroundRole) return std::nullopt;
    // A colour is given when the cell belongs to the flag's own column. An item that is both cash
    // and released thus has a green Cash cell and a grey Released cell, and the other cells stay
    // plain.
    if (field.compare(u"CASH", Qt::CaseInsensitive) == 0 && flag("CASH")) return QVariant(QColor(0x00, 0xFF, 0x00));
    if (field.compare(u"KEPTBYINMATE", Qt::CaseInsensitive) == 0 && flag("KEPTBYINMATE")) return QVariant(QColor(Qt::red));
    if (field.compare(u"RELEASE", Qt::CaseInsensitive) == 0 && flag("RELEASE")) return QVariant(QColor(0xC0, 0xC0, 0xC0));
    return std::nullopt;
}

// Watches the comments box, the items grid and the location box. Returning true ends the key press
// here; whatever is not dealt with goes on to the base class.
bool TfraPropertyRec::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mmoComments && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape in the comments does not cancel the record.
        event->accept();
        return true;
    }
    if (watched == dbgPropItems) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Handled before the grid sees it, so that Ctrl+A sets the marks the commands count
            // and not just the grid's own selection.
            if (key->key() == Qt::Key_A && key->modifiers().testFlag(Qt::ControlModifier)) {
                SelectAllItems();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The items' caption is blue while the grid has the focus.
            QPalette palette = grpItems->palette();
            // On losing the focus the caption goes back to the frame's text colour, not to a fixed
            // one.
            palette.setColor(QPalette::WindowText, event->type() == QEvent::FocusIn ? QColor(Qt::blue) : this->palette().color(QPalette::WindowText));
            grpItems->setPalette(palette);
        }
    }
    // The keys work like the button beside the box, and the group has to be open, so a record that
    // is only viewed cannot be changed this way.
    if (watched == edtLocation && event->type() == QEvent::KeyPress && grpRecord->isEnabled()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt has separate codes for the main Enter key and the one on the keypad. The event ends
        // here, so Enter does not also press a default button of the window.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            plat::ActionList::guard([this] { ChooseLocation(); }, kPropertyFrame + QStringLiteral("wwDBLookupComboLocationCloseUp"));
            return true;
        }
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            plat::ActionList::guard([this] { ClearLocation(); }, kPropertyFrame + QStringLiteral("wwDBLookupComboLocationCloseUp"));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the record

void TfraPropertyRec::ChooseLocation()
{
    // Lets the user pick a location from the configuration module's list and hands it to the
    // rules. Without that module nothing happens.
    if (!dtmJAILCFG) return;
    plat::Dataset &locations = *dtmJAILCFG->qryPropertyLocations;
    // The list is read again each time the box is used.
    if (locations.isActive()) locations.refresh();
    else locations.open();
    // Puts the list on the record's present location before the dialog gets it. A record without a
    // location has no positive key, and the list is then left where it is.
    const int current = int(FHoldmark.qryProperty->fieldByName(QStringLiteral("LOCKEY")).asInteger());
    if (current > 0) locations.locate(QStringLiteral("LOCKEY"), current);
    plat::LookupRequest request;
    request.caption = QStringLiteral("Select  A Property Location");
    request.columns = {{QStringLiteral("LOCATION"), QStringLiteral("Description"), 30},
                       {QStringLiteral("LOCATIONCODE"), QStringLiteral("Code"), 8},
                       {QStringLiteral("ContainersOnLocation"), QStringLiteral("On\nLocation"), 8},
                       {QStringLiteral("AmountUse2"), QStringLiteral("In\nUse"), 6},
                       {QStringLiteral("Full"), QStringLiteral("Full"), 5}};
    const plat::LookupDialog::Result picked = plat::LookupDialog::current().execute(locations, request);
    // A cancelled dialog, or one closed with nothing selected, leaves the record's location as it
    // was.
    if (!picked.accepted || picked.selected.isEmpty()) return;
    // The selection is made of bookmarks, so the list has to be moved to the chosen row before its
    // fields are read. If several were given, the last one counts.
    locations.gotoBookmark(picked.selected.last());
    TPickedLocation location;
    location.Key = int(locations.fieldByName(QStringLiteral("LOCKEY")).asInteger());
    location.Code = locations.fieldByName(QStringLiteral("LOCATIONCODE")).asString().trimmed();
    location.Description = locations.fieldByName(QStringLiteral("LOCATION")).asString().trimmed();
    FRules->ChangeLocation(location);
    FActions->update();
}

// Goes through ChangeLocation as a choice does, with a location that has nothing filled in, so the
// rules get to treat clearing as a change as well.
void TfraPropertyRec::ClearLocation()
{
    FRules->ChangeLocation(TPickedLocation());
    FActions->update();
}

// Serves both boxes. The number is the one FillOfficers stored beside the name; the blank entry
// passes an empty name and an empty number.
void TfraPropertyRec::OfficerChosen(bool receiving)
{
    QComboBox *combo = receiving ? cmbRecOfficer : cmbRetOfficer;
    FRules->SetOfficer(receiving, combo->currentText(), combo->currentData().toString());
    FActions->update();
}

void TfraPropertyRec::actEditExecute()
{
    // Just this exact code opens the groups for input. With another one the command still moves
    // the focus, and the groups stay as they were.
    if (FHoldmark.xsAddProperty == u"FA") {
        // A record released as a whole keeps its upper part closed, while the comments are opened
        // all the same.
        grpRecord->setEnabled(!FGroupClosed);
        grpItems->setEnabled(true);
        grpComments->setEnabled(true);
    }
    if (pcProperty->currentIndex() == 1) mmoComments->setFocus();
    else edtLocation->setFocus();
}

// The result is not looked at, since the window stays open whether or not the record was stored.
void TfraPropertyRec::actSaveSoFarExecute() { FRules->SaveProperty(); }

// Both tests are needed: SaveProperty must report success and the dataset must have left its edit
// state. The host dialog is ended with mrAbort here and with mrCancel by actCancelExecute, so it
// can tell the two apart by the result.
void TfraPropertyRec::actSaveAndExitExecute()
{
    // The window closes only once the record is stored.
    if (FRules->SaveProperty() && !FHoldmark.qryProperty->isEditing()) CloseHost(IDetailFrameControl::mrAbort);
}

// The record is cancelled before the window closes, so that the dataset is no longer in edit when
// the host goes on. The leave rule uses this method as well.
void TfraPropertyRec::actCancelExecute()
{
    FRules->CancelRecord();
    CloseHost(IDetailFrameControl::mrCancel);
}

void TfraPropertyRec::actAddPropertyItemsExecute()
{
    TdtmHoldmark &m = FHoldmark;
    if (FRules->GroupReleased()) {
        plat::Prompt::current().warning(
            QStringLiteral("Record can't be altered.\r\nProperty record has been returned to inmate or released to a relative."));
        return;
    }
    // New items need a stored record to belong to. Success is judged by the edit state on the next
    // line and not by the return value, so a save that was refused ends in the message and no item
    // window opens.
    FRules->SaveProperty();
    if (m.qryProperty->isEditing()) {
        plat::Prompt::current().information(QStringLiteral("Please save changes before adding new property items."));
        return;
    }
    // Filled in a block of its own, so that the busy cursor is gone before the item window opens.
    TPropertyGroup group;
    {
        plat::BusyCursor busy;
        // These fields belong to the booking module and are shared with the item window. The
        // container is emptied so that a new item does not start with the one left over from an
        // earlier item.
        m.xiActualLocationKey = int(m.qryProperty->fieldByName(QStringLiteral("LOCKEY")).asInteger());
        m.xiActualContainerKey = 0;
        m.xsActualContainerDesc.clear();
        group = FRules->FillPropertyGroup(true);
        group.LocationDescription = edtLocation->text();
    }
    // AfterItemAdded goes along as a callback, so the grid is read again when the item window
    // reports a change.
    AddPropertyItems(&m, &m, group, [this] { AfterItemAdded(); }, ItemWindowAnchor());
}

// Opens the current item, marked or not. Location, receiving officer and a non-empty list are
// checked in that order, and the first one missing is the one the user is told about.
void TfraPropertyRec::actViewPropertyItemExecute()
{
    TdtmHoldmark &m = FHoldmark;
    if (edtLocation->text().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("You must enter a Location to Save or Exit this window."));
        return;
    }
    if (textOf(*m.qryProperty, "RECOFFNAME").isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("You must enter a Receiving Officer to Save or Exit this window."));
        return;
    }
    const plat::Dataset &items = *m.qryPropItems;
    if (!items.isActive() || items.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no records available to view."));
        return;
    }
    TPropertyGroup group;
    // Key and number are copied before the window opens. AfterItemAdded reloads the list and may
    // leave another row current, and LogViewItem must still name the item that was opened.
    QString itemKey, itemNo;
    {
        plat::BusyCursor busy;
        m.xiActualLocationKey = int(m.qryProperty->fieldByName(QStringLiteral("LOCKEY")).asInteger());
        group = FRules->FillPropertyGroup(false);
        itemKey = textOf(items, "UNIQUEKEY");
        itemNo = textOf(items, "PROPITEMNO");
    }
    // Changed only by whoever may add items to this record.
    if (TPropertyRecordRules::ItemsEditable(FrameState()))
        EditPropertyItem(&m, &m, group, itemKey, [this] { AfterItemAdded(); }, ItemWindowAnchor());
    else
        ViewPropertyItem(&m, &m, group, itemKey, [this] { AfterItemAdded(); }, ItemWindowAnchor());
    // Logged for editing as well as for viewing, with the number taken beforehand.
    FRules->LogViewItem(itemNo);
}

// Called back by the item windows, after adding and also from editing or viewing. The marks stay
// as they are; the repaint brings up cell looks that depend on the new values.
void TfraPropertyRec::AfterItemAdded()
{
    FRules->ReloadItems();
    dbgPropItems->viewport()->update();
    FActions->scheduleUpdate();
}

// Deletes the chosen items after a question that lists them. A released record is refused first,
// then an empty list, so neither gets as far as the question.
void TfraPropertyRec::actDeletePropertyItemsExecute()
{
    const plat::Dataset &items = *FHoldmark.qryPropItems;
    if (FRules->GroupReleased()) {
        plat::Prompt::current().warning(QStringLiteral("Record can't be altered.\r\nThe entire Property record has been returned and can't be changed."));
        return;
    }
    if (!items.isActive() || items.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no records available to delete."));
        return;
    }
    // Taken once, so that the question and the deletion speak of the same items even if the
    // current row changes meanwhile. Without marks this is the current item alone.
    const QStringList keys = ChosenItems();
    QString question = QStringLiteral("Delete the following property items?\r\n");
    for (const QString &line : FRules->ItemLines(keys)) question += QStringLiteral("\r\n   ") + line;
    if (!plat::Prompt::current().confirm(question)) return;
    FRules->DeleteItems(keys);
    // Otherwise the keys of deleted items could still be counted as selected by FrameState.
    dbgPropItems->clearMarks();
}

void TfraPropertyRec::actPrintPropertyExecute()
{
    TdtmHoldmark &m = FHoldmark;
    {
        plat::BusyCursor busy;
        // The report callback holds this by reference, so it has to live until the report is done,
        // to the end of the block.
        const QString group = FRules->GroupNumber();
        WithReportModule(dtmHMInmateDetailsPropertyReport, [&m, &group](TdtmHMInmateDetailsPropertyReport &report) {
            report.GenerateHMInmateDetailsPropertyReport(m.xbIsRelease, false, group, m.xsHMNO, m.xsFacilityID);
        });
    }
    // Reached after the report has been made; if that throws, no print is logged.
    FRules->LogPrint();
}

void TfraPropertyRec::actSpellCheckExecute()
{
    // Blanks and line breaks alone count as no comments.
    if (mmoComments->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    // A read-only box is left alone without a message, as corrections could not be written into
    // it.
    if (!mmoComments->isReadOnly()) TdtmSpellCheck::CheckSpelling(mmoComments);
}

// ---------------------------------------------------------------- installing

void InstallPropertyFrame()
{
    // Registers how the booking side gets a property frame. The module is looked up when a frame
    // is asked for, not when this runs, so installing may come before the module is open. The
    // frame is initialised before it is handed out and fills both members of the result, once as
    // the widget and once as the control the host talks to.
    BookingNeighbours().CreatePropertyFrame = [](QWidget *Owner) -> TDetailFrame {
        if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
        auto *frame = new TfraPropertyRec(*dtmHoldmark, Owner);
        frame->InitializePropGUI();
        return TDetailFrame{frame, frame};
    };
}
