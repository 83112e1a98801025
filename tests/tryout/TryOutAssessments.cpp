/*
 * Builds the commands that open the assessment selection for the booking in hand: three fixed ones
 * and one for each stored form of type 1. Building the list reads only the form names; the rights
 * and the booking's records are read when a command runs. Each command passes its settings through
 * the shared dtmHoldmark, whose rights, query and custody flag must be set before
 * ViewAssessmentSelection is called.
 */
#include "tests/tryout/TryOutAssessments.h"

#include "booking/dmHoldmark.h"
#include "custody/classification/fmAssesSelection.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

namespace {

// The assessment rights of the booking user, as the record window reads them when it opens.
TdtmHoldmark &prepared()
{
    TdtmHoldmark &m = *dtmHoldmark;
    // A missing or empty jail table ends the command here, before a right is overwritten or a
    // query reopened.
    if (!m.xsJailTableInUse || m.xsJailTableInUse->isEmpty()) throw plat::DbError(QStringLiteral("No booking is in hand."));
    // Pairs each string to fill with the section it is asked for under, so one loop sets all four.
    // Without dtmAccess each of them becomes "XX", so no level from an earlier command is left
    // standing.
    const QList<std::pair<QString *, const char *>> rights{{&m.xsViewAssessmentAccess, "VIEW_ASSESSMENT"},
                                                          {&m.xsAddEditAssessmentAccess, "ADDEDIT_ASSESS"},
                                                          {&m.xsDeleteAssessmentAccess, "DEL_ASSESSMENT"},
                                                          {&m.xsPrintAssessmentAccess, "PRINTASSESSMENT"}};
    for (const auto &[level, section] : rights)
        *level = dtmAccess ? dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QLatin1String(section))
                           : QStringLiteral("XX");
    return m;
}

void interview(bool UseDefForm, bool PREA)
{
    // Comes first because it throws when there is no booking, whose number the next line needs.
    TdtmHoldmark &m = prepared();
    ReopenWithParam(*m.qryAsses, QStringLiteral("BookNo"), m.xsHMNO);
    m.xbCustodyAssessment = false;
    ViewAssessmentSelection(UseDefForm, PREA);
}

} // namespace

QList<TTryOutPrint> TryOutAssessments()
{
    QList<TTryOutPrint> commands{
        {QStringLiteral("Default Classification Interview"), [] { interview(true, false); }},
        {QStringLiteral("Default Classification Interview (PREA Version)"), [] { interview(true, true); }},
        {QStringLiteral("Custody Assessment"),
         [] {
             TdtmHoldmark &m = prepared();
             ReopenWithParam(*m.qryHMCUSTODYASSESS, QStringLiteral("BookNo"), m.xsHMNO);
             // Set just before the selection and cleared once it returns; interview() also clears
             // it, as both kinds of command share this one flag.
             m.xbCustodyAssessment = true;
             ViewAssessmentSelection(true, false);
             m.xbCustodyAssessment = false;
         }},
    };
    // One command per stored form of type 1, under its name.
    if (dtmJAILCFG) {
        // Without the configuration module the list holds just the three fixed commands.
        TQvMSQuery &forms = *dtmJAILCFG->qryCfg_UserDef_Forms;
        ReopenWithParam(forms, QStringLiteral("FORM_TYPE"), 1);
        for (forms.first(); !forms.eof(); forms.next()) {
            // Copied into the command, which runs long after this loop has moved the query on.
            const QString name = forms.value(QStringLiteral("FORM_NAME")).toString();
            commands.append({name, [name] {
                                 // The query is shared and may stand elsewhere by now, so it is
                                 // read again and placed on the form by name. interview() is not
                                 // told the name: the row found here is the only mark of which
                                 // form was picked. A form renamed or removed since the list was
                                 // built ends in the message instead.
                                 TQvMSQuery &rows = *dtmJAILCFG->qryCfg_UserDef_Forms;
                                 ReopenWithParam(rows, QStringLiteral("FORM_TYPE"), 1);
                                 if (!rows.locate(QStringLiteral("FORM_NAME"), name)) {
                                     plat::Prompt::current().information(QStringLiteral(
                                         "The asoicated form was not found.  Please ensure the jail configuration has not been changed."));
                                     return;
                                 }
                                 interview(false, false);
                             }});
        }
    }
    return commands;
}
