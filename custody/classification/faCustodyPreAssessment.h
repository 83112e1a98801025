#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace plat {
class Dataset;
class DateTimeEdit;
} // namespace plat

// The classification's "Pre-Assessment" page: the booking (admission, book
// and person numbers, name), when the assessment is made, the most serious
// charges and the legal status; on a reclassification the booking's current
// classification and the date of the last one in place of the admission.
class TfaCustodyPreAssessment : public QWidget {
    Q_OBJECT
public:
    TfaCustodyPreAssessment(plat::Dataset *Assessment, plat::Dataset *Booking, bool Reclass, QWidget *parent = nullptr);

    QWidget *pnlPreAssessment; // the editable area
    QLineEdit *edtAdmission, *edtBookNo, *edtMniNo, *edtLastName, *edtFirstName, *edtMiddleName;
    QLineEdit *edtCurrentClassification, *edtLastClassification;
    plat::DateTimeEdit *dtCustAssessDateTime;
    QPlainTextEdit *memSeriousCurrentCharges, *memSeriousDetainerCharges, *memOtherLegalStatus;
    QCheckBox *ckPretrial, *ckSentenced, *ckParoleViolator, *ckProbationViolator, *ckFederal, *ckDoc;
    QPushButton *btnViewCharges, *btnViewPriorConvictions;
};
