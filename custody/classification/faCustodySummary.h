#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace plat {
class Dataset;
}

// The classification's "Summary" page: the level the scale indicates, the
// housing unit, the override factors, the recommended override and the
// supervisor's approval with the final level and population.
class TfaCustodySummary : public QWidget {
    Q_OBJECT
public:
    // The choices of the supervisor's approval, in SUPERVISORAPPROVAL's codes.
    enum TApproval { Approved = 0, Disapproved = 1, Pending = 2 };
    static QString ApprovalCode(int Choice);
    static int ApprovalChoice(const QString &Code); // -1 for none

    TfaCustodySummary(plat::Dataset *Assessment, QWidget *parent = nullptr);

    QWidget *pnlSummary; // the editable area
    QLineEdit *edtCustodyResult, *edtCompTotal, *edtHousingUnit;
    QPushButton *btnHousingUnit;
    QCheckBox *ckOverride, *ckOther;
    QPlainTextEdit *memOtherExplain, *memOverrideExplain;
    QComboBox *cbRecommendedLevel, *cbRecommendedPopulation;
    QLineEdit *edtRecommendedPopulationDesc;
    QGroupBox *grpSupervisorApproval;
    QRadioButton *rbApproved, *rbDisapproved, *rbPending;
    QButtonGroup *rgApproval;
    QComboBox *cbFinalLevel, *cbSupervisor, *cbFinalPopulation;
    QPlainTextEdit *memApprovalExplain;
    QLineEdit *edtSupervisorNo, *edtFinalPopulationDesc;
};
