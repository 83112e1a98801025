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
    const std::pair<const char *, int> columns[] = {{"LNAME", 1},    {"FNAME", 1},      {"MNAME", 1},
                                                    {"COMMENTS", 2}, {"ASSESSDATE", 7}, {"ASSESSBYNO", 8}};
    for (const auto &[name, kind] : columns)
        s.exec(QStringLiteral("INSERT INTO cfg_userdef_formfields (uniquekey, userdef_formtype_fkey, sel_fieldname, sel_fieldtype) "
                              "VALUES (?, ?, ?, ?)"),
               {GetUniqueID(), type, QLatin1String(name), kind});
    QFile form(QStringLiteral(":/mksite/forms/HousingInterview.ui"));
    if (!form.open(QIODevice::ReadOnly)) throw plat::DbError(QStringLiteral("The demo form is missing from the program."));
    s.exec(QStringLiteral("INSERT INTO CFG_USERDEF_FORMS (FORM_TYPE, FORM_NAME, FORM_DFM, UNIQUEKEY) VALUES (1, ?, ?, ?)"),
           {QStringLiteral("Housing Interview"), QString::fromUtf8(form.readAll()), GetUniqueID()});
    s.exec(QStringLiteral("INSERT INTO CFG_USERDEF_FORMS (FORM_TYPE, FORM_NAME, UNIQUEKEY) VALUES (1, ?, ?)"),
           {QStringLiteral("Worker Interview"), GetUniqueID()});
}

} // namespace parlane
