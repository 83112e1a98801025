/*
 * Each button action first reloads the booking's screening list and the user's three screening
 * rights through OpenMedicalTab, then views, adds or prints. The rows and rights live in the
 * shared dtmHoldmark, so OpenMedicalTab must run before anything that depends on them, and nothing
 * is read until a button is clicked.
 */
#include "tests/tryout/TryOutMedicalScreening.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "custody/screening/MedicalScreeningSharedFrame.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "recordview/InmateRecord.h"
#include "recordview/detail/fmDetails.h"
#include "reports/inmatedetails/dmHMInmateDetailsMedScreening.h"

namespace {

// The tab's list and the user's medical rights, as the record window reads
// them when the tab comes in front.
void OpenMedicalTab()
{
    TdtmHoldmark &m = *dtmHoldmark;
    // The frame is installed only while its hook is empty, so later clicks leave an already
    // installed one in place.
    if (!BookingNeighbours().CreateMedicalScreeningFrame) InstallMedicalScreeningFrame();
    ReopenAllWithParam({m.qryMedical}, QStringLiteral("BookNo"), m.xsHMNO);
    m.qryMedical->last();
    for (const auto &[level, section] : {std::pair{&m.xsAddMedicalScreening, "ADD_SCREENING"},
                                         std::pair{&m.xsDeleteMedicalScreening, "DEL_SCREENING"},
                                         std::pair{&m.xsViewMedicalScreening, "VIEW_SCREENING"}})
        *level = dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QLatin1String(section));
}

} // namespace

QList<TTryOutPrint> TryOutMedicalScreening()
{
    return {
        {QStringLiteral("Medical Screening"),
         [] {
             OpenMedicalTab();
             ViewDetails(tabMedicalScreening, false);
         }},
        // The same record as an officer without the medical right sees it.
        {QStringLiteral("Medical Screening Without Medical Access"),
         [] {
             OpenMedicalTab();
             // This comes after OpenMedicalTab, which would otherwise overwrite it with the user's
             // real level; the next OpenMedicalTab restores that level.
             dtmHoldmark->xsAddMedicalScreening = QStringLiteral("XX");
             ViewDetails(tabMedicalScreening, false);
         }},
        {QStringLiteral("Add Medical Screening"),
         [] {
             OpenMedicalTab();
             // A false return from the add skips the detail window.
             if (dtmHoldmark->AddMedScreeningRec()) ViewDetails(tabMedicalScreening, true);
         }},
        {QStringLiteral("Print Medical Screening"),
         [] {
             OpenMedicalTab();
             PrintBookingMedicalScreenings();
         }},
    };
}
