/*
 * Edits the item, size and quantity of the current qryHMIssuedProp row. The constructor opens the
 * two configuration tables, fills the lists, shows the row as it stands and connects the change
 * handlers last, so showing the row does not count as a change. A chosen item or size is written
 * straight into the dataset as key and name together, while the quantity goes through its field
 * binding. Each change ends in OfferSave, and Save closes the window only when FormCloseQuery
 * finds an item key in the row. Nothing here posts or cancels the row; the destructor closes the
 * tables.
 */
#include "custody/property/fmIssuedProperty.h"

#include "booking/dmHoldmark.h"
#include "custody/property/IssuedProperty.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/BoundEditors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A null that still has the string type, so emptying a text column stores null and not an empty
// string.
QVariant noIssuedText() { return QVariant(QMetaType::fromType<QString>()); }

} // namespace

TfrmIssuedProperty::TfrmIssuedProperty(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmIssuedProperty"));
    setWindowTitle(QStringLiteral("Issuable Property"));
    if (!dtmHoldmark || !dtmJAILCFG) throw plat::DbError(QStringLiteral("The booking data module is not open."));
    dtmJAILCFG->tblCfgIssueProp->open();
    dtmJAILCFG->tblCfgIssuePropSize->open();

    dcbIssueProp = new QComboBox(this);
    dcbIssueProp->setObjectName(QStringLiteral("dcbIssueProp"));
    // Index 0 is the empty choice with a null key. The handlers recognise "nothing chosen" by that
    // null, and the constructor falls back to index 0 for a key it cannot find, so this entry must
    // stay first.
    dcbIssueProp->addItem(QString(), QVariant());
    for (const TIssuePropertyItem &item : TIssuedProperty::IssuableItems(*dtmJAILCFG->tblCfgIssueProp))
        dcbIssueProp->addItem(item.Description, item.KeyValue);
    dcbIssuePropSize = new QComboBox(this);
    dcbIssuePropSize->setObjectName(QStringLiteral("dcbIssuePropSize"));
    seQuantity = new QSpinBox(this);
    seQuantity->setObjectName(QStringLiteral("seQuantity"));
    // The range stands before the field is bound below, so the editor already has its limits when
    // the row's quantity reaches it.
    seQuantity->setRange(TIssuedProperty::MinQuantity, TIssuedProperty::MaxQuantity);

    auto *grid = new QGridLayout;
    auto row = [&](int r, const QString &caption, QWidget *editor) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(editor);
        grid->addWidget(label, r, 0);
        grid->addWidget(editor, r, 1);
    };
    row(0, QStringLiteral("Select Property Item"), dcbIssueProp);
    row(1, QStringLiteral("Select Size (If applicable)"), dcbIssuePropSize);
    row(2, QStringLiteral("Quantity"), seQuantity);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    // OkCancelRow gives btnSave and btnCancel their values, so whatever touches the two buttons
    // has to come after it.
    layout->addLayout(OkCancelRow(btnSave, btnCancel, false));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setText(QStringLiteral("&Save"));
    // Save starts disabled. With false the item list is not consulted, so it does not matter that
    // the row is not shown yet.
    OfferSave(false);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("&Cancel"));
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (FormCloseQuery()) accept();
    });
    // Escape and the close box: changes are asked about; an issue without its
    // item may always be left.
    SetLeaveRule({[this] {
                      // The facts are gathered from the dataset each time the user tries to leave,
                      // not once at construction, so they include edits made since.
                      TLeaveFacts facts;
                      facts.Changed = HasPendingChanges({&Row()});
                      if (Row().value(QStringLiteral("CfgIssuePropFKey")).toString().isEmpty())
                          facts.Missing << QStringLiteral("A property item must be selected to save the record.");
                      return facts;
                  },
                  [this] {
                      // Saving from the leave question takes the same check as the Save button.
                      if (FormCloseQuery()) accept();
                  },
                  [this] { QDialog::reject(); }, [this] { dcbIssueProp->setFocus(); }});

    // The row as it is, without a change: the item, its sizes and the size.
    plat::Dataset &ds = Row();
    // A null key becomes an empty string here. A key that is not in the list makes findData return
    // -1, and max(0, -1) selects index 0, the empty choice.
    const QString itemKey = ds.value(QStringLiteral("CfgIssuePropFKey")).toString();
    dcbIssueProp->setCurrentIndex(std::max(0, dcbIssueProp->findData(itemKey)));
    if (dcbIssueProp->currentIndex() == 0 && !itemKey.isEmpty())
        // An item no longer configured keeps its name.
        dcbIssueProp->setItemText(0, ds.value(QStringLiteral("Item")).toString());
    // The sizes have to be listed before the row's size is looked up, because findData searches
    // only what the list holds at that moment.
    ShowSizes(itemKey);
    const QString sizeKey = ds.value(QStringLiteral("CfgIssuePropSizeFKey")).toString();
    dcbIssuePropSize->setCurrentIndex(std::max(0, dcbIssuePropSize->findData(sizeKey)));
    // A size that is no longer configured is handled like such an item: the empty choice shows the
    // name stored in the row, and the row itself is not touched.
    if (dcbIssuePropSize->currentIndex() == 0 && !sizeKey.isEmpty())
        dcbIssuePropSize->setItemText(0, ds.value(QStringLiteral("Size")).toString());
    plat::bindField(seQuantity, &ds, QStringLiteral("Quantity"));

    // activated comes only from the user's own choice, not from setCurrentIndex, so selecting
    // entries in code never puts the row into edit.
    connect(dcbIssueProp, &QComboBox::activated, this, [this] { dcbIssuePropChange(); });
    connect(dcbIssuePropSize, &QComboBox::activated, this, [this] { dcbIssuePropSizeChange(); });
    // Any change of the row can be saved.
    connect(seQuantity, &QSpinBox::valueChanged, this, [this] { OfferSave(true); });
    resize(420, 150);
}

TfrmIssuedProperty::~TfrmIssuedProperty() { CloseTables(); }

// The tables belong to the shared configuration module, which may already be gone when the window
// is destroyed; then there is nothing left to close.
void TfrmIssuedProperty::CloseTables()
{
    if (!dtmJAILCFG) return;
    dtmJAILCFG->tblCfgIssueProp->close();
    dtmJAILCFG->tblCfgIssuePropSize->close();
}

// Looks the dataset up afresh on every call and throws when the module, an open query or a row is
// lacking, so callers can use the reference without a check of their own.
plat::Dataset &TfrmIssuedProperty::Row() const
{
    plat::Dataset *ds = dtmHoldmark ? dtmHoldmark->qryHMIssuedProp : nullptr;
    if (!ds || !ds->isActive() || ds->isEmpty()) throw plat::DbError(QStringLiteral("No issued property row is current."));
    return *ds;
}

// Rebuilds the list from nothing, which also drops a stored name that index 0 may have been
// showing. The empty choice is added first and so becomes the current one.
void TfrmIssuedProperty::ShowSizes(const QString &ItemKey)
{
    dcbIssuePropSize->clear();
    dcbIssuePropSize->addItem(QString(), QVariant());
    if (dtmJAILCFG)
        for (const TIssuePropertySize &s : TIssuedProperty::SizesOf(*dtmJAILCFG->tblCfgIssuePropSize, ItemKey))
            dcbIssuePropSize->addItem(s.Description, s.KeyValue);
}

void TfrmIssuedProperty::dcbIssuePropChange()
{
    plat::Dataset &ds = Row();
    const QVariant key = dcbIssueProp->currentData();
    // The empty choice no longer shows the name of an item gone from the configuration.
    if (key.isNull()) dcbIssueProp->setItemText(0, QString());
    // The dataset has to be in edit before a field is set; a row already being edited is left in
    // that edit.
    if (!ds.isEditing()) ds.edit();
    ds.fieldByName(QStringLiteral("CfgIssuePropFKey")).setValue(key.isNull() ? noIssuedText() : key);
    ds.fieldByName(QStringLiteral("Item")).setValue(key.isNull() ? noIssuedText() : QVariant(dcbIssueProp->currentText()));
    // A size belongs to one item, so key and name of the old size go whenever an item is chosen,
    // even if it is the same item again. The size list is then filled for the new key; a null key
    // becomes an empty one.
    ds.fieldByName(QStringLiteral("CfgIssuePropSizeFKey")).setValue(noIssuedText());
    ds.fieldByName(QStringLiteral("Size")).setValue(noIssuedText());
    ShowSizes(key.toString());
    OfferSave(true);
}

// Writes the size's key and name together so that they cannot disagree. The empty choice is a
// valid answer here, since an item need not have sizes, and it clears both columns.
void TfrmIssuedProperty::dcbIssuePropSizeChange()
{
    plat::Dataset &ds = Row();
    const QVariant key = dcbIssuePropSize->currentData();
    if (key.isNull()) dcbIssuePropSize->setItemText(0, QString());
    if (!ds.isEditing()) ds.edit();
    ds.fieldByName(QStringLiteral("CfgIssuePropSizeFKey")).setValue(key.isNull() ? noIssuedText() : key);
    ds.fieldByName(QStringLiteral("Size")).setValue(key.isNull() ? noIssuedText() : QVariant(dcbIssuePropSize->currentText()));
    OfferSave(true);
}

// Save is enabled exactly when no reason against it is found. OfferSave(false) gives "Nothing has
// changed"; OfferSave(true) on the empty item choice asks for the item; OfferSave(true) with an
// item leaves the reason empty and enables the button. The flag is not remembered, so each caller
// passes what holds at that moment.
void TfrmIssuedProperty::OfferSave(bool Changed)
{
    const QString why = !Changed ? QStringLiteral("Nothing has changed to save.")
                        : dcbIssueProp->currentData().isNull() ? QStringLiteral("Choose the issued item first.")
                                                               : QString();
    btnSave->setEnabled(why.isEmpty());
    btnSave->setToolTip(why);
}

// Judges by the key in the row, not by the list, so an item gone from the configuration still
// passes because its key is still stored.
bool TfrmIssuedProperty::FormCloseQuery()
{
    if (!Row().value(QStringLiteral("CfgIssuePropFKey")).toString().isEmpty()) return true;
    plat::Prompt::current().information(QStringLiteral("A property item must be selected to save the record."));
    return false;
}
