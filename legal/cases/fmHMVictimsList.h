#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/cases/CaseVictims.h"

#include <QList>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TdtmHoldmark;

// "All Victims On Inmate Cases": the victim in hand of the booking module's
// qryVictims, its identity read-only, its relationship, release notice and
// message editable after "Edit" for who may edit victims. A juvenile victim
// is masked for a user without the juvenile right.
class TfrmHMVictimsList : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHMVictimsList(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

    TCaseVictims &Victims() { return FVictims; }

    QGroupBox *dbpnlVictimInfo;
    QList<std::pair<QString, QLineEdit *>> edtShown; // the read-only fields, by field
    QCheckBox *chkNotifyOfRel;
    QComboBox *cmbRelationship;
    QPlainTextEdit *mmoMessage;
    QPushButton *bbClose, *bbViewFromMNI, *bbEdit, *bbSpellCheck;

    void bbEditClick();
    void bbViewFromMNIClick();
    void bbSpellCheckClick();
    void ShowVictim();

public slots:
    void done(int r) override;

private:
    TdtmHoldmark &FHoldmark;
    TCaseVictims FVictims;
    bool FClosed = false;
};

// Shows the window over the victim in hand; answers its result, 3 after a
// failure it showed.
int ViewVictimQuickRecord(TdtmHoldmark &Holdmark);
