#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/dmUserDefForms.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/ui/DateTimeEdit.h"
#include "tests/support/DemoSite.h"

#include <QComboBox>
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
// its form type lists, reads back the same when written again, and builds
// into its window bound to its own columns: the interviewer's name in
// INTERVIEWEDBY and his number in ASSESSBYNO, the day and time of the
// interview in a picker wide enough to show them whole. Its report template
// stands in the program's folder: the site offers no form an officer could not
// open.
TEST_F(UserFormDemo, EveryStoredInterviewOpens)
{
    TdtmUserDefForms &dm = *dtmUserDefForms();
    TQvMSQuery *forms = newQuery(&dm, "qryDemoForms", dm.dbCfg, QStringLiteral("SELECT * FROM CFG_USERDEF_FORMS WHERE FORM_TYPE = 1 ORDER BY FORM_NAME"));
    forms->open();
    const struct {
        QString name;
        QStringList bound;
    } expected[] = {
        {QStringLiteral("Housing Interview"), {QStringLiteral("ASSESSDATE"), QStringLiteral("COMMENTS"), QStringLiteral("FNAME"),
                                               QStringLiteral("INTERVIEWEDBY"), QStringLiteral("LNAME")}},
        {QStringLiteral("Worker Interview"), {QStringLiteral("ASSESSDATE"), QStringLiteral("COMMENTS"), QStringLiteral("EMPLOYER"),
                                              QStringLiteral("FNAME"), QStringLiteral("INTERVIEWEDBY"), QStringLiteral("LNAME"), QStringLiteral("OCCUPAT"),
                                              QStringLiteral("PREJOBTIME"), QStringLiteral("SPECSKILLS"), QStringLiteral("SUPERVIS")}},
    };
    ASSERT_EQ(forms->recordCount(), int(std::size(expected)));
    for (const auto &form : expected) {
        SCOPED_TRACE(form.name.toStdString());
        EXPECT_EQ(forms->value(QStringLiteral("FORM_NAME")).toString(), form.name);
        QString text;
        ASSERT_TRUE(dm.OpenFormStream(text, forms->fieldByName(QStringLiteral("FORM_DFM"))));
        const QString written = WriteUserForm(form.name, ParseUserForm(form.name, text, dm.FormColumns()), dm.FormColumns());
        EXPECT_EQ(WriteUserForm(form.name, ParseUserForm(form.name, written, dm.FormColumns()), dm.FormColumns()), written);
        for (const QString &stored : {text, written}) {
            std::unique_ptr<QWidget> window(LoadUserFormWindow(form.name, stored, dm.FormColumns()));
            QStringList bound;
            for (QWidget *w : window->findChildren<QWidget *>())
                if (const QString field = w->property("dataField").toString(); !field.isEmpty()) bound << field;
            bound.sort();
            EXPECT_EQ(bound, form.bound);
            auto *interviewer = window->findChild<QComboBox *>(QStringLiteral("wwDBLookupCombo1"));
            ASSERT_NE(interviewer, nullptr);
            EXPECT_EQ(interviewer->property("dataField").toString(), QStringLiteral("INTERVIEWEDBY"));
            EXPECT_EQ(interviewer->property("numberField").toString(), QStringLiteral("ASSESSBYNO"));
            auto *day = window->findChild<plat::DateTimeEdit *>(QStringLiteral("wwDBDateTimePicker1"));
            ASSERT_NE(day, nullptr);
            day->setValue(QDateTime(QDate(2026, 12, 28), QTime(22, 45)));
            EXPECT_GE(day->width(), day->sizeHint().width()) << day->valueText().toStdString();
        }
        EXPECT_TRUE(QFile::exists(m_system.folder + u'/' + QString(UserFormReportFile(form.name)).replace(QStringLiteral("REPORTS"), QStringLiteral("Reports"))));
        forms->next();
    }
}
