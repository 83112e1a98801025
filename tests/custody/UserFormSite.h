#pragma once

#include "custody/forms/dmUserDefForms.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmJAILCFG.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

namespace userformtest {

// The classification interview forms of a site: form type 1 ("Housing
// Interview") binds LNAME and FNAME as text, COMMENTS as memo, ASSESSDATE as
// date and time and ASSESSBYNO and INTERVIEWEDBY as employee lookups (the
// interviewer's number and name); type 2 lists nothing.
// The form row "Intake" of type 1 holds no form yet. The workstation's
// report engine notes its calls; REPORTS/Intake.rpt stands below the
// program's folder.
class UserFormSite : public inmatedetailstest::InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        const QString type1 = GetUniqueID(), type2 = GetUniqueID();
        exec(QStringLiteral("INSERT INTO cfg_userdef_formtype (uniquekey, form_type, form_name) VALUES (:K1, 1, 'Housing Interview'), "
                            "(:K2, 2, 'Worker Interview')"),
             {{QStringLiteral("K1"), type1}, {QStringLiteral("K2"), type2}});
        const std::pair<const char *, int> fields[] = {
            {"FNAME", 1}, {"LNAME", 1}, {"COMMENTS", 2}, {"ASSESSDATE", 7}, {"ASSESSBYNO", 8}, {"INTERVIEWEDBY", 8}};
        for (const auto &[name, type] : fields)
            exec(QStringLiteral("INSERT INTO cfg_userdef_formfields (uniquekey, userdef_formtype_fkey, sel_fieldname, sel_fieldtype) "
                                "VALUES (:K, :T, :N, :Y)"),
                 {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("T"), type1}, {QStringLiteral("N"), QLatin1String(name)}, {QStringLiteral("Y"), type}});
        m_formKey = GetUniqueID();
        exec(QStringLiteral("INSERT INTO CFG_USERDEF_FORMS (FORM_TYPE, FORM_NAME, UNIQUEKEY) VALUES (1, 'Intake', :K)"),
             {{QStringLiteral("K"), m_formKey}});

        const QString root = m_access.tmp.path();
        QFile ini(root + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"));
        EXPECT_TRUE(ini.open(QIODevice::Append));
        ini.write("[Paths]\nLibPath=../Quorvane.App/Lib/\n");
        ini.close();
        QDir().mkpath(root + QStringLiteral("/Quorvane.App/Lib"));
        m_engine = root + QStringLiteral("/Quorvane.App/Lib/libCrystal.so");
        EXPECT_TRUE(QFile::copy(QStringLiteral(PARLANE_FAKE_CRYSTAL_FILE), m_engine));
        QDir().mkpath(m_access.system.folder + QStringLiteral("/Reports"));
        QFile rpt(m_access.system.folder + QStringLiteral("/Reports/Intake.rpt"));
        EXPECT_TRUE(rpt.open(QIODevice::WriteOnly));
        rpt.write("{}");
        rpt.close();

        TSignedReportRunner &runner = SignedReportRunner();
        runner.RunEngineReport = [this](const QString &caption, const QString &key, const QString &location, const QString &names,
                                        const QVariant &values, const QString &owner, const std::vector<int> &) {
            m_calls << QStringList{QStringLiteral("RunEngineReport"), caption, key, location, names, values.toString(), owner}.join(u'|');
        };
    }
    void TearDown() override
    {
        FreeUserDefForms();
        InmateDetailsSite::TearDown();
    }

    // The form row in dtmJAILCFG's qryCfg_UserDef_Forms.
    TQvMSQuery &formRow()
    {
        TQvMSQuery &q = *dtmJAILCFG->qryCfg_UserDef_Forms;
        q.close();
        q.params().set(QStringLiteral("FORM_TYPE"), 1);
        q.open();
        EXPECT_TRUE(q.locate(QStringLiteral("UNIQUEKEY"), m_formKey));
        return q;
    }
    QString storedForm() { return scalar(QStringLiteral("SELECT FORM_DFM FROM CFG_USERDEF_FORMS WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), m_formKey}}).toString(); }
    void storeForm(const QString &text)
    {
        exec(QStringLiteral("UPDATE CFG_USERDEF_FORMS SET FORM_DFM = :F WHERE UNIQUEKEY = :K"), {{QStringLiteral("F"), text}, {QStringLiteral("K"), m_formKey}});
    }
    // What the report engine was asked since the last call (line breaks
    // written out). The first call loads the engine's library only after a
    // print has: a library loaded here first would be unloaded with the
    // print's engine, and its notes with it.
    QStringList engineCalls()
    {
        QLibrary lib(m_engine);
        auto take = reinterpret_cast<const char *(*)()>(lib.resolve("Fake_TakeCalls"));
        return take ? QString::fromUtf8(take()).split(u'\n', Qt::SkipEmptyParts) : QStringList{QStringLiteral("<not loaded>")};
    }

    QString m_formKey, m_engine;
};

} // namespace userformtest
