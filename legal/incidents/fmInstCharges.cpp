/*
 * Builds the dialog for one institutional charge and binds its editors to the incident module's
 * charge query. The constructor copies the configured charge types into a three-column lookup list
 * and ties each editor to a field of the current charge row. When the user picks a type, the
 * binding writes the code first and the charge rules then receive that code. ShowLookupColumns is
 * a free helper that gives a combo a table as its drop-down.
 */
#include "legal/incidents/fmInstCharges.h"

#include "legal/incidents/InstChargeRules.h"
#include "foundation/QvMSAccess.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfrmInstCharges::TfrmInstCharges(TdtmHMIncident &Module, TInstChargeRules &Rules, const QString &Caption, QWidget *parent)
    : TQelThemeForm(parent), FModule(Module), FRules(Rules)
{
    setObjectName(QStringLiteral("dlstInstCharges"));
    setWindowTitle(Caption);

    // The configured charges in three columns; the row's type is the code.
    wwDBLookupCombo1 = new QComboBox(this);
    wwDBLookupCombo1->setObjectName(QStringLiteral("wwDBLookupCombo1"));
    auto *model = new QStandardItemModel(0, 3, wwDBLookupCombo1);
    model->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("PENALTY")});
    model->appendRow({new QStandardItem(), new QStandardItem(), new QStandardItem()});
    plat::Dataset &types = *Module.tblCFGINCHRG;
    // The table belongs to the module and may be open already, at any row, so it is opened only if
    // closed and rewound by first(). The loop leaves its cursor past the last charge.
    if (!types.isActive()) types.open();
    for (types.first(); !types.eof(); types.next()) {
        // Trimmed once for both the visible text and the stored role, so a padded code such as "A1
        // " is listed and handed on as "A1".
        const QString code = types.fieldByName(QStringLiteral("CHARGECODE")).asString().trimmed();
        auto *item = new QStandardItem(code);
        item->setData(code, Qt::UserRole);
        model->appendRow({item, new QStandardItem(types.fieldByName(QStringLiteral("CHARGEDESC")).asString()),
                          new QStandardItem(types.fieldByName(QStringLiteral("PENALTY")).asString())});
    }
    // Row 0 is the blank choice; it gets a string in the same role as the other rows, so reading
    // its code needs no special case.
    model->item(0, 0)->setData(QString(), Qt::UserRole);
    ShowLookupColumns(wwDBLookupCombo1, model, 520);

    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtPenalty = new QLineEdit(this);
    edtPenalty->setObjectName(QStringLiteral("edtPenalty"));
    mmoComments = new QPlainTextEdit(this);
    mmoComments->setObjectName(QStringLiteral("mmoComments"));
    mmoComments->setMinimumHeight(140);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Type Of Charge"), wwDBLookupCombo1);
    form->addRow(QStringLiteral("Description"), edtDescription);
    form->addRow(QStringLiteral("Penalty"), edtPenalty);
    form->addRow(QStringLiteral("Comments"), mmoComments);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(OkCancelRow(btnOk, btnCancel));

    // The editors work on the current row of qryIncChrg, so the caller must have the right charge
    // in place before showing the dialog. Nothing in this class posts or cancels that row.
    plat::Dataset *charges = Module.qryIncChrg;
    plat::bindField(wwDBLookupCombo1, charges, QStringLiteral("TYPEOFCHARGE"));
    plat::bindField(edtDescription, charges, QStringLiteral("SHORTDESCRIPTION"));
    plat::bindField(edtPenalty, charges, QStringLiteral("PENALTY"));
    plat::bindField(mmoComments, charges, QStringLiteral("COMMENTS"));
    // After the binding has written the code.
    connect(wwDBLookupCombo1, &QComboBox::activated, this, [this] {
        // The activated signal comes only from a choice by the user, so showing an existing charge
        // does not run the rule over its stored values.
        plat::ActionList::guard([this] { wwDBLookupCombo1CloseUp(); }, QStringLiteral("TfrmHMIncident.wwDBLookupCombo1CloseUp"));
    });
    resize(560, 360);
}

// currentData reads Qt::UserRole, which holds the code; the blank row passes an empty string.
void TfrmInstCharges::wwDBLookupCombo1CloseUp() { FRules.ChargeTypeChosen(wwDBLookupCombo1->currentData().toString()); }

void ShowLookupColumns(QComboBox *Combo, QStandardItemModel *Model, int MinimumWidth)
{
    auto *view = new QTableView(Combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(MinimumWidth);
    Combo->setModel(Model);
    Combo->setView(view);
    // Measured last, because the view has no columns until setView has given it the combo's model.
    view->resizeColumnsToContents();
}
