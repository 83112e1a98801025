#include "custody/screening/MedicalScreeningSharedFrame.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvUniqueID.h"
#include "platform/ui/ActionList.h"
#include "tests/platform/UiDriver.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

using inmatedetailstest::InmateDetailsSite;

namespace {

// The detail window as far as the frame sees it: closing asks the frame first.
class Host : public QDialog {
public:
    Host() { new QVBoxLayout(this); }
    void done(int r) override
    {
        if (Frame && !Frame->OnContainerCloseQuery(r)) return;
        QDialog::done(r);
    }
    TfraMedicalScreeningShared *Frame = nullptr;
};

// Confidential values: none of them may reach a widget without the medical access.
const QList<std::pair<QString, QVariant>> kConfidential{
    {QStringLiteral("ABNORMALDESC"), QStringLiteral("SECRET-ABNORMAL")},
    {QStringLiteral("HOPELESSNESS_EXPLAIN"), QStringLiteral("SECRET-HOPELESS")},
    {QStringLiteral("EXPOSEDTOEXPLAIN"), QStringLiteral("SECRET-EXPOSED")},
    {QStringLiteral("WHENATTEMPTEDSUICIDE"), QStringLiteral("SECRET-WHEN")},
    {QStringLiteral("WEEKSPREG"), QStringLiteral("SECRET-9")},
    {QStringLiteral("ALCOHOL_HOWOFTEN"), QStringLiteral("SECRET-OFTEN")},
    {QStringLiteral("MEDALLERGICTO"), QStringLiteral("SECRET-ALLERGY")},
    {QStringLiteral("LASTTETANUS"), QStringLiteral("SECRET-TET")},
    {QStringLiteral("MEDICATIONINFO"), QStringLiteral("SECRET-COMMENTS")},
    {QStringLiteral("PRODUCTIVECOUGHEXPLAIN"), QStringLiteral("SECRET-COUGH")},
    {QStringLiteral("SUICIDERISK"), 1},
    {QStringLiteral("PREGNANT"), 1},
    {QStringLiteral("HIGHBLOOD"), 1},
    {QStringLiteral("PLACEMENT_ISOLATION"), 1},
};

} // namespace

// Booking B24-0001 of ADAMS, JOHN with its screening MED0001 (page 0 filled
// in, confidential answers given) in the booking module's qryMedical; the
// employees PAT OFFICER (E100) and LEE NURSE (E200); the relationships.
class MedicalScreeningFrame : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        m_access.addEmployee({QStringLiteral("E200"), QStringLiteral("LEE"), QString(), QStringLiteral("NURSE"), QString(), QString(),
                              QString(), QString(), QString(), QString(), QString()});
        exec(QStringLiteral("INSERT INTO CFGRELATIONSHIP (RELATIONSHIP, UNIQUEKEY) VALUES ('MOTHER', 'R1'), ('SPOUSE', 'R2')"));
    }
    void TearDown() override
    {
        m_host.reset();
        InmateDetailsSite::TearDown();
    }
    void booking(bool released = false)
    {
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        if (released) b.released = QDateTime(QDate(2024, 6, 10), QTime(8, 0));
        store(b);
        TdtmHoldmark &m = module();
        m.xsHMNO = b.bookNo;
        m.xsHMMNINO = b.vornid;
        m.xbIsRelease = released;
        QStringList names{QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("MEDICALNO"), QStringLiteral("MEDICALInt"),
                          QStringLiteral("INMATEDOCNAME"), QStringLiteral("MEDICALHISTBY"), QStringLiteral("MEDICALHISTBYNO"),
                          QStringLiteral("UNIQUEKEY")};
        plat::ParamList params{{QStringLiteral("C0"), b.bookNo},
                               {QStringLiteral("C1"), b.vornid},
                               {QStringLiteral("C2"), QStringLiteral("MED0001")},
                               {QStringLiteral("C3"), 1},
                               {QStringLiteral("C4"), QStringLiteral("DR GREGORY")},
                               {QStringLiteral("C5"), QStringLiteral("PAT OFFICER")},
                               {QStringLiteral("C6"), QStringLiteral("E100")},
                               {QStringLiteral("C7"), GetUniqueID()}};
        for (const auto &[name, value] : kConfidential) {
            params.set(QStringLiteral("C%1").arg(names.size()), value);
            names << name;
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i) marks << QStringLiteral(":C%1").arg(i);
        exec(QStringLiteral("INSERT INTO HMMEDI (%1) VALUES (%2)").arg(names.join(u", "), marks.join(u", ")), params);
        ReopenAllWithParam({m.qryMedical}, QStringLiteral("BookNo"), b.bookNo);
    }
    // The frame as the detail window makes it, in a shown host.
    TfraMedicalScreeningShared &frame(bool access, bool released = false, bool viewMode = false)
    {
        TdtmHoldmark &m = module();
        m_host = std::make_unique<Host>();
        auto *f = TfraMedicalScreeningShared::CreateWithSettings(m_host.get(), access, m.qryMedical, &m, &m, released, viewMode,
                                                                 QStringLiteral("MAIN"), QString());
        m_host->layout()->addWidget(f);
        m_host->Frame = f;
        f->InitializeMedicalRecordSecurity();
        m_host->show();
        return *f;
    }
    int logRows(const QString &note) { return InmateDetailsSite::logRows(note); }
    QVariant stored(const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM HMMEDI WHERE MEDICALNO = 'MED0001'").arg(QLatin1String(column)));
    }
    // Every text a widget of the tree shows or holds, and whether a check box is ticked.
    static QStringList shownTexts(QWidget *root, int &ticked)
    {
        QStringList texts;
        ticked = 0;
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (auto *e = qobject_cast<QLineEdit *>(w)) texts << e->text();
            if (auto *p = qobject_cast<QPlainTextEdit *>(w)) texts << p->toPlainText();
            if (auto *l = qobject_cast<QLabel *>(w)) texts << l->text();
            if (auto *c = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
            if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                texts << b->text();
                if (qobject_cast<QCheckBox *>(w) && b->isChecked()) ++ticked;
            }
        }
        return texts;
    }

    std::unique_ptr<Host> m_host;
};

// Confidential means absent: without the medical access no value of the row
// beyond page 0 is in any widget, the two medical pages show the notice, the
// comments page is empty, and Edit and Print are unavailable. With it, the
// same walk finds the values.
TEST_F(MedicalScreeningFrame, WithoutMedicalAccessNothingConfidentialReachesAWidget)
{
    booking();
    TfraMedicalScreeningShared &f = frame(false);
    int ticked = 0;
    const QString shown = shownTexts(&f, ticked).join(u'\n');
    EXPECT_FALSE(shown.contains(QStringLiteral("SECRET"))) << shown.toStdString();
    EXPECT_EQ(ticked, 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("DR GREGORY")));
    EXPECT_TRUE(f.Unbound().isEmpty()) << f.Unbound().join(u'\n').toStdString();
    EXPECT_TRUE(f.Binder().Problems(module().qryMedical).isEmpty()) << f.Binder().Problems(module().qryMedical).join(u'\n').toStdString();
    for (const TQuestionnaireBinder::TBinding &b : f.Bindings()) {
        for (const auto &[column, value] : kConfidential) EXPECT_NE(b.Column, column) << b.Control.toStdString();
    }
    EXPECT_EQ(f.grpMedicalInfo, nullptr);
    EXPECT_EQ(f.grpComments, nullptr);
    EXPECT_TRUE(f.lblNoAccessScreening->isVisibleTo(f.tsMedicalScreening));
    EXPECT_TRUE(f.lblNoAccessContinued->isVisibleTo(f.tsMedicalContinued));
    EXPECT_EQ(f.lblNoAccessScreening->text(), QStringLiteral("No Access To Confidential Information"));
    EXPECT_TRUE(f.tsMedicalComments->findChildren<QWidget *>().isEmpty());
    f.Actions()->update();
    EXPECT_FALSE(f.actEditMedicalRecord->isEnabled());
    EXPECT_FALSE(f.actPrintMedicalRecord->isEnabled());
    EXPECT_FALSE(f.btnPrint->isVisible());

    TfraMedicalScreeningShared &g = frame(true);
    // Opening the record leaves it as it is, the comments' spell checker included.
    QCoreApplication::processEvents();
    EXPECT_FALSE(module().qryMedical->isEditing());
    // Every control of the full frame is bound to a column of the row.
    EXPECT_TRUE(g.Unbound().isEmpty()) << g.Unbound().join(u'\n').toStdString();
    EXPECT_TRUE(g.Binder().Problems(module().qryMedical).isEmpty()) << g.Binder().Problems(module().qryMedical).join(u'\n').toStdString();
    const QString all = shownTexts(&g, ticked).join(u'\n');
    for (const auto &[column, value] : kConfidential) {
        // A memo edited in its dialog is in no widget until the dialog opens.
        if (value.typeId() == QMetaType::QString && !g.findChild<QAbstractButton *>(QStringLiteral("btn") + column)) {
            EXPECT_TRUE(all.contains(value.toString())) << column.toStdString();
        }
    }
    EXPECT_EQ(ticked, 4);
    EXPECT_FALSE(g.lblNoAccessScreening->isVisibleTo(g.tsMedicalScreening));
    g.Actions()->update();
    EXPECT_TRUE(g.actEditMedicalRecord->isEnabled());
    EXPECT_TRUE(g.actPrintMedicalRecord->isEnabled());
}

// Edit on the comments and general pages writes two rows and focuses the
// page's editor; on the medical pages one row. Every row names the record.
TEST_F(MedicalScreeningFrame, EditLogsByPageAndFocusesItsEditor)
{
    booking();
    struct Case {
        int page;
        QStringList notes;
        const char *focused;
    };
    const QList<Case> cases{
        {mpMedicalComments, {QStringLiteral("Edit Medical Screening (Comments Tab)"), QStringLiteral("Edit Medical Screening")}, "dbmmoComments"},
        {mpGeneralInfo, {QStringLiteral("Edit Medical Screening (General Tab)"), QStringLiteral("Edit Medical Screening")}, "dbedtINMATEDOCNAME"},
        {mpMedicalScreening, {QStringLiteral("Edit Medical Screening")}, nullptr},
        {mpMedicalContinued, {QStringLiteral("Edit Medical Screening")}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        exec(QStringLiteral("DELETE FROM JAILTRANSLOG"));
        TfraMedicalScreeningShared &f = frame(true);
        f.pcMedicalScreening->setCurrentIndex(c.page);
        f.Actions()->update();
        ASSERT_TRUE(f.actEditMedicalRecord->isEnabled());
        f.actEditMedicalRecord->trigger();
        EXPECT_TRUE(module().qryMedical->isEditing());
        EXPECT_TRUE(f.grpGeneral->isEnabled());
        const plat::Session::Rows rows = m_access.admin.session().fetchAll(
            QStringLiteral("SELECT NOTE2, KEY1, KEY2, KEY3, EVENT_TABLE, USER_ID, NOTE1, EVENT, USER_KEY FROM JAILTRANSLOG "
                           "ORDER BY EVENT_STAMP, UNIQUEKEY"));
        QStringList notes;
        for (const QList<QVariant> &r : rows.rows) {
            notes << r.value(0).toString();
            // Each row names the officer by login and personnel number.
            EXPECT_EQ(QStringList({r.value(1).toString(), r.value(2).toString(), r.value(3).toString(), r.value(4).toString(),
                                   r.value(5).toString(), r.value(6).toString(), r.value(7).toString(), r.value(8).toString().trimmed()}),
                      QStringList({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("MED0001"), QStringLiteral("HMMedi"),
                                   QStringLiteral("POFFICER"), QStringLiteral("Holdmark Module"), QStringLiteral("1"), QStringLiteral("E100")}));
        }
        EXPECT_EQ(QSet<QString>(notes.begin(), notes.end()), QSet<QString>(c.notes.begin(), c.notes.end()));
        EXPECT_EQ(notes.size(), c.notes.size());
        if (c.focused) {
            ASSERT_NE(m_host->focusWidget(), nullptr);
            EXPECT_EQ(m_host->focusWidget()->objectName(), QLatin1String(c.focused));
        }
        module().qryMedical->cancel();
    }
}

// A post the database refuses keeps the record being edited and the window
// open, and writes no save row, on either save; once the database takes it
// the row is written and Save And Exit closes the window.
TEST_F(MedicalScreeningFrame, RefusedPostKeepsTheFrameOpenAndLogsNoSave)
{
    booking();
    TfraMedicalScreeningShared &f = frame(true);
    f.pcMedicalScreening->setCurrentIndex(mpMedicalScreening);
    f.actEditMedicalRecord->trigger();
    auto *doctor = f.findChild<QLineEdit *>(QStringLiteral("dbedtINMATEDOCNAME"));
    ASSERT_NE(doctor, nullptr);
    doctor->setText(QStringLiteral("DR CAMERON"));
    emit doctor->textEdited(doctor->text());
    emit doctor->editingFinished();
    refuse(QStringLiteral("HMMEDI"));
    m_prompt.clear();
    f.Actions()->update();
    f.actSaveSoFar->trigger();
    EXPECT_TRUE(m_prompt.texts().join(u'\n').contains(QStringLiteral("row locked for audit")));
    EXPECT_TRUE(module().qryMedical->isEditing());
    EXPECT_EQ(logRows(QStringLiteral("Save So Far Medical Screening")), 0);
    f.actSaveAndExit->trigger();
    EXPECT_TRUE(m_host->isVisible());
    EXPECT_EQ(logRows(QStringLiteral("Save And Exit Medical Screening")), 0);
    EXPECT_EQ(stored("INMATEDOCNAME").toString(), QStringLiteral("DR GREGORY"));
    EXPECT_EQ(module().qryMedical->value(QStringLiteral("INMATEDOCNAME")).toString(), QStringLiteral("DR CAMERON"));

    // Closing while the post is refused: Yes keeps the window open too.
    m_prompt.answerButton(plat::Button::Yes);
    f.actCloseMedicalForm->trigger();
    EXPECT_TRUE(m_host->isVisible());

    allow(QStringLiteral("HMMEDI"));
    f.actSaveAndExit->trigger();
    EXPECT_FALSE(m_host->isVisible());
    EXPECT_EQ(m_host->result(), IDetailFrameControl::mrAbort);
    EXPECT_EQ(logRows(QStringLiteral("Save And Exit Medical Screening")), 1);
    EXPECT_EQ(stored("INMATEDOCNAME").toString(), QStringLiteral("DR CAMERON"));
}

// A masked text that does not fit is refused at the save, naming the field;
// nothing is written.
TEST_F(MedicalScreeningFrame, MaskedTextThatDoesNotFitIsRefusedAtTheSave)
{
    booking();
    TfraMedicalScreeningShared &f = frame(true);
    f.actEditMedicalRecord->trigger();
    module().qryMedical->fieldByName(QStringLiteral("EMERGCONTPHONE")).setValue(QStringLiteral("555-0100"));
    m_prompt.clear();
    f.Actions()->update();
    f.actSaveSoFar->trigger();
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_TRUE(m_prompt.texts().first().startsWith(QStringLiteral("Emergency Contact Telephone No \"555-0100\"")));
    EXPECT_EQ(logRows(QStringLiteral("Save So Far Medical Screening")), 0);
    EXPECT_TRUE(stored("EMERGCONTPHONE").isNull());

    module().qryMedical->fieldByName(QStringLiteral("EMERGCONTPHONE")).setValue(QStringLiteral("(850) 555-0100 x12"));
    module().qryMedical->fieldByName(QStringLiteral("KINZIPCODE")).setValue(QStringLiteral("32301-1234"));
    f.actSaveSoFar->trigger();
    EXPECT_EQ(stored("EMERGCONTPHONE").toString(), QStringLiteral("(850) 555-0100 x12"));
    EXPECT_EQ(logRows(QStringLiteral("Save So Far Medical Screening")), 1);
}

// Print while editing: No saves, prints and logs nothing; Yes saves with its
// row, prints the one screening and logs the print.
TEST_F(MedicalScreeningFrame, PrintWhileEditingAsksToSaveFirst)
{
    booking();
    TfraMedicalScreeningShared &f = frame(true);
    f.actEditMedicalRecord->trigger();
    module().qryMedical->fieldByName(QStringLiteral("PULSE")).setValue(QStringLiteral("88"));
    m_prompt.answerButton(plat::Button::No);
    f.actPrintMedicalRecord->trigger();
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_TRUE(module().qryMedical->isEditing());
    EXPECT_TRUE(stored("PULSE").isNull());
    EXPECT_EQ(logRows(QStringLiteral("Save So Far Medical Screening")), 0);
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Medical Screening")), 0);

    m_prompt.answerButton(plat::Button::Yes);
    f.actPrintMedicalRecord->trigger();
    EXPECT_EQ(stored("PULSE").toString(), QStringLiteral("88"));
    EXPECT_EQ(logRows(QStringLiteral("Save So Far Medical Screening")), 1);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(textOf(m_printed.first()).contains(QStringLiteral("Pulse: 88")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Inmate Reports, Medical Screening' AND "
                                    "EVENT = 17 AND KEY3 = 'MED0001' AND EVENT_TABLE = 'HMMedi'"))
                  .toInt(),
              1);
}

// A released booking: no edit and no saves; its print reads the released
// booking and is plain even with key "1" signed on the site.
TEST_F(MedicalScreeningFrame, ReleasedBookingIsReadOnlyAndPrintsPlainly)
{
    captureSignatures(true);
    signatureReport(QStringLiteral("1"), true);
    booking(true);
    TfraMedicalScreeningShared &f = frame(true, true);
    f.Actions()->update();
    EXPECT_FALSE(f.actEditMedicalRecord->isEnabled());
    EXPECT_FALSE(f.actSaveSoFar->isEnabled());
    EXPECT_FALSE(f.actSaveAndExit->isEnabled());
    EXPECT_FALSE(f.grpGeneral->isEnabled());
    EXPECT_TRUE(f.actPrintMedicalRecord->isEnabled());
    f.actPrintMedicalRecord->trigger();
    EXPECT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_signed.isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Medical Screening")), 1);
}

// The personnel number follows the screener drop-down alone: a name sets
// it, the empty line clears it, a relationship leaves it.
TEST_F(MedicalScreeningFrame, ScreenerNumberFollowsTheScreenerOnly)
{
    booking();
    TfraMedicalScreeningShared &f = frame(true);
    f.actEditMedicalRecord->trigger();
    plat::Dataset &row = *module().qryMedical;
    auto choose = [](QComboBox *combo, const QString &text) {
        const int at = combo->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        combo->setCurrentIndex(at);
        emit combo->activated(at);
    };
    choose(f.dbedtMedicalHistBy, QStringLiteral("LEE NURSE"));
    EXPECT_EQ(row.value(QStringLiteral("MEDICALHISTBY")).toString(), QStringLiteral("LEE NURSE"));
    EXPECT_EQ(row.value(QStringLiteral("MEDICALHISTBYNO")).toString(), QStringLiteral("E200"));
    choose(f.dbcmbKinRelationship, QStringLiteral("MOTHER"));
    choose(f.dbcmbEmergRelationship, QStringLiteral("SPOUSE"));
    EXPECT_EQ(row.value(QStringLiteral("NextOfKinRelationship")).toString(), QStringLiteral("MOTHER"));
    EXPECT_EQ(row.value(QStringLiteral("MEDICALHISTBYNO")).toString(), QStringLiteral("E200"));
    choose(f.dbedtMedicalHistBy, QString());
    EXPECT_TRUE(row.value(QStringLiteral("MEDICALHISTBYNO")).isNull());
    f.actSaveSoFar->trigger();
    EXPECT_TRUE(stored("MEDICALHISTBYNO").isNull());
    EXPECT_EQ(stored("EmergencyContactRelationship").toString(), QStringLiteral("SPOUSE"));
}

// A memo column edited in its dialog: the dialog opens on the stored text
// under its caption, and OK writes what was typed.
TEST_F(MedicalScreeningFrame, MemoDialogShowsAndWritesItsColumn)
{
    booking();
    TfraMedicalScreeningShared &f = frame(true);
    f.actEditMedicalRecord->trigger();
    auto *button = f.findChild<QAbstractButton *>(QStringLiteral("btnABNORMALDESC"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("If Abnormal - Additional Info"));
    QString caption, shown;
    uitest::onModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("mmoMemo"));
        ASSERT_NE(memo, nullptr);
        shown = memo->toPlainText();
        memo->setPlainText(QStringLiteral("AGITATED AT INTAKE"));
        uitest::clickButton(dialog, QStringLiteral("OK"));
    });
    button->click();
    EXPECT_EQ(caption, QStringLiteral("Abnormal Description"));
    EXPECT_EQ(shown, QStringLiteral("SECRET-ABNORMAL"));
    EXPECT_EQ(module().qryMedical->value(QStringLiteral("ABNORMALDESC")).toString(), QStringLiteral("AGITATED AT INTAKE"));
}

// Every page is no wider than the frame's place in the detail window (1024
// pixels, less the window's command column and margins): on a small screen a
// page scrolls down only, and nothing at its right is out of sight.
TEST_F(MedicalScreeningFrame, EveryPageFitsTheDetailWindowsWidth)
{
    TfraMedicalScreeningShared &f = frame(true);
    const QList<QScrollArea *> pages = f.findChildren<QScrollArea *>();
    EXPECT_GE(pages.size(), 4);
    for (const QScrollArea *page : pages)
        EXPECT_LE(page->widget()->minimumSizeHint().width(), 820) << page->parentWidget()->objectName().toStdString();
}
