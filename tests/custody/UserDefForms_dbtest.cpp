#include "tests/custody/UserFormSite.h"

#include <QRect>

using userformtest::UserFormSite;

namespace {

// The smallest form of the designer: the window with its menu and one edit
// bound to LNAME.
TUserFormTree smallForm(const QString &field = QStringLiteral("LNAME"))
{
    TUserFormTree t;
    t.Root.Class = QStringLiteral("QWidget");
    t.Root.Name = QLatin1String(kUserFormRoot);
    t.Root.Properties = {{QStringLiteral("geometry"), QRect(0, 0, 600, 400)}};
    TUserFormNode edit;
    edit.Class = QStringLiteral("QLineEdit");
    edit.Name = QStringLiteral("DBEdit1");
    edit.Properties = {{QStringLiteral("geometry"), QRect(16, 48, 120, 24)},
                       {QStringLiteral("kind"), QStringLiteral("TDBEdit")},
                       {QStringLiteral("dataField"), field}};
    t.Root.Children = {edit};
    return t;
}

} // namespace

using UserDefForms = UserFormSite;

// The columns of a form type by control kind, in column order; a kind
// without columns adds nothing, answers 0 and keeps what the list held.
TEST_F(UserDefForms, FieldNamesByType)
{
    TdtmUserDefForms &dm = *dtmUserDefForms();
    dm.OpenFormTypeFields(1);
    QStringList list{QStringLiteral("kept")};
    EXPECT_EQ(dm.GetFieldNamesByType(list, uftText), 2);
    EXPECT_EQ(list, (QStringList{QStringLiteral("kept"), QStringLiteral("FNAME"), QStringLiteral("LNAME")}));
    EXPECT_EQ(dm.GetFieldNamesByType(list, uftImage), 0);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(UserFormDatabaseKinds(dm.FormColumns()),
              (QStringList{QStringLiteral("TDBText"), QStringLiteral("TDBEdit"), QStringLiteral("TDBMemo"), QStringLiteral("TwwDBDateTimePicker"),
                           QStringLiteral("TwwDBLookupCombo")}));
    // A form type that lists no columns.
    dm.OpenFormTypeFields(2);
    EXPECT_EQ(dm.GetFieldNamesByType(list, uftText), 0);
    EXPECT_TRUE(UserFormDatabaseKinds(dm.FormColumns()).isEmpty());
}

// A form saved into its row reads back as the same form; a row without a form
// opens nothing; a form that breaks a rule is neither saved nor opened, and
// the message names the form and what was refused.
TEST_F(UserDefForms, SaveAndReadBack)
{
    TdtmUserDefForms &dm = *dtmUserDefForms();
    TQvMSQuery &row = formRow();
    QString text;
    EXPECT_FALSE(dm.OpenFormStream(text, row.fieldByName(QStringLiteral("FORM_DFM"))));
    EXPECT_TRUE(text.isEmpty());

    // The designer starts a new form on the row it was opened on.
    storeForm(WriteUserForm(QStringLiteral("Intake"), smallForm(), [&] {
        dm.OpenFormTypeFields(1);
        return dm.FormColumns();
    }()));
    formRow();
    ASSERT_TRUE(dm.OpenFormStream(text, row.fieldByName(QStringLiteral("FORM_DFM"))));
    TUserFormTree form = ParseUserForm(QStringLiteral("Intake"), text, dm.FormColumns());
    form.Root.Children[0].setProperty(QStringLiteral("geometry"), QRect(24, 56, 200, 24));
    form.Root.Children[0].setProperty(QStringLiteral("dataField"), QStringLiteral("FNAME"));
    ASSERT_TRUE(dm.SaveForm(form));
    const QString saved = storedForm();
    EXPECT_EQ(saved, WriteUserForm(QStringLiteral("Intake"), form, dm.FormColumns()));
    formRow();
    ASSERT_TRUE(dm.OpenFormStream(text, row.fieldByName(QStringLiteral("FORM_DFM"))));
    EXPECT_EQ(text, saved);

    // An unlisted column is refused when saving: the stored form stays.
    EXPECT_FALSE(dm.SaveForm(smallForm(QStringLiteral("PASSWORD"))));
    EXPECT_EQ(storedForm(), saved);
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("The form \"Intake\" binds DBEdit1 to the column PASSWORD, which is not listed for "
                                                      "its form type. On TdtmUserDefForms.SaveForm"));
    row.cancel();

    // A stored form of an older program, or with a column the type no longer lists, is not opened.
    const std::pair<QString, const char *> refused[] = {
        {QStringLiteral("TPF0 TfrmClassificationInterview"), "The form \"Intake\" is not stored in this program's form format"},
        {QString(saved).replace(QStringLiteral("FNAME"), QStringLiteral("SSN")), "binds DBEdit1 to the column SSN"},
    };
    for (const auto &[stored, message] : refused) {
        storeForm(stored);
        formRow();
        try {
            dm.OpenFormStream(text, row.fieldByName(QStringLiteral("FORM_DFM")));
            ADD_FAILURE() << message;
        } catch (const EUserFormError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(message))) << e.message().toStdString();
        }
    }
}

// A plain print runs the engine on the form's template below the program's
// folder with UKEY = the row's key; a signed one goes to the signed-report
// window's road with key "9" for the booking set on the signatures module; a
// form name that could lead out of REPORTS runs nothing.
TEST_F(UserDefForms, PrintsThroughTheEngineOrSigned)
{
    TdtmUserDefForms &dm = *dtmUserDefForms();
    dm.PrintUserForm(TQvUserFormPrint(UserFormReportFile(QStringLiteral("Intake")), QStringLiteral("UKEY"), true, QStringLiteral("ROWKEY1"),
                                      false, QStringLiteral("Jail Signature Reports"), QStringLiteral("9")));
    const QString path = m_access.system.folder + QStringLiteral("/Reports/Intake.rpt");
    EXPECT_EQ(engineCalls(), QStringList{QStringLiteral("PassParametersAndShow none %1 [UKEY=ROWKEY1\\r\\n]").arg(path)})
        << m_prompt.texts().join(u'\n').toStdString();

    dtmSignatures()->SetAttachedToFKey(QStringLiteral("B24-0001"));
    dm.PrintUserForm(TQvUserFormPrint(UserFormReportFile(QStringLiteral("Intake")), QStringLiteral("UKEY"), true, QStringLiteral("ROWKEY1"),
                                      true, QStringLiteral("Jail Signature Reports"), QStringLiteral("9")));
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("RunEngineReport|Jail Signature Reports|9|%1|UKEY|ROWKEY1|B24-0001").arg(path)});
    EXPECT_TRUE(engineCalls().isEmpty());

    // A file named around the REPORTS folder, signed or not, and a link in it that leads out.
    QFile::link(m_access.tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"), m_access.system.folder + QStringLiteral("/Reports/Out.rpt"));
    m_calls.clear();
    const int shown = m_prompt.texts().size();
    for (const QString &file : {QStringLiteral("REPORTS/../x.rpt"), QStringLiteral("REPORTS/../../Quorvane.Cfg/Quorvane.ini"),
                                QStringLiteral("/etc/passwd"), QStringLiteral("REPORTS/Out.rpt")})
        for (bool signed_ : {false, true})
            dm.PrintUserForm(TQvUserFormPrint(file, QStringLiteral("UKEY"), true, QStringLiteral("ROWKEY1"), signed_, QString(), QStringLiteral("9")));
    EXPECT_TRUE(engineCalls().isEmpty());
    EXPECT_TRUE(m_calls.isEmpty());
    const QStringList texts = m_prompt.texts().mid(shown);
    ASSERT_EQ(texts.size(), 8);
    for (const QString &t : texts) EXPECT_TRUE(t.startsWith(QStringLiteral("There was a problem running the requested report:\n"))) << t.toStdString();
}
