#pragma once

#include "visitation/desk/faPXListPage.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

// The inmate page: current or released inmates (at most the first 1000), with
// the choice between the two under the grid.
class TfaPXInmatesPage : public TfaPXListPage {
    Q_OBJECT
public:
    explicit TfaPXInmatesPage(QWidget *parent = nullptr);

    QGroupBox *rdFilterGroup;
    QRadioButton *rbAllActiveInmates, *rbReleasedInmates;
    QLabel *lblYouAreLookingTO;

    // The inmate list shown, and the visitors of its inmate.
    void Shown(TdtmVisit &visit) override;
    // Shows current (true) or released inmates with their visitors.
    void ShowList(TdtmVisit &visit, bool active);

signals:
    // The officer chose current (true) or released inmates.
    void listChosen(bool active);

private:
    QButtonGroup *m_filterButtons;
};
