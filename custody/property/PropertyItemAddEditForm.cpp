/*
 * Runs the window in which one property item is added, edited or viewed, with its picture and its
 * container. The controls hold the state: CurrentEntry gathers them into a TPropertyItemEntry, and
 * that entry feeds the store, the "stored in" label and the test for unsaved changes. Picture
 * bytes, their time and the changed flag live in fields beside the controls. The constructor
 * builds the controls, opens the lists and loads the item before it connects signals; the first
 * show then takes the snapshot that LeaveFacts compares with. The functions at the end open the
 * window modally in one of the three modes.
 */
#include "custody/property/PropertyItemAddEditForm.h"

#include "booking/ReportMasterInterface.h"
#include "booking/UserInformationInterface.h"
#include "custody/property/faContainerPicker.h"
#include "foundation/GraphicSupport.h"
#include "foundation/QvDBImage.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUpperCaseValidator.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// SaveFailed appends the handler's name, which gives for example " / procedure:
// TfrmPropertyAddEdit.btnSaveAndCloseClick".
const QString kProcedure = QStringLiteral(" / procedure: TfrmPropertyAddEdit.");

// The amount goes through text with two fixed decimals, so the binary remainder of a double is
// rounded away: 0.30000000000000004 is parsed as "0.30".
plat::Money moneyOf(double value)
{
    return plat::Money::parse(QString::number(value, 'f', 2));
}

// The way back to the spin box: 1234 cents become 12.34.
double valueOf(plat::Money amount) { return double(amount.cents()) / 100.0; }

QLabel *panel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

// Signals are connected near the end, so filling the controls here does not run the handlers. The
// constructor may show a message and throw, in which case the window never opens.
TfrmPropertyAddEdit::TfrmPropertyAddEdit(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                                         const QPoint &aPositionGuides, TOnAfterItemAdded aOnAfterItemAdded, const QString &itemKey,
                                         TInputMode aInputMode, QWidget *parent)
    : TQelThemeForm(parent), FUserInfo(userInfo), FGroup(aPropertyGroup), FStartingPositionGuides(aPositionGuides),
      FOnAfterItemAdded(std::move(aOnAfterItemAdded)), FItemKey(itemKey), FInputMode(aInputMode)
{
    setObjectName(QStringLiteral("frmPropertyAddEdit"));
    TQvSQLDatabase *connection = appInfoProvider ? appInfoProvider->GetDatabaseConnection() : nullptr;
    // The store is given the user's name as text, empty when there is no user information. As a
    // child of the window it is deleted with it.
    FStore = new TPropertyItemStore(connection, aPropertyGroup, userInfo ? userInfo->GetCurrentUser().UserName : QString(), this);

    // --- the item
    dblcItemType = new QComboBox(this);
    dblcItemType->setObjectName(QStringLiteral("dblcItemType"));
    dblcItemType->setMinimumWidth(220);
    sedQuantity = new QSpinBox(this);
    sedQuantity->setObjectName(QStringLiteral("sedQuantity"));
    // The spin box also forces values set by code into this range, so a loaded quantity of 0 would
    // show as 1.
    sedQuantity->setRange(1, 10000);
    sedQuantity->setValue(1);
    cedCashAmount = new QDoubleSpinBox(this);
    cedCashAmount->setObjectName(QStringLiteral("cedCashAmount"));
    cedCashAmount->setPrefix(QStringLiteral("$"));
    cedCashAmount->setDecimals(2);
    cedCashAmount->setRange(0, 9999999.99);
    cedCashAmount->setGroupSeparatorShown(true);
    // The amount and the account box start disabled; ApplyItemType opens them once a cash type is
    // chosen.
    cedCashAmount->setEnabled(false);
    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    // The limit holds for text set by code as well as for typing: whatever goes beyond 45
    // characters is cut off.
    edtDescription->setMaxLength(45);
    edtDescription->setValidator(new TQvUpperCaseValidator(edtDescription));
    mmoComments = new QPlainTextEdit(this);
    mmoComments->setObjectName(QStringLiteral("mmoComments"));
    mmoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    chkKeptByInmate = new QCheckBox(QStringLiteral("Kept By Inmate"), this);
    chkKeptByInmate->setObjectName(QStringLiteral("chkKeptByInmate"));
    chkInInmateAccount = new QCheckBox(QStringLiteral("Placed in Inmate Account"), this);
    chkInInmateAccount->setObjectName(QStringLiteral("chkInInmateAccount"));
    chkInInmateAccount->setEnabled(false);
    auto *item = new QFormLayout;
    item->addRow(QStringLiteral("Item Type"), dblcItemType);
    item->addRow(QStringLiteral("Quantity"), sedQuantity);
    item->addRow(QStringLiteral("Cash Amount"), cedCashAmount);
    item->addRow(QStringLiteral("Description"), edtDescription);
    item->addRow(QStringLiteral("Comments"), mmoComments);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(chkKeptByInmate);
    boxes->addWidget(chkInInmateAccount);
    boxes->addStretch(1);
    item->addRow(QString(), boxes);

    // --- the picture
    grpImage = new QGroupBox(QStringLiteral("Image"), this);
    grpImage->setObjectName(QStringLiteral("grpImage"));
    imgPicture = new TQvDBImage(grpImage);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setMinimumSize(200, 150);
    // This label takes the picture's place in the layout. ShowPicture makes exactly one of the two
    // visible.
    pnlNoImage = new QLabel(QStringLiteral("No Image"), grpImage);
    pnlNoImage->setObjectName(QStringLiteral("pnlNoImage"));
    pnlNoImage->setAlignment(Qt::AlignCenter);
    pnlNoImage->setFrameShape(QFrame::StyledPanel);
    pnlNoImage->setMinimumSize(200, 150);
    btnAddChangePicture = new QPushButton(QStringLiteral("Add / Change"), grpImage);
    btnAddChangePicture->setObjectName(QStringLiteral("btnAddChangePicture"));
    btnClearPicture = new QPushButton(QStringLiteral("Clear"), grpImage);
    btnClearPicture->setObjectName(QStringLiteral("btnClearPicture"));
    auto *image = new QVBoxLayout(grpImage);
    image->addWidget(imgPicture, 1);
    image->addWidget(pnlNoImage, 1);
    auto *imageButtons = new QHBoxLayout;
    imageButtons->addWidget(btnAddChangePicture);
    imageButtons->addWidget(btnClearPicture);
    image->addLayout(imageButtons);

    // --- the containers
    auto *containers = new QGroupBox(QStringLiteral("Containers"), this);
    lblLocation = new QLabel(aPropertyGroup.LocationDescription, containers);
    lblLocation->setObjectName(QStringLiteral("lblLocation"));
    QFont bold = lblLocation->font();
    bold.setBold(true);
    lblLocation->setFont(bold);
    fraContainers = new TfraContainerPicker(QStringLiteral("Find Container"), QStringLiteral("In use by this inmate"),
                                            QStringLiteral("Available"), containers);
    lblStoredIn = new QLabel(containers);
    lblStoredIn->setObjectName(QStringLiteral("lblStoredIn"));
    lblStoredIn->setWordWrap(true);
    auto *containerLayout = new QVBoxLayout(containers);
    containerLayout->addWidget(lblLocation);
    containerLayout->addWidget(fraContainers, 1);
    containerLayout->addWidget(lblStoredIn);

    // --- status and buttons
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    pnlEntered = panel(QStringLiteral("0 Items Entered"), status);
    pnlLastItem = panel(QStringLiteral("Last Item Entered:"), status);
    pnlContainer = panel(QStringLiteral("Container:"), status);
    status->addWidget(pnlEntered);
    status->addWidget(pnlLastItem, 2);
    status->addWidget(pnlContainer, 1);
    btnSaveAndAddAnother = new QPushButton(QStringLiteral("Save and &Add Another"), this);
    btnSaveAndAddAnother->setObjectName(QStringLiteral("btnSaveAndAddAnother"));
    btnSaveAndClose = new QPushButton(QStringLiteral("&Save and Close"), this);
    btnSaveAndClose->setObjectName(QStringLiteral("btnSaveAndClose"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSaveAndAddAnother);
    buttons->addWidget(btnSaveAndClose);
    buttons->addWidget(btnCancel);

    auto *left = new QVBoxLayout;
    left->addLayout(item, 1);
    left->addWidget(grpImage, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addWidget(containers, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(820, 600);

    // The one rule of an item.
    FValidationRuleList.Add(new TValidationRule(QStringLiteral("Item Type Blank"), QStringLiteral("Item Type must be set."), dblcItemType,
                                                [this](TValidationRule *rule) {
                                                    // With no type chosen the index is -1 and the
                                                    // current text is empty, so the rule fails. The
                                                    // status is worked out when the list is validated,
                                                    // not when the rule is added. The combo box given
                                                    // with the rule is the control that Validate moves
                                                    // the focus to.
                                                    rule->SetStatus(dblcItemType->currentText().isEmpty() ? vsFailed : vsPassed);
                                                }));

    // The item types, from the agency configuration.
    plat::Connection *cfg = dtmMastCfg ? static_cast<plat::Connection *>(dtmMastCfg->dbCFG) : connection;
    // The query takes its rows from the configuration connection if dtmMastCfg exists, otherwise
    // from the connection of the host. Ordering by LongDescr puts the list in the order of its
    // visible texts.
    qryItemTypes = newQuery(this, "qryItemTypes", cfg,
                            QStringLiteral("SELECT ChoiceId, LongDescr FROM CfgChoices WHERE GroupId = :GroupId ORDER BY LongDescr"));
    qryItemTypes->setReadOnly(true);
    qryItemTypes->SetRecordLocksMake(false);
    qryItemTypes->params().set(QStringLiteral("GroupId"), QStringLiteral("20"));
    qryItemTypes->open();
    // The trimmed ChoiceId is kept as the data of each entry. ShowEntry finds a type by exact
    // comparison with it, so a padded "7  " would not match "7".
    for (qryItemTypes->first(); !qryItemTypes->eof(); qryItemTypes->next())
        dblcItemType->addItem(qryItemTypes->fieldByName(QStringLiteral("LongDescr")).asString(),
                              qryItemTypes->fieldByName(QStringLiteral("ChoiceId")).asString().trimmed());
    // A combo box selects its first entry when it is filled. Without this reset a new item would
    // start with that type, and the blank type rule could not catch a forgotten choice.
    dblcItemType->setCurrentIndex(-1);

    // The container lists of the record's location, the window's for its
    // whole life (also when it ends before it opens).
    dmPropertyCommon = new TdmPropertyCommon(this);
    // The module needs its connection before OpenContainers, which opens its two queries.
    dmPropertyCommon->SetConnection(appInfoProvider);
    fraContainers->SetContainers(dmPropertyCommon);
    OpenContainers();
    // One container in either list is enough to go on. Viewing is exempt because nothing has to be
    // chosen there.
    if (FInputMode != imViewOnly && dmPropertyCommon->qryInmateContainers->isEmpty() &&
        dmPropertyCommon->qryAvailableContainers->isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("The selected property location does not have any available containers."));
        // Thrown from the constructor, this passes through ShowPropertyItemForm before exec() is
        // reached and goes on to its caller. The child objects made so far are deleted by the base
        // class.
        throw plat::AbortError();
    }
    FCashOrQuantity = TCashOrQuantity();

    switch (FInputMode) {
    case imAdd:
        setWindowTitle(QStringLiteral("Add property item to ") + FGroup.GroupNumber);
        // A key handed in for a new item is dropped; the store's Insert supplies the real one on
        // saving.
        FItemKey.clear();
        fraContainers->SelectDefaultContainer();
        break;
    case imEdit:
        setWindowTitle(QStringLiteral("Edit property item in ") + FGroup.GroupNumber);
        btnSaveAndAddAnother->hide();
        LoadItem();
        // An item that has neither a container nor the "kept by inmate" mark is offered the
        // default one, as a new item is. The test must follow LoadItem, which fills both the box
        // and the choice.
        if (!fraContainers->Choice().HasValue() && !chkKeptByInmate->isChecked()) fraContainers->SelectDefaultContainer();
        break;
    case imViewOnly:
        setWindowTitle(QStringLiteral("View property item in ") + FGroup.GroupNumber);
        btnSaveAndAddAnother->hide();
        btnSaveAndClose->hide();
        btnCancel->setText(QStringLiteral("Close"));
        // Disabling the inputs here is not enough by itself: LoadItem and ShowPicture set some of
        // these states again, so ApplyItemType and ShowPicture test for the viewing mode too.
        for (QWidget *w : std::initializer_list<QWidget *>{dblcItemType, edtDescription, mmoComments, cedCashAmount, sedQuantity,
                                                           chkKeptByInmate, chkInInmateAccount, btnAddChangePicture, btnClearPicture})
            w->setEnabled(false);
        btnAddChangePicture->setToolTip(QStringLiteral("The item is open for viewing only."));
        LoadItem();
        fraContainers->SetReadOnly(true);
        break;
    }
    // In the other two modes LoadItem has already done this.
    if (FInputMode == imAdd) ApplyItemType();
    // LoadItem only keeps the picture bytes, so they are put on screen here, for all three modes.
    ShowPicture();

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // loading or clearing the item does not trigger it.
    connect(dblcItemType, &QComboBox::activated, this, [this] { plat::Uncaught::run([this] { ItemTypeChanged(); }); });
    // The clicked signal is not sent by setChecked. CheckBoxClick can therefore untick the other
    // box without being called again for it.
    connect(chkKeptByInmate, &QCheckBox::clicked, this, [this] { CheckBoxClick(chkKeptByInmate); });
    connect(chkInInmateAccount, &QCheckBox::clicked, this, [this] { CheckBoxClick(chkInInmateAccount); });
    connect(fraContainers, &TfraContainerPicker::ChoiceChanged, this, &TfrmPropertyAddEdit::ShowStoredIn);
    // A cancelled file dialog returns an empty name, and the present picture is then left alone.
    connect(btnAddChangePicture, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select Picture to Import to Record"), QString(),
                                                          QStringLiteral("JPEG Image File (*.jpg)"));
        if (!file.isEmpty()) LoadPictureFile(file);
    });
    connect(btnClearPicture, &QPushButton::clicked, this, &TfrmPropertyAddEdit::ClearPicture);
    connect(btnSaveAndAddAnother, &QPushButton::clicked, this, &TfrmPropertyAddEdit::btnSaveAndAddAnotherClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmPropertyAddEdit::btnSaveAndCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    ShowStoredIn();
    // Escape and the close box: a changed item is asked about.
    SetLeaveRule({[this] { return LeaveFacts(); }, [this] { btnSaveAndCloseClick(); }, [this] { done(mrCancel); }, {}});
}

// Compares the controls with the entry taken at the first show or after the last "add another"
// save. Missing is filled only for a changed item and lists the messages of the broken rules. A
// window opened for viewing returns the facts untouched, since nothing in it can be edited.
TLeaveFacts TfrmPropertyAddEdit::LeaveFacts()
{
    TLeaveFacts facts;
    if (FInputMode == imViewOnly) return facts;
    const TPropertyItemEntry now = CurrentEntry();
    const TPropertyItemEntry &was = FShownEntry;
    // The picture is judged by its flag and not by its bytes, so loading a picture and clearing it
    // again still counts as a change.
    facts.Changed = now.ItemType != was.ItemType || now.Quantity != was.Quantity || now.CashAmount != was.CashAmount ||
                    now.Description != was.Description || now.Comments != was.Comments || now.KeptByInmate != was.KeptByInmate ||
                    now.InInmateAccount != was.InInmateAccount || now.ContainerId != was.ContainerId || now.PictureChanged;
    if (!facts.Changed) return facts;
    // The rules are run afresh because their status may date from an earlier save attempt or may
    // never have been set.
    FValidationRuleList.Validate();
    if (!FValidationRuleList.AllRulesPassed())
        for (FValidationRuleList.FirstError(); TValidationRule *rule = FValidationRuleList.CurrentError(); FValidationRuleList.NextError())
            facts.Missing << rule->ErrorMessage();
    return facts;
}

TfrmPropertyAddEdit::~TfrmPropertyAddEdit() = default;

// Both queries are closed, given their parameters and opened again inside the picker's Reload. The
// location goes to both lists, the booking number only to the list of the inmate's own containers.
// It runs once on opening and again after each "add another" save, so the lists are read anew once
// an item has been stored.
void TfrmPropertyAddEdit::OpenContainers()
{
    fraContainers->Reload([this] {
        for (TQvMSQuery *list : {dmPropertyCommon->qryInmateContainers, dmPropertyCommon->qryAvailableContainers}) {
            list->close();
            list->params().set(QStringLiteral("locationId"), FGroup.LocationId);
            if (list == dmPropertyCommon->qryInmateContainers) list->params().set(QStringLiteral("BookingNumber"), FGroup.BookingNumber);
            list->open();
        }
    });
}

// The one place where the controls are turned into an entry. Saving, the change test,
// ApplyItemType and ShowStoredIn all rely on it, so a new input must be added here and in
// ShowEntry, ClearInputs and LeaveFacts as well.
TPropertyItemEntry TfrmPropertyAddEdit::CurrentEntry() const
{
    TPropertyItemEntry e;
    // An empty ItemType stands for "none chosen"; btnSaveAndCloseClick relies on that to recognise
    // an untouched new item.
    e.ItemType = dblcItemType->currentIndex() >= 0 ? dblcItemType->currentData().toString() : QString();
    e.Quantity = sedQuantity->value();
    e.CashAmount = moneyOf(cedCashAmount->value());
    // The text is put in upper case here too, so the stored description does not depend on the
    // validator alone.
    e.Description = edtDescription->text().toUpper();
    e.Comments = mmoComments->toPlainText();
    e.KeptByInmate = chkKeptByInmate->isChecked();
    e.InInmateAccount = chkInInmateAccount->isChecked();
    // ContainerId stays unset when nothing is chosen, which ShowStoredIn and LeaveFacts can tell
    // apart from every real container number.
    if (fraContainers->Choice().HasValue()) {
        e.ContainerId = fraContainers->Choice().Value();
        e.ContainerName = fraContainers->ChosenName();
    }
    e.Picture = FPicture;
    e.PictureTime = FPictureTime;
    e.PictureChanged = FImageChanged;
    return e;
}

// Fills the plain inputs only; LoadItem deals with the container and the picture.
void TfrmPropertyAddEdit::ShowEntry(const TPropertyItemEntry &entry)
{
    const QSignalBlocker quietType(dblcItemType);
    // A stored type that is no longer configured is not found, and findData then returns -1. The
    // box is blank, and saving is refused until a type is picked.
    dblcItemType->setCurrentIndex(entry.ItemType.isEmpty() ? -1 : dblcItemType->findData(entry.ItemType));
    sedQuantity->setValue(entry.Quantity);
    cedCashAmount->setValue(valueOf(entry.CashAmount));
    edtDescription->setText(entry.Description);
    mmoComments->setPlainText(entry.Comments);
    chkKeptByInmate->setChecked(entry.KeptByInmate);
    chkInInmateAccount->setChecked(entry.InInmateAccount);
}

// The order matters. The inputs must be filled before ApplyItemType, which reads them back through
// CurrentEntry, and FCashOrQuantity must have seen the loaded entry before its ApplyType is
// called.
void TfrmPropertyAddEdit::LoadItem()
{
    TPropertyItemEntry entry = FStore->Load(FItemKey);
    ShowEntry(entry);
    FCashOrQuantity.Loaded(entry);
    if (entry.ContainerId) fraContainers->ChooseContainer(*entry.ContainerId);
    // This comes after the container is chosen, so an item marked as kept by the inmate ends
    // without a choice even if it also carries a container number.
    if (entry.KeptByInmate) fraContainers->ClearChoice();
    ApplyItemType();
    // The bytes are taken over without setting FImageChanged, so a picture that is merely loaded
    // does not count as a change.
    FPicture = entry.Picture;
    FPictureTime = entry.PictureTime;
}

// Takes the inputs as an entry, lets FCashOrQuantity adjust it to the type, and writes the
// quantity and the amount back. Unless the item is only viewed, exactly one of those two inputs is
// open: for a cash type the amount, together with the account box, and for other types the
// quantity.
void TfrmPropertyAddEdit::ApplyItemType()
{
    TPropertyItemEntry entry = CurrentEntry();
    FCashOrQuantity.ApplyType(entry);
    const bool cash = entry.IsCash();
    const bool viewing = FInputMode == imViewOnly;
    chkInInmateAccount->setEnabled(cash && !viewing);
    cedCashAmount->setEnabled(cash && !viewing);
    sedQuantity->setEnabled(!cash && !viewing);
    sedQuantity->setValue(entry.Quantity);
    cedCashAmount->setValue(valueOf(entry.CashAmount));
    ShowStoredIn();
}

void TfrmPropertyAddEdit::ItemTypeChanged() { ApplyItemType(); }

// The two boxes exclude each other but may both be off. If "Kept By Inmate" is ticked and the user
// ticks "Placed in Inmate Account", the first is unticked. A ticked box also drops the container
// chosen before.
void TfrmPropertyAddEdit::CheckBoxClick(QCheckBox *clicked)
{
    QCheckBox *other = clicked == chkKeptByInmate ? chkInInmateAccount : chkKeptByInmate;
    if (clicked->isChecked()) other->setChecked(false);
    if (chkKeptByInmate->isChecked() || chkInInmateAccount->isChecked()) fraContainers->ClearChoice();
    fraContainers->SelectDefaultContainer();
    ShowStoredIn();
}

// The first case that fits decides the text. The boxes are tested before the container, so a
// container that is still chosen does not hide what they say. The account text needs a cash type
// as well as the tick.
void TfrmPropertyAddEdit::ShowStoredIn()
{
    const TPropertyItemEntry entry = CurrentEntry();
    if (entry.KeptByInmate)
        lblStoredIn->setText(QStringLiteral("Property kept by inmate."));
    else if (entry.IsCash() && entry.InInmateAccount)
        lblStoredIn->setText(QStringLiteral("Cash placed in inmate account."));
    else if (entry.ContainerId)
        lblStoredIn->setText(QStringLiteral("Items will be stored in Container: ") + entry.ContainerName);
    else
        lblStoredIn->setText(QStringLiteral("Please select container..."));
}

void TfrmPropertyAddEdit::ShowPicture()
{
    if (FPicture.isEmpty()) imgPicture->ShowBytes(QByteArray());
    else imgPicture->ShowBytes(FPicture);
    // Visibility follows what the picture control holds, not whether FPicture has bytes.
    imgPicture->setVisible(imgPicture->HasPicture());
    pnlNoImage->setVisible(!imgPicture->HasPicture());
    // The reason doubles as the switch: an empty text means that the button is enabled, any other
    // text disables it and becomes its tooltip. Viewing is tested first, so a picture that exists
    // still cannot be cleared there.
    const QString clearWhy = FInputMode == imViewOnly        ? QStringLiteral("The item is open for viewing only.")
                             : !imgPicture->HasPicture() ? QStringLiteral("The item has no picture to clear.")
                                                         : QString();
    btnClearPicture->setEnabled(clearWhy.isEmpty());
    btnClearPicture->setToolTip(clearWhy);
}

// Returns whether the picture was taken over. If PictureFileForStorage throws, nothing has been
// assigned yet, so the former picture, its time and the flag stay as they were and the user gets a
// warning.
bool TfrmPropertyAddEdit::LoadPictureFile(const QString &fileName)
{
    try {
        plat::BusyCursor busy;
        FPicture = PictureFileForStorage(fileName);
        // The time kept is the moment of the import, not the date of the file.
        FPictureTime = plat::Clock::current().now();
        FImageChanged = true;
        ShowPicture();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(QString::fromUtf8(e.what()));
        return false;
    }
}

// Clearing is a change as well: the flag goes up with empty bytes and a null time, and
// CurrentEntry passes all three on.
void TfrmPropertyAddEdit::ClearPicture()
{
    FImageChanged = true;
    FPicture.clear();
    FPictureTime = QDateTime();
    ShowPicture();
}

// Reports only the first broken rule, then puts the focus on its control, provided that the rule's
// object is a widget. Callers must stop when this returns false.
bool TfrmPropertyAddEdit::Validate()
{
    FValidationRuleList.Validate();
    if (FValidationRuleList.AllRulesPassed()) return true;
    FValidationRuleList.FirstError();
    if (TValidationRule *rule = FValidationRuleList.CurrentError()) {
        plat::Prompt::current().error(rule->ErrorMessage());
        if (auto *w = qobject_cast<QWidget *>(rule->NotificationObject())) w->setFocus();
    }
    return false;
}

// Must be called from inside a catch block, because std::current_exception() is null elsewhere.
// Both save handlers call it that way, and the window stays open with its inputs.
void TfrmPropertyAddEdit::SaveFailed(const QString &handler)
{
    plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), kProcedure + handler));
}

// Prepares the window for the next new item. The container is not reset here, so the choice can
// carry over to an item packed in the same place.
void TfrmPropertyAddEdit::ClearInputs()
{
    const QSignalBlocker quietType(dblcItemType);
    dblcItemType->setCurrentIndex(-1);
    sedQuantity->setValue(1);
    cedCashAmount->setValue(0);
    edtDescription->clear();
    mmoComments->clear();
    chkKeptByInmate->setChecked(false);
    chkInInmateAccount->setChecked(false);
    FPicture.clear();
    FPictureTime = QDateTime();
    // Unlike ClearPicture this lowers the flag, so the blank item does not start out as changed.
    FImageChanged = false;
    // A fresh object forgets the previous item's values. It must be in place before ApplyItemType
    // uses it.
    FCashOrQuantity = TCashOrQuantity();
    ApplyItemType();
    ShowPicture();
}

// Stores the item, then reports it, and only then clears the inputs. If Insert throws, the count,
// the status texts and the inputs are left as they were.
void TfrmPropertyAddEdit::btnSaveAndAddAnotherClick()
{
    try {
        plat::BusyCursor busy;
        if (!Validate()) return;
        const TPropertyItemEntry entry = CurrentEntry();
        FItemKey = FStore->Insert(entry);
        // The callback may be empty, so it is tested before the call.
        if (FOnAfterItemAdded) FOnAfterItemAdded();
        ++FEnteredCount;
        pnlEntered->setText(QStringLiteral("%1 Items Entered").arg(FEnteredCount));
        // The status texts must be set before ClearInputs, which blanks the type shown here.
        // Passing both values to one arg() call keeps a "%2" inside the type name from being
        // replaced.
        pnlLastItem->setText(QStringLiteral("Last Item Entered: %1 %2").arg(dblcItemType->currentText(), entry.Description));
        pnlContainer->setText(entry.KeptByInmate ? QStringLiteral("Kept by Inmate")
                                                 : QStringLiteral("Container: %1").arg(entry.NeedsContainer() ? entry.ContainerName : QString()));
        ClearInputs();
        // With an empty find box, the container just used is chosen again in the reloaded lists
        // and its name is put into the box, so the search below runs with that name. A text the
        // user typed is kept and searched again. If the container is no longer found, the box
        // stays empty.
        const bool searchEmpty = fraContainers->edtFindContainer->text().isEmpty();
        OpenContainers();
        if (searchEmpty && fraContainers->Choice().HasValue()) {
            const int chosen = fraContainers->Choice().Value();
            if (fraContainers->ChooseContainer(chosen)) fraContainers->edtFindContainer->setText(fraContainers->ChosenName());
        }
        fraContainers->Search(fraContainers->edtFindContainer->text());
        dblcItemType->setFocus();
        // The snapshot is renewed last, after the container has settled, because LeaveFacts
        // compares the container too. Leaving the blank window then raises no question about
        // changes.
        FShownEntry = CurrentEntry();
    } catch (const plat::AbortError &) {
    } catch (...) {
        // An AbortError is dropped without a message just above; any other exception is reported
        // here.
        SaveFailed(QStringLiteral("btnSaveAndAddAnotherClick"));
    }
}

// Closes with mrOk after a save and with mrAbort when a new item was left blank. When a rule fails
// or an exception is thrown, done() is not reached and the window stays open.
void TfrmPropertyAddEdit::btnSaveAndCloseClick()
{
    try {
        plat::BusyCursor busy;
        if (FInputMode == imAdd) {
            // The test for a blank item must come before Validate, which would otherwise insist on
            // an item type and keep the window open.
            const TPropertyItemEntry entry = CurrentEntry();
            // Nothing typed: the window closes and writes nothing.
            if (entry.ItemType.isEmpty() && entry.Description.isEmpty() && entry.Comments.isEmpty()) {
                done(mrAbort);
                return;
            }
            if (!Validate()) return;
            FItemKey = FStore->Insert(entry);
        } else {
            if (!Validate()) return;
            // FItemKey still holds the key given to the constructor, as only adding an item
            // changes it.
            FStore->Update(FItemKey, CurrentEntry());
        }
        // Reached only after a successful Insert or Update, so the owner is not told about an
        // abandoned item.
        if (FOnAfterItemAdded) FOnAfterItemAdded();
        done(mrOk);
    } catch (const plat::AbortError &) {
    } catch (...) {
        SaveFailed(QStringLiteral("btnSaveAndCloseClick"));
    }
}

// Spontaneous events come from the window system, for instance when a minimised window is
// restored. They must not renew the snapshot or move the window.
void TfrmPropertyAddEdit::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    if (!event->spontaneous() && !FEntryShown) {
        FEntryShown = true;
        // Taken at the first show, when loaded values and the default container are in place, so
        // neither counts as a change by the user.
        FShownEntry = CurrentEntry();
    }
    // A null point, which in Qt means (0, 0), leaves the placing to the system. FPlaced keeps a
    // later show from undoing a move by the user.
    if (FPlaced || event->spontaneous() || FStartingPositionGuides.isNull()) return;
    FPlaced = true;
    // The guide marks the middle of the window's bottom edge. For a window of 820 by 600, the
    // guide (500, 700) gives left 90 and top 100. The guide (300, 400) would give -110 and -200,
    // which become 5 and 0.
    const int top = FStartingPositionGuides.y() - height();
    const int left = FStartingPositionGuides.x() - width() / 2;
    move(left < 0 ? 5 : left, top < 0 ? 0 : top);
}

// ---------------------------------------------------------------- the unit's procedures

void ShowPropertyItemForm(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                          const QString &itemKey, TOnAfterItemAdded aOnAfterItemAdded, const QPoint &aPositionGuides,
                          TInputMode aInputMode)
{
    // The form lives on the stack and is gone when this returns. The result of exec() is not
    // passed on, so a caller learns of a save through the callback only.
    TfrmPropertyAddEdit form(appInfoProvider, userInfo, aPropertyGroup, aPositionGuides, std::move(aOnAfterItemAdded), itemKey,
                             aInputMode, DialogOwner());
    form.exec();
}

// The empty key is enough, since a new item gets its key when it is inserted.
void AddPropertyItems(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                      TOnAfterItemAdded aOnAfterItemAdded, const QPoint &aPositionGuides)
{
    ShowPropertyItemForm(appInfoProvider, userInfo, aPropertyGroup, QString(), std::move(aOnAfterItemAdded), aPositionGuides, imAdd);
}

void EditPropertyItem(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                      const QString &itemKey, TOnAfterItemAdded aOnAfterItemAdded, const QPoint &aPositionGuides)
{
    ShowPropertyItemForm(appInfoProvider, userInfo, aPropertyGroup, itemKey, std::move(aOnAfterItemAdded), aPositionGuides, imEdit);
}

// The callback is handed on as in the other modes, but both save buttons are hidden here.
void ViewPropertyItem(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                      const QString &itemKey, TOnAfterItemAdded aOnAfterItemAdded, const QPoint &aPositionGuides)
{
    ShowPropertyItemForm(appInfoProvider, userInfo, aPropertyGroup, itemKey, std::move(aOnAfterItemAdded), aPositionGuides,
                         imViewOnly);
}
