#pragma once

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
namespace plat {
class Dataset;
}

// The classification's "Assessment" page: the ten scored questions, each an
// answer list with its points, the two subtotals and the total, and the
// officer conducting the assessment with his number.
class TfaCustodyAssessment : public QWidget {
    Q_OBJECT
public:
    TfaCustodyAssessment(plat::Dataset *Assessment, bool Reclass, QWidget *parent = nullptr);

    QWidget *pnlItemsAE, *pnlItemsFJ; // the editable areas
    // Per question, A to J: its label, answers and points.
    std::vector<QLabel *> lblQuestion;
    std::vector<QComboBox *> cbAnswer;
    std::vector<QLineEdit *> edtPoints;
    QLineEdit *edtSubtotal1, *edtSubtotal2, *edtCompTotal;
    // Under items A to E: the site's score that assigns maximum custody.
    QLabel *lblHighCustodyScore;
    QComboBox *cbOfficer;
    QLineEdit *edtOfficerNo;
};
