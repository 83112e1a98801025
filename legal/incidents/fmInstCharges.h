#pragma once

#include "foundation/utThemeSupport.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class TdtmHMIncident;
class TInstChargeRules;

// The record dialog of one institutional charge (the incident module's
// qryIncChrg): its type chosen from the configured charges (code,
// description and penalty shown), which fills the charge's text and penalty,
// and its comments. Closing the window counts as Cancel.
class TfrmInstCharges : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmInstCharges(TdtmHMIncident &Module, TInstChargeRules &Rules, const QString &Caption, QWidget *parent = nullptr);

    // A type chosen from the list.
    void wwDBLookupCombo1CloseUp();

    QComboBox *wwDBLookupCombo1;
    QLineEdit *edtDescription, *edtPenalty;
    QPlainTextEdit *mmoComments;
    QPushButton *btnOk, *btnCancel;

private:
    TdtmHMIncident &FModule;
    TInstChargeRules &FRules;
};

// A lookup list of several columns: the model's rows in a table under the
// combo, the first column the combo's text.
void ShowLookupColumns(QComboBox *Combo, QStandardItemModel *Model, int MinimumWidth);
