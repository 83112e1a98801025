/*
 * Opens the interview form of the base class with another questionnaire, a wider window and its
 * own print layouts; building, binding, saving and closing are all inherited.
 */
#include "custody/classification/fmHMInmateAssessment_PREA.h"

#include "custody/classification/AssessmentQuestionnaire.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

TfrmHMInmateAssessment_PREA::TfrmHMInmateAssessment_PREA(QWidget *parent)
    : TfrmHMInmateAssessment(TAssessmentQuestionnaire::Prea(), QStringLiteral("TfrmHMInmateAssessment_PREA"), 880,
                             QStringLiteral("PREA Inmate Assessment"), QStringLiteral("PREA Inmate Assessment (Blank)"), parent)
{
}

// Builds the window inside the try block, so errors thrown by the inherited constructor are shown
// here too.
int fmHMInmateAssessment_PREA::ViewInmateAssessment()
{
    try {
        TfrmHMInmateAssessment_PREA window(DialogOwner());
        return window.exec();
    } catch (const std::exception &) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(
            std::current_exception(), QStringLiteral(" / procedure: TfrmHMInmateAssessment_PREA.ViewInmateAssessment")));
        return 3;
    }
}
