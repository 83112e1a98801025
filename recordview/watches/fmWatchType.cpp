/*
 * Lets the user pick one of the configured watch types and answers its key. The constructor fills
 * the list from the jail configuration behind a blank entry with an empty key; EditWatchType then
 * selects the current type, runs the dialog and returns the key, or nullopt if it was not
 * accepted. A save without a type is stopped twice: OfferSave disables the button, and done()
 * refuses the result.
 */
#include "recordview/watches/fmWatchType.h"

#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWatchType::TfrmWatchType(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmWatchType"));
    setWindowTitle(QStringLiteral("Watch Types"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    SetPosition(TFormPosition::MainFormCenter);
    lblWatchType = new QLabel(QStringLiteral("Select Watch Type"), this);
    dcbWatchType = new QComboBox(this);
    dcbWatchType->setObjectName(QStringLiteral("dcbWatchType"));
    dcbWatchType->setMinimumContentsLength(50);
    dcbWatchType->addItem(QString(), QString());
    if (dtmJAILCFG) {
        plat::Dataset &types = *dtmJAILCFG->qryCfgWatchType;
        // Closed and opened again so that the list is read afresh for this dialog; the destructor
        // closes the dataset.
        types.close();
        types.open();
        // The description is what the user sees, the key travels as the entry's data. ChosenType
        // and SetType work by the key alone.
        for (types.first(); !types.eof(); types.next())
            dcbWatchType->addItem(types.fieldByName(QStringLiteral("Description")).asString().trimmed(),
                                  types.fieldByName(QStringLiteral("UniqueKey")).asString());
    }
    QHBoxLayout *buttons = SaveCancelRow(bbSave, bbCancel);
    // Any choice enables saving; none disables it, saying so.
    connect(dcbWatchType, &QComboBox::currentIndexChanged, this, [this] { OfferSave(!ChosenType().isEmpty()); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblWatchType);
    layout->addWidget(dcbWatchType);
    layout->addLayout(buttons);
}

TfrmWatchType::~TfrmWatchType()
{
    if (dtmJAILCFG) dtmJAILCFG->qryCfgWatchType->close();
}

QString TfrmWatchType::ChosenType() const { return dcbWatchType->currentData().toString(); }

// A key that is not in the list selects entry 0, the blank one. Saving is switched off last
// because setCurrentIndex can emit currentIndexChanged, whose handler would switch it on.
void TfrmWatchType::SetType(const QString &Key)
{
    const int index = dcbWatchType->findData(Key);
    dcbWatchType->setCurrentIndex(index < 0 ? 0 : index);
    // The type shown is not a change: saving waits for a choice.
    OfferSave(false);
}

void TfrmWatchType::OfferSave(bool Chosen)
{
    bbSave->setEnabled(Chosen);
    bbSave->setToolTip(Chosen ? QString() : QStringLiteral("Choose the watch type first."));
}

void TfrmWatchType::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    dcbWatchType->setFocus();
}

// Returning without the base call keeps the dialog open. Cancelling passes whatever is selected.
void TfrmWatchType::done(int r)
{
    if (r == QDialog::Accepted && ChosenType().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("A watch type must be selected to save the record."));
        return;
    }
    TQelThemeForm::done(r);
}

std::optional<QString> EditWatchType(const QString &CurrentTypeKey)
{
    TfrmWatchType dialog(DialogOwner());
    dialog.SetType(CurrentTypeKey);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.ChosenType();
}
