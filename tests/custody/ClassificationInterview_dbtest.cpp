#include "custody/classification/fmAssesSelection.h"
#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/fmClassificationInterview.h"
#include "foundation/QvDataSetLib.h"
#include "platform/ui/DateTimeEdit.h"
#include "tests/custody/UserFormSite.h"
#include "tests/platform/UiDriver.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

using userformtest::UserFormSite;

// The form "Intake" holds an edit of LNAME, a memo of COMMENTS, an employee
// drop-down (tag 1) storing the name in INTERVIEWEDBY and the number in
// ASSESSBYNO, a date-time picker of ASSESSDATE and a drop-down of MNAME with
// no lookup of the host's; booking B24-0001 has the assessment A1 (LNAME ADAMS, MNAME Q),
// current in the booking module's qryAsses. The employees are PAT OFFICER
// (E100) and SAM JONES (E200).
class ClassificationInterview : public UserFormSite {
protected:
    void SetUp() override
    {
        UserFormSite::SetUp();
        const QString type1 = scalar(QStringLiteral("SELECT uniquekey FROM cfg_userdef_formtype WHERE form_type = 1")).toString();
        exec(QStringLiteral("INSERT INTO cfg_userdef_formfields (uniquekey, userdef_formtype_fkey, sel_fieldname, sel_fieldtype) "
                            "VALUES (:K, :T, 'MNAME', 8)"),
             {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("T"), type1}});
        m_access.addEmployee({QStringLiteral("E200"), QStringLiteral("SAM"), QString(), QStringLiteral("JONES"), QString(), QString(), QString(),
                              QString(), QString(), QString(), QString()});
        m_bookingKey = store(Booking{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("INSERT INTO HMASSES (BOOKNO, VORNID, LNAME, MNAME, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'ADAMS', 'Q', 'A1')"));
        ReopenWithParam(*module().qryAsses, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));

        std::unique_ptr<QWidget> window(NewUserFormWindow());
        auto place = [&](const char *kind, const char *name, const char *column, QRect at) {
            QWidget *w = NewUserFormControl(QLatin1String(kind), QLatin1String(name), window.get());
            w->setGeometry(at);
            w->setProperty("dataField", QLatin1String(column));
            return w;
        };
        place("TDBEdit", "DBEdit1", "LNAME", QRect(16, 64, 160, 24));
        place("TDBMemo", "DBMemo1", "COMMENTS", QRect(16, 96, 300, 80));
        QWidget *employees = place("TwwDBLookupCombo", "wwDBLookupCombo1", "INTERVIEWEDBY", QRect(16, 184, 200, 24));
        employees->setProperty("tag", 1);
        employees->setProperty("lookup", QStringLiteral("employees"));
        employees->setProperty("selected", QStringLiteral("NAME\t40\tNAME\tT\r\nPERNO\t15\tPER. NO.\tT\r\n"));
        employees->setProperty("numberField", QStringLiteral("ASSESSBYNO"));
        place("TwwDBLookupCombo", "wwDBLookupCombo2", "MNAME", QRect(16, 216, 200, 24));
        place("TwwDBDateTimePicker", "wwDBDateTimePicker1", "ASSESSDATE", QRect(16, 248, 200, 24));
        TdtmUserDefForms &dm = *dtmUserDefForms();
        dm.OpenFormTypeFields(1);
        storeForm(WriteUserForm(QStringLiteral("Intake"), UserFormTreeOf(window.get()), dm.FormColumns()));
        m_print = std::make_unique<TQvUserFormPrint>(QStringLiteral("REPORTS/Intake.rpt"), QStringLiteral("UKEY"), true, QStringLiteral("A1"), false,
                                                     QStringLiteral("Jail Signature Reports"), QStringLiteral("9"));
    }

    // Shows the form on A1 and runs `act` in it; answers the modal result.
    int show(bool mayEdit, bool mayPrint, const std::function<void(TfrmClassificationInterview &)> &act)
    {
        uitest::onModal([&](QWidget *w) {
            auto *form = qobject_cast<TfrmClassificationInterview *>(w);
            if (!form) {
                ADD_FAILURE() << "not the form's window";
                return;
            }
            act(*form);
        });
        return ShowUserDefinedForm(false, formRow().fieldByName(QStringLiteral("FORM_DFM")), *module().qryAsses, dtmMastCfg->tblEmpMast,
                                   m_print.get(), [this] { m_logged << storedValue(QStringLiteral("LNAME")); }, mayEdit, mayPrint);
    }
    QString storedValue(const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM HMASSES WHERE UNIQUEKEY = 'A1'").arg(column)).toString();
    }
    static QStringList itemsOf(QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
    template <class W> static W *control(TfrmClassificationInterview &f, const char *name)
    {
        W *w = f.Form->findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // The booking B24-0001 in hand for the records selection, with every
    // assessment right.
    void bookingInHand()
    {
        TdtmHoldmark &m = module();
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), m_bookingKey);
        m.tblHoldmark->open();
        m.xsJailTableInUse = m.tblHoldmark;
        m.xsJailDataSourceInUse = m.tblHoldmark;
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
        for (QString *level : {&m.xsHMAccessLevel, &m.xsHMCLASSIAccessLevel, &m.xsViewAssessmentAccess, &m.xsAddEditAssessmentAccess,
                               &m.xsDeleteAssessmentAccess, &m.xsPrintAssessmentAccess})
            *level = QStringLiteral("FA");
    }
    int assessments() { return scalar(QStringLiteral("SELECT COUNT(*) FROM HMASSES WHERE BOOKNO = 'B24-0001'")).toInt(); }

    std::unique_ptr<TQvUserFormPrint> m_print;
    // The row's LNAME as stored when each print was logged.
    QStringList m_logged;
    QString m_bookingKey;
};

// The stored form opens on the row: its edits write the row's columns, the
// employee drop-down lists the employees and stores the chosen name and
// personnel number, the drop-down without the host's lookup lists nothing but
// shows its value, and closing saves the row.
TEST_F(ClassificationInterview, FieldsEditTheAssessment)
{
    QStringList employees, other;
    show(true, true, [&](TfrmClassificationInterview &f) {
        QLineEdit *edit = control<QLineEdit>(f, "DBEdit1");
        EXPECT_EQ(edit->text(), QStringLiteral("ADAMS"));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("ADAMSON"));
        QComboBox *combo = control<QComboBox>(f, "wwDBLookupCombo1");
        employees = itemsOf(combo);
        combo->setCurrentIndex(combo->findText(QStringLiteral("SAM JONES")));
        emit combo->activated(combo->currentIndex());
        QComboBox *plain = control<QComboBox>(f, "wwDBLookupCombo2");
        other = itemsOf(plain);
        EXPECT_EQ(plain->currentText(), QStringLiteral("Q"));
        EXPECT_FALSE(plain->isEnabled());
        EXPECT_TRUE(module().qryAsses->isEditing());
        f.close();
    });
    EXPECT_EQ(employees, (QStringList{QString(), QStringLiteral("PAT OFFICER"), QStringLiteral("SAM JONES")}));
    EXPECT_TRUE(other.isEmpty());
    EXPECT_FALSE(module().qryAsses->isEditing());
    EXPECT_EQ(storedValue(QStringLiteral("LNAME")), QStringLiteral("ADAMSON"));
    EXPECT_EQ(storedValue(QStringLiteral("INTERVIEWEDBY")), QStringLiteral("SAM JONES"));
    EXPECT_EQ(storedValue(QStringLiteral("ASSESSBYNO")), QStringLiteral("E200"));
    EXPECT_EQ(storedValue(QStringLiteral("MNAME")), QStringLiteral("Q"));
}

// The employee drop-down keeps the name and the personnel number of one
// employee together: a choice writes both, an interviewer no longer among the
// employees keeps his stored number, a name too long for its column is
// refused and leaves both as they were, and choosing none clears both.
TEST_F(ClassificationInterview, TheInterviewerIsStoredByNameAndNumber)
{
    m_access.addEmployee({QStringLiteral("E300"), QStringLiteral("CHRISTOPHER"), QStringLiteral("ALEXANDER"), QStringLiteral("MONTGOMERY"),
                          QString(), QString(), QString(), QString(), QString(), QString(), QString()});
    exec(QStringLiteral("UPDATE HMASSES SET INTERVIEWEDBY = 'RETIRED OFFICER', ASSESSBYNO = 'E900' WHERE UNIQUEKEY = 'A1'"));
    RefreshDataSet(*module().qryAsses);
    const struct {
        const char *chosen;
        QString name, number;
        bool told;
    } steps[] = {
        {"SAM JONES", QStringLiteral("SAM JONES"), QStringLiteral("E200"), false},
        {"RETIRED OFFICER", QStringLiteral("RETIRED OFFICER"), QStringLiteral("E900"), false},
        {"CHRISTOPHER ALEXANDER MONTGOMERY", QStringLiteral("RETIRED OFFICER"), QStringLiteral("E900"), true},
        {"", QString(), QString(), false},
        {"PAT OFFICER", QStringLiteral("PAT OFFICER"), QStringLiteral("E100"), false},
    };
    show(true, true, [&](TfrmClassificationInterview &f) {
        QComboBox *combo = control<QComboBox>(f, "wwDBLookupCombo1");
        EXPECT_EQ(combo->currentText(), QStringLiteral("RETIRED OFFICER"));
        for (const auto &step : steps) {
            SCOPED_TRACE(step.chosen);
            m_prompt.clear();
            const int row = combo->findText(QLatin1String(step.chosen));
            ASSERT_GE(row, 0);
            combo->setCurrentIndex(row);
            emit combo->activated(row);
            const plat::Dataset &a = *module().qryAsses;
            EXPECT_EQ(a.value(QStringLiteral("INTERVIEWEDBY")).toString().trimmed(), step.name);
            EXPECT_EQ(a.value(QStringLiteral("ASSESSBYNO")).toString().trimmed(), step.number);
            EXPECT_EQ(m_prompt.texts().join(u'\n').contains(QStringLiteral("INTERVIEWEDBY holds at most 25 characters; the name chosen, "
                                                                           "CHRISTOPHER ALEXANDER MONTGOMERY, has 32.")),
                      step.told)
                << m_prompt.texts().join(u'\n').toStdString();
        }
        m_prompt.clear();
        m_prompt.answerButton(plat::Button::Yes);
        f.close();
        EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Would you like to save your changes?")});
    });
    EXPECT_EQ(storedValue(QStringLiteral("INTERVIEWEDBY")), QStringLiteral("PAT OFFICER"));
    EXPECT_EQ(storedValue(QStringLiteral("ASSESSBYNO")), QStringLiteral("E100"));
}

// Print posts the row first, so the report shows what is on the screen, then
// runs the form's report with the row's key, then logs the print.
TEST_F(ClassificationInterview, PrintPostsThenPrintsThenLogs)
{
    show(true, true, [&](TfrmClassificationInterview &f) {
        ASSERT_TRUE(f.ClassificationInterviewForm1);
        EXPECT_TRUE(f.ClassificationInterviewForm1->isEnabled());
        QLineEdit *edit = control<QLineEdit>(f, "DBEdit1");
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("BAKER"));
        f.ClassificationInterviewForm1->trigger();
        f.close();
    });
    EXPECT_EQ(m_logged, QStringList{QStringLiteral("BAKER")});
    const QString path = m_access.system.folder + QStringLiteral("/Reports/Intake.rpt");
    EXPECT_EQ(engineCalls(), QStringList{QStringLiteral("PassParametersAndShow none %1 [UKEY=A1\\r\\n]").arg(path)})
        << m_prompt.texts().join(u'\n').toStdString();
}

// Without the add/edit right the form only shows the row: nothing can be
// typed, the row is never put into edit and closing writes nothing; without
// the print right the print command is off.
TEST_F(ClassificationInterview, ReaderWritesNothing)
{
    show(false, false, [&](TfrmClassificationInterview &f) {
        EXPECT_TRUE(control<QLineEdit>(f, "DBEdit1")->isReadOnly());
        EXPECT_TRUE(control<QPlainTextEdit>(f, "DBMemo1")->isReadOnly());
        EXPECT_FALSE(control<QComboBox>(f, "wwDBLookupCombo1")->isEnabled());
        QTest::keyClicks(control<QLineEdit>(f, "DBEdit1"), QStringLiteral("X"));
        ASSERT_TRUE(f.ClassificationInterviewForm1);
        EXPECT_FALSE(f.ClassificationInterviewForm1->isEnabled());
        f.ClassificationInterviewForm1Click();
        EXPECT_FALSE(module().qryAsses->isEditing());
        f.close();
    });
    EXPECT_TRUE(m_logged.isEmpty());
    EXPECT_EQ(storedValue(QStringLiteral("LNAME")), QStringLiteral("ADAMS"));
    EXPECT_FALSE(module().qryAsses->isEditing());
    EXPECT_EQ(logRows(QStringLiteral("Print Inmate Assessment Report")), 0);
}

// A form row without a stored form, and a form that binds a column the
// assessment records lack, are refused with a message naming the form, and
// nothing opens.
TEST_F(ClassificationInterview, FormsThatCannotOpen)
{
    const QString stored = storedForm();
    storeForm(QString());
    EXPECT_EQ(ShowUserDefinedForm(false, formRow().fieldByName(QStringLiteral("FORM_DFM")), *module().qryAsses, dtmMastCfg->tblEmpMast,
                                  m_print.get(), {}, true, true),
              0);
    // The form type lists a column the assessments do not have.
    const QString type1 = scalar(QStringLiteral("SELECT uniquekey FROM cfg_userdef_formtype WHERE form_type = 1")).toString();
    exec(QStringLiteral("INSERT INTO cfg_userdef_formfields (uniquekey, userdef_formtype_fkey, sel_fieldname, sel_fieldtype) "
                        "VALUES (:K, :T, 'NOSUCHCOLUMN', 2)"),
         {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("T"), type1}});
    storeForm(QString(stored).replace(QStringLiteral("COMMENTS"), QStringLiteral("NOSUCHCOLUMN")));
    EXPECT_EQ(ShowUserDefinedForm(false, formRow().fieldByName(QStringLiteral("FORM_DFM")), *module().qryAsses, dtmMastCfg->tblEmpMast,
                                  m_print.get(), {}, true, true),
              0);
    const QStringList texts = m_prompt.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(0), QStringLiteral("The form \"Intake\" has not been designed yet and cannot be opened."));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("\"Intake\"")) && texts.at(1).contains(QStringLiteral("NOSUCHCOLUMN"))) << texts.at(1).toStdString();
    EXPECT_FALSE(module().qryAsses->isEditing());
}

// Add New Record on a stored form adds the assessment only when the form
// opens: a form not designed yet, or one that binds a column the assessments
// lack, is told and leaves no row and no log row; a form that opens gets its
// new row, posted and logged, and shows it.
TEST_F(ClassificationInterview, AddingOnAFormThatCannotOpenStoresNothing)
{
    bookingInHand();
    const QString designed = storedForm();
    const QString type1 = scalar(QStringLiteral("SELECT uniquekey FROM cfg_userdef_formtype WHERE form_type = 1")).toString();
    exec(QStringLiteral("INSERT INTO cfg_userdef_formfields (uniquekey, userdef_formtype_fkey, sel_fieldname, sel_fieldtype) "
                        "VALUES (:K, :T, 'NOSUCHCOLUMN', 2)"),
         {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("T"), type1}});
    const struct {
        const char *name;
        QString form;
        int added;
        QString told; // a part of the one message, none when the form opens
    } cases[] = {
        {"not designed yet", QString(), 0, QStringLiteral("The form \"Intake\" has not been designed yet and cannot be opened.")},
        {"a column the assessments lack", QString(designed).replace(QStringLiteral("COMMENTS"), QStringLiteral("NOSUCHCOLUMN")), 0,
         QStringLiteral("NOSUCHCOLUMN")},
        {"designed", designed, 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM HMASSES"));
        exec(QStringLiteral("DELETE FROM JAILTRANSLOG"));
        RefreshDataSet(*module().qryAsses);
        storeForm(c.form);
        formRow();
        m_prompt.clear();
        // Only a form that opens shows a window.
        QString shownOn;
        if (c.told.isEmpty())
            uitest::onModal([&](QWidget *w) {
                ASSERT_TRUE(qobject_cast<TfrmClassificationInterview *>(w)) << "not the form's window";
                shownOn = module().qryAsses->value(QStringLiteral("UNIQUEKEY")).toString();
                w->close();
            });
        TfrmAssesSelection selection;
        selection.FUseDefForm = false;
        selection.btnAdd->click();
        EXPECT_EQ(assessments(), c.added);
        EXPECT_EQ(logRows(QStringLiteral("Add Assessment Record")), c.added);
        const QStringList texts = m_prompt.texts();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(u'\n').toStdString();
            EXPECT_EQ(shownOn, scalar(QStringLiteral("SELECT UNIQUEKEY FROM HMASSES")).toString());
        } else {
            ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
            EXPECT_TRUE(texts.first().contains(c.told)) << texts.first().toStdString();
            EXPECT_TRUE(shownOn.isEmpty());
        }
        EXPECT_FALSE(module().qryAsses->isEditing());
    }
}

// Add New Record on a form starts the interview at the moment the record is
// made, not at midnight: the form's date-time picker shows that moment, and
// the row keeps it with the interviewer chosen, his name and his number.
TEST_F(ClassificationInterview, ANewRecordStartsAtTheMomentItIsMade)
{
    bookingInHand();
    exec(QStringLiteral("DELETE FROM HMASSES"));
    RefreshDataSet(*module().qryAsses);
    formRow();
    const QDateTime made(QDate(2024, 6, 15), QTime(10, 1, 37));
    m_clock.set(made);
    QDateTime shown;
    QString shownText;
    uitest::onModal([&](QWidget *w) {
        auto *f = qobject_cast<TfrmClassificationInterview *>(w);
        ASSERT_TRUE(f) << "not the form's window";
        auto *picker = control<plat::DateTimeEdit>(*f, "wwDBDateTimePicker1");
        shown = picker->value();
        shownText = picker->valueText();
        QComboBox *combo = control<QComboBox>(*f, "wwDBLookupCombo1");
        const int row = combo->findText(QStringLiteral("SAM JONES"));
        combo->setCurrentIndex(row);
        emit combo->activated(row);
        m_prompt.answerButton(plat::Button::Yes);
        f->close();
    });
    TfrmAssesSelection selection;
    selection.FUseDefForm = false;
    selection.btnAdd->click();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Would you like to save your changes?")});
    EXPECT_EQ(shown, made);
    EXPECT_TRUE(shownText.contains(QStringLiteral("10:01"))) << shownText.toStdString();
    ASSERT_EQ(assessments(), 1);
    auto stored = [this](const char *column) { return scalar(QStringLiteral("SELECT %1 FROM HMASSES").arg(QLatin1String(column))); };
    for (const char *day : {"ASSESSDATE", "DATE_INMATESIGN", "DATE_OFFICERINTERVIEW"}) EXPECT_EQ(stored(day).toDateTime(), made) << day;
    EXPECT_EQ(stored("ASSESSTIME").toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(10, 1, 37)));
    EXPECT_EQ(stored("INTERVIEWEDBY").toString(), QStringLiteral("SAM JONES"));
    EXPECT_EQ(stored("ASSESSBYNO").toString(), QStringLiteral("E200"));
}
