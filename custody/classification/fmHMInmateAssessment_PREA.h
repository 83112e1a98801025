#pragma once

#include "custody/classification/fmHMInmateAssessment.h"

// The PREA version of the classification interview: its own questions and
// groups ("CLASSIFICATION INTERVIEW (PREA Version)"), the same rules, rights,
// prints and closing as the default interview, on a wider window.
class TfrmHMInmateAssessment_PREA : public TfrmHMInmateAssessment {
    Q_OBJECT
public:
    explicit TfrmHMInmateAssessment_PREA(QWidget *parent = nullptr);
};

namespace fmHMInmateAssessment_PREA {
// Shows the window modally on the current qryAsses row and answers its
// modal result; 3 after a failure, which is shown.
int ViewInmateAssessment();
} // namespace fmHMInmateAssessment_PREA
