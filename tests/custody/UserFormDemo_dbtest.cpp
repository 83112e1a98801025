#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/dmUserDefForms.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/DemoSite.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace {

class UserFormDemo : public testsupport::DemoSiteTest {
protected:
    void SetUp() override { makeDemoSite(); }
    void TearDown() override
    {
        FreeUserDefForms();
        DemoSiteTest::TearDown();
    }
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_scope{m_prompt};
};

} // namespace

// Each of the demo site's forms passes the form rules against the columns
// its form type lists and builds into its window bound to its own columns,
// and its report template stands in the program's folder: the site offers no
// form an officer could not open.
TEST_F(UserFormDemo, EveryStoredInterviewOpens)
{
    TdtmUserDefForms &dm = *dtmUserDefForms();
    TQvMSQuery *forms = newQuery(&dm, "qryDemoForms", dm.dbCfg, QStringLiteral("SELECT * FROM CFG_USERDEF_FORMS WHERE FORM_TYPE = 1 ORDER BY FORM_NAME"));
    forms->open();
    const struct {
        QString name;
        QStringList bound;
    } expected[] = {
        {QStringLiteral("Housing Interview"), {QStringLiteral("ASSESSBYNO"), QStringLiteral("ASSESSDATE"), QStringLiteral("COMMENTS"),
                                               QStringLiteral("FNAME"), QStringLiteral("LNAME")}},
        {QStringLiteral("Worker Interview"), {QStringLiteral("ASSESSBYNO"), QStringLiteral("ASSESSDATE"), QStringLiteral("COMMENTS"),
                                              QStringLiteral("EMPLOYER"), QStringLiteral("FNAME"), QStringLiteral("LNAME"), QStringLiteral("OCCUPAT"),
                                              QStringLiteral("PREJOBTIME"), QStringLiteral("SPECSKILLS"), QStringLiteral("SUPERVIS")}},
    };
    ASSERT_EQ(forms->recordCount(), int(std::size(expected)));
    for (const auto &form : expected) {
        SCOPED_TRACE(form.name.toStdString());
        EXPECT_EQ(forms->value(QStringLiteral("FORM_NAME")).toString(), form.name);
        QString text;
        ASSERT_TRUE(dm.OpenFormStream(text, forms->fieldByName(QStringLiteral("FORM_DFM"))));
        std::unique_ptr<QWidget> window(LoadUserFormWindow(form.name, text, dm.FormColumns()));
        QStringList bound;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (const QString field = w->property("dataField").toString(); !field.isEmpty()) bound << field;
        bound.sort();
        EXPECT_EQ(bound, form.bound);
        EXPECT_TRUE(QFile::exists(m_system.folder + u'/' + QString(UserFormReportFile(form.name)).replace(QStringLiteral("REPORTS"), QStringLiteral("Reports"))));
        forms->next();
    }
}
