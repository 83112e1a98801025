#include "database/mksite/DemoUserForms.h"

#include "database/mksite/Site.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"

#include <QFile>

namespace parlane {

void demoUserForms(OpenSite &site)
{
    plat::Session &s = *site.session;
    const QString type = GetUniqueID();
    s.exec(QStringLiteral("INSERT INTO cfg_userdef_formtype (uniquekey, form_type, form_name) VALUES (?, 1, ?)"),
           {type, QStringLiteral("Classification Interview")});
    // The interviewer is chosen from the employees: his name goes into
    // INTERVIEWEDBY, his personnel number into ASSESSBYNO (both lookup columns).
    const std::pair<const char *, int> columns[] = {{"LNAME", 1},      {"FNAME", 1},      {"MNAME", 1},      {"OCCUPAT", 1},
                                                    {"EMPLOYER", 1},   {"SUPERVIS", 1},   {"PREJOBTIME", 1}, {"SPECSKILLS", 1},
                                                    {"COMMENTS", 2},   {"ASSESSDATE", 7}, {"INTERVIEWEDBY", 8}, {"ASSESSBYNO", 8}};
    for (const auto &[name, kind] : columns)
        s.exec(QStringLiteral("INSERT INTO cfg_userdef_formfields (uniquekey, userdef_formtype_fkey, sel_fieldname, sel_fieldtype) "
                              "VALUES (?, ?, ?, ?)"),
               {GetUniqueID(), type, QLatin1String(name), kind});
    // Each form opens for an officer: a form without a design could never be
    // used, since no command of the desk designs one.
    for (const auto &[name, file] : {std::pair{"Housing Interview", "HousingInterview.ui"}, std::pair{"Worker Interview", "WorkerInterview.ui"}}) {
        QFile form(QStringLiteral(":/mksite/forms/") + QLatin1String(file));
        if (!form.open(QIODevice::ReadOnly)) throw plat::DbError(QStringLiteral("The demo form %1 is missing from the program.").arg(QLatin1String(name)));
        s.exec(QStringLiteral("INSERT INTO CFG_USERDEF_FORMS (FORM_TYPE, FORM_NAME, FORM_DFM, UNIQUEKEY) VALUES (1, ?, ?, ?)"),
               {QLatin1String(name), QString::fromUtf8(form.readAll()), GetUniqueID()});
    }
}

} // namespace parlane
