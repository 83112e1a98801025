/*
 * Lets the user choose some of one case's charges and returns the UNIQUEKEY of each. SelectCharges
 * builds the window, runs it modally and takes the keys from FChargeKeys. The grid's row selection
 * is the one record of what is chosen: the boxes are drawn from it, the select buttons change it
 * and Submit turns it into keys. The query belongs to the shared TdtmHoldmark, so the constructor
 * closes it and sets its parameters, showEvent opens it and the destructor closes it again.
 */
#include "legal/charges/fmChargeSelect.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The chosen rows' box: a column of its own, shown from the row's selection.
const QString kChosen = QStringLiteral("UNIQUEKEY");

} // namespace

QList<plat::GridColumn> ChargeListColumns()
{
    using plat::GridColumn;
    return {{QStringLiteral("CHARGENO"), QStringLiteral("Charge No")},
            {QStringLiteral("PublicRecord"), QStringLiteral("Public"), {}, GridColumn::Check},
            {QStringLiteral("FSN"), QStringLiteral("Statute"), {}, GridColumn::Text, 14},
            {QStringLiteral("BondChargeAmount"), QStringLiteral("Charge Bond Amount"), {}, GridColumn::Text, 10,
             [](const QVariant &value, int role) -> std::optional<QVariant> {
                 if (role != Qt::DisplayRole) return std::nullopt;
                 // A null amount becomes empty text before it is read as plat::Money, so a charge
                 // with no bond amount is not formatted as if it had one.
                 return value.isNull() ? QVariant(QString()) : QVariant(FormatCurrency(value.value<plat::Money>()));
             }},
            {QStringLiteral("FCICCODEV"), QStringLiteral("Charge Code"), {}, GridColumn::Text, 10},
            {QStringLiteral("FSDESC"), QStringLiteral("Charge Description"), {}, GridColumn::Text, 34},
            {QStringLiteral("DV"), QStringLiteral("Domestic Violence ?"), {}, GridColumn::Check},
            {QStringLiteral("HC"), QStringLiteral("Hate Crime ?"), {}, GridColumn::Check},
            {QStringLiteral("COUNTS"), QStringLiteral("Counts")},
            {QStringLiteral("STATUSDESC"), QStringLiteral("Status Description"), {}, GridColumn::Text, 20}};
}

TfrmChargeSelect::TfrmChargeSelect(QWidget *AOwner, TdtmHoldmark &Holdmark, const QString &sBookNo, const QString &sCaseNo)
    : TQelThemeForm(AOwner), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("frmChargeSelect"));
    setWindowTitle(QStringLiteral("Select Charges to print"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    plat::Dataset &charges = *Holdmark.qrySelectedCharges;
    // Closed before the parameters are set: showEvent opens the query just when it is inactive, so
    // one left open would go on showing the rows of an earlier booking or case.
    charges.close();
    charges.params().set(QStringLiteral("BookNo"), sBookNo);
    charges.params().set(QStringLiteral("CaseNo"), sCaseNo);

    lblSelect = new QLabel(QStringLiteral("Select the charges you wish to display on the report"), this);
    lblSelect->setObjectName(QStringLiteral("lblSelect"));
    QList<plat::GridColumn> columns = ChargeListColumns();
    // The added first column is bound to UNIQUEKEY but answers the display role with empty text,
    // which keeps the key itself off the screen and leaves room for the box.
    columns.prepend({kChosen, QString(), {}, plat::GridColumn::Text, 2,
                     [](const QVariant &, int role) -> std::optional<QVariant> {
                         if (role == Qt::DisplayRole) return QVariant(QString());
                         return std::nullopt;
                     }});
    dbgrdHMChargeRecords = new plat::DataGrid(QStringLiteral("dbgrdHMChargeRecords"), columns, this);
    dbgrdHMChargeRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdHMChargeRecords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The box is worked out from the selection each time the cell is asked for, so there is no
    // second state to keep in step. Other columns get no answer here, and their own check marks
    // are left alone.
    dbgrdHMChargeRecords->setCellLook([this](int row, const QString &field, int role) -> std::optional<QVariant> {
        if (role != Qt::CheckStateRole || field != kChosen) return std::nullopt;
        return QVariant(RowChosen(row) ? Qt::Checked : Qt::Unchecked);
    });
    dbgrdHMChargeRecords->setDataSet(&charges);

    auto button = [this](const char *name, const QString &caption, void (TfrmChargeSelect::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    btnSubmit = button("btnSubmit", QStringLiteral("Submit"), &TfrmChargeSelect::btnSubmitClick);
    btnCancel = button("btnCancel", QStringLiteral("Cancel"), &TfrmChargeSelect::btnCancelClick);
    btnSelectAll = button("btnSelectAll", QStringLiteral("Select All"), &TfrmChargeSelect::btnSelectAllClick);
    btnDeselectAll = button("btnDeselectAll", QStringLiteral("Deselect All"), &TfrmChargeSelect::btnDeselectAllClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnDeselectAll);
    buttons->addStretch(1);
    buttons->addWidget(btnSubmit);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSelect);
    layout->addWidget(dbgrdHMChargeRecords, 1);
    layout->addLayout(buttons);
    resize(1240, 380);
}

TfrmChargeSelect::~TfrmChargeSelect()
{
    // Closing leaves nothing chosen and the list closed.
    if (dbgrdHMChargeRecords->selectionModel()) dbgrdHMChargeRecords->clearSelection();
    FHoldmark.qrySelectedCharges->close();
}

void TfrmChargeSelect::showEvent(QShowEvent *event)
{
    // Closing by the window's own box returns no key: the list starts empty.
    FChargeKeys.clear();
    // A repeated show finds the query active and keeps its rows, though the keys have been
    // cleared.
    if (!FHoldmark.qrySelectedCharges->isActive()) FHoldmark.qrySelectedCharges->open();
    TQelThemeForm::showEvent(event);
}

bool TfrmChargeSelect::RowChosen(int row) const
{
    const QItemSelectionModel *selection = dbgrdHMChargeRecords->selectionModel();
    // The whole row has to be selected to count as chosen; without a selection model the answer is
    // false.
    return selection && selection->isRowSelected(row, QModelIndex());
}

void TfrmChargeSelect::btnSelectAllClick() { dbgrdHMChargeRecords->selectAll(); }

void TfrmChargeSelect::btnDeselectAllClick() { dbgrdHMChargeRecords->clearSelection(); }

void TfrmChargeSelect::btnSubmitClick()
{
    FChargeKeys.clear();
    QList<int> rows;
    for (const QModelIndex &index : dbgrdHMChargeRecords->selectionModel()->selectedRows()) rows << index.row();
    // The selection model promises no row order, so the rows are sorted to give the list's order:
    // rows picked as 4, 1, 2 return the keys of 1, 2, 4.
    std::sort(rows.begin(), rows.end());
    const plat::Dataset &charges = *FHoldmark.qrySelectedCharges;
    const plat::Field *key = charges.findField(QStringLiteral("UNIQUEKEY"));
    // With no row selected the loop adds nothing and the window still accepts, so an empty Submit
    // looks the same to the caller as Cancel.
    for (int row : rows)
        if (key) FChargeKeys << charges.valueAt(row, key->index()).toString().trimmed();
    accept();
}

void TfrmChargeSelect::btnCancelClick()
{
    FChargeKeys.clear();
    reject();
}

QStringList SelectCharges(TdtmHoldmark &Holdmark, const QString &sBookNo, const QString &sCaseNo, QWidget *AOwner)
{
    TfrmChargeSelect window(AOwner ? AOwner : DialogOwner(), Holdmark, sBookNo, sCaseNo);
    // The dialog result is not needed, because an empty FChargeKeys already tells of a cancel. The
    // list is copied for the caller before the window is destroyed.
    window.exec();
    return window.FChargeKeys;
}
