#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/dmUserDefForms.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/DemoSite.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>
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

// The demo site's stored interview passes the form rules against the columns
// its form type lists and builds into its window; the second form row has no
// form yet; the interview's report template stands in the program's folder.
TEST_F(UserFormDemo, StoredInterviewOpens)
{
    TdtmUserDefForms &dm = *dtmUserDefForms();
    TQvMSQuery *forms = newQuery(&dm, "qryDemoForms", dm.dbCfg, QStringLiteral("SELECT * FROM CFG_USERDEF_FORMS WHERE FORM_TYPE = 1 ORDER BY FORM_NAME"));
    forms->open();
    ASSERT_EQ(forms->recordCount(), 2);
    QString text;
    ASSERT_TRUE(dm.OpenFormStream(text, forms->fieldByName(QStringLiteral("FORM_DFM"))));
    std::unique_ptr<QWidget> window(LoadUserFormWindow(QStringLiteral("Housing Interview"), text, dm.FormColumns()));
    QStringList bound;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (const QString field = w->property("dataField").toString(); !field.isEmpty()) bound << field;
    bound.sort();
    EXPECT_EQ(bound, (QStringList{QStringLiteral("ASSESSBYNO"), QStringLiteral("ASSESSDATE"), QStringLiteral("COMMENTS"), QStringLiteral("FNAME"),
                                  QStringLiteral("LNAME")}));
    EXPECT_TRUE(QFile::exists(m_system.folder + u'/' + QString(UserFormReportFile(QStringLiteral("Housing Interview"))).replace(QStringLiteral("REPORTS"), QStringLiteral("Reports"))));
    forms->next();
    EXPECT_EQ(forms->value(QStringLiteral("FORM_NAME")).toString(), QStringLiteral("Worker Interview"));
    EXPECT_FALSE(dm.OpenFormStream(text, forms->fieldByName(QStringLiteral("FORM_DFM"))));
}
