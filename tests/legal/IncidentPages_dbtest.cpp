// The incident report window's Persons Involved, Institutional Charges and
// Narrative pages: their rules on the incident module, and the pages and the
// narrative editor as the officer uses them.
#include "foundation/utWindowLeave.h"
#include "legal/incidents/IncidentNarratives.h"
#include "legal/incidents/InstChargeRules.h"
#include "legal/incidents/PersonsInvolvedRules.h"
#include "legal/incidents/faIncCharges.h"
#include "legal/incidents/faIncNarratives.h"
#include "legal/incidents/faIncPersons.h"
#include "legal/incidents/fmHMIncNarrative.h"
#include "legal/incidents/fmHMIncident.h"
#include "legal/incidents/fmInstCharges.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "tests/legal/LegalSite.h"
#include "tests/platform/UiDriver.h"
#include "tests/support/Mnemonics.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using holdmarktest::MeanwhilePrompt;
using legaltest::LegalSite;

namespace {

QDateTime at(int h, int m) { return QDateTime(QDate(2024, 6, 15), QTime(h, m)); }

} // namespace

// The legal site with incident JIN1 of booking B24-0001 (ADAMS, JOHN, P1)
// in work in the incident module for POFFICER (E100) at incident level "FA".
class IncidentPages : public LegalSite {
protected:
    void SetUp() override
    {
        LegalSite::SetUp();
        incident(QStringLiteral("JIN1"));
        exec(QStringLiteral("UPDATE HMINCIDE SET INMATELNAME = 'ADAMS', INMATEFNAME = 'JOHN', INMATEMNAME = 'Q', PRIMARYTYPE = 'I'"));
        TdtmHMIncident &inc = *dtmHMIncident();
        inc.xsUserName = QStringLiteral("POFFICER");
        inc.xsINSIDAccessLevel = QStringLiteral("FA");
        inc.xsDelPrimaryInmAccess = QStringLiteral("XX");
    }
    void TearDown() override
    {
        IncidentWindows() = TIncidentWindows();
        LegalSite::TearDown();
    }

    static TdtmHMIncident &inc() { return *dtmHMIncident(); }
    // JIN1 opened in the module with its lists.
    void open()
    {
        inc().OpenIncident(QStringLiteral("JIN1"));
        for (plat::Dataset *d : {static_cast<plat::Dataset *>(inc().qryIncPer), static_cast<plat::Dataset *>(inc().qryIncChrg),
                                 static_cast<plat::Dataset *>(inc().qryIncNar)})
            if (!d->isActive()) d->open();
    }
    // A person of JIN1: links to the booking and inmate as the report makes them.
    void person(const QString &key, const QString &type, const QString &id, const QString &last, const QString &linkToEvent = {},
                const QString &eventKey = {})
    {
        const auto orNull = [](const QString &v) { return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v); };
        exec(QStringLiteral("INSERT INTO HMINCPER (UNIQUEKEY, INCIDENTNO, PERSONTYPE, PERVORNID, LNAME, FNAME, LINKTOHM, LINKINMNI, "
                            "LINKTOEVN, EVNT_UNIQUEKEY) VALUES (:K, 'JIN1', :T, :P, :L, 'X', 'B24-0001', 'P1', :LE, :E)"),
             {{QStringLiteral("K"), key},
              {QStringLiteral("T"), type},
              {QStringLiteral("P"), id},
              {QStringLiteral("L"), last},
              {QStringLiteral("LE"), orNull(linkToEvent)},
              {QStringLiteral("E"), orNull(eventKey)}});
    }
    int logRows(const QString &note, int event, const QString &table)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N AND EVENT = :E AND EVENT_TABLE = :T AND KEY1 = 'JIN1'"),
                     {{QStringLiteral("N"), note}, {QStringLiteral("E"), event}, {QStringLiteral("T"), table}});
    }
    QString incidentValue(const char *column)
    {
        return text(QStringLiteral("SELECT %1 FROM HMINCIDE WHERE INCIDENTNO = 'JIN1'").arg(QLatin1String(column)));
    }
    // JIN1 shown from outside to POFFICER at that incident level, `act` run in the window.
    void inWindow(const QString &level, const std::function<void(TfrmHMIncident &)> &act, const QString &user = QStringLiteral("POFFICER"))
    {
        InstallIncidentWindows();
        uitest::onModal([act](QWidget *dialog) {
            auto *window = qobject_cast<TfrmHMIncident *>(dialog);
            ASSERT_NE(window, nullptr) << "the incident report window is not shown";
            window->Actions()->update();
            act(*window);
        });
        inc().ViewIncidentFromOutside(user, QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("MAIN"),
                                      level, QString(), QStringLiteral("JIN1"));
    }
};

// ---------------------------------------------------------------- persons

// Who may delete whom: another person needs the incident level "FA", the
// primary person DEL_PRIMARY_INM "FA" and never when he came from an event
// (not even with the right); a declined question deletes nothing; an empty
// list has nothing to delete.
TEST_F(IncidentPages, PersonDeletionIsRefusedWhereItMustBe)
{
    person(QStringLiteral("IP-1"), QStringLiteral("I"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("EVN0001"),
           QStringLiteral("EV-1"));
    person(QStringLiteral("IP-2"), QStringLiteral("O"), QStringLiteral("E200"), QStringLiteral("ROSS"));
    using R = TPersonsInvolvedRules;
    struct Case {
        const char *what;
        const char *key, *level, *delPrimary;
        plat::Button answer;
        R::TDeleteResult result;
        QString message;
    };
    const Case cases[] = {
        {"another person, level LA", "IP-2", "LA", "FA", plat::Button::None, R::TDeleteResult::Refused, R::kNoRights},
        {"another person, declined", "IP-2", "FA", "XX", plat::Button::No, R::TDeleteResult::Declined,
         QStringLiteral("Delete person: [ROSS, X]  from Incident#: [JIN1] ?")},
        {"primary person without the right", "IP-1", "FA", "XX", plat::Button::None, R::TDeleteResult::Refused, R::kNoPrimaryRights},
        {"primary person made from an event", "IP-1", "FA", "FA", plat::Button::None, R::TDeleteResult::Silent, R::kLinkedToEvent},
    };
    open();
    for (const Case &c : cases) {
        inc().xsINSIDAccessLevel = QLatin1String(c.level);
        inc().xsDelPrimaryInmAccess = QLatin1String(c.delPrimary);
        ASSERT_TRUE(inc().qryIncPer->locate(QStringLiteral("UNIQUEKEY"), QLatin1String(c.key))) << c.what;
        m_prompt.clear();
        if (c.answer != plat::Button::None) m_prompt.answerButton(c.answer);
        R rules(inc());
        EXPECT_EQ(rules.DeletePersonInvolved(), c.result) << c.what;
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message}) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER")), 2) << c.what;
    }
    EXPECT_EQ(logRows(QStringLiteral("Delete Persons Involved"), etDelete, QStringLiteral("IncPer")), 0);

    exec(QStringLiteral("DELETE FROM HMINCPER"));
    RefreshDataSet(*inc().qryIncPer);
    m_prompt.clear();
    EXPECT_EQ(R(inc()).DeletePersonInvolved(), R::TDeleteResult::Nothing);
    EXPECT_EQ(m_prompt.texts(), QStringList{R::kNoRecords});
}

// Deleting the primary person of an incident not made from an event leaves
// it without inmate: VORNID, BOOKNO, the names and the primary type are
// empty, every person's links too, and the caption loses the inmate.
TEST_F(IncidentPages, DeletingThePrimaryPersonEmptiesTheIncidentsInmate)
{
    person(QStringLiteral("IP-1"), QStringLiteral("I"), QStringLiteral("P1"), QStringLiteral("ADAMS"));
    person(QStringLiteral("IP-2"), QStringLiteral("V"), QStringLiteral("V7"), QStringLiteral("VANCE"));
    inc().xsDelPrimaryInmAccess = QStringLiteral("FA");
    open();
    TIncidentReportRules report(inc());
    EXPECT_NE(report.WindowCaption(), QStringLiteral("Incident Report"));
    ASSERT_TRUE(inc().qryIncPer->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("IP-1")));
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_EQ(TPersonsInvolvedRules(inc()).DeletePersonInvolved(), TPersonsInvolvedRules::TDeleteResult::Deleted);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Delete Primary person: [ADAMS, X]  from Incident#: [JIN1] ?")});

    for (const char *column : {"VORNID", "BOOKNO", "INMATELNAME", "INMATEFNAME", "INMATEMNAME", "PRIMARYTYPE"})
        EXPECT_TRUE(incidentValue(column).isEmpty()) << column;
    EXPECT_EQ(text(QStringLiteral("SELECT UNIQUEKEY || ':' || COALESCE(LINKINMNI, '') || ':' || COALESCE(LINKTOHM, '') FROM HMINCPER")),
              QStringLiteral("IP-2::"));
    EXPECT_EQ(logRows(QStringLiteral("Delete Persons Involved"), etDelete, QStringLiteral("IncPer")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT KEY2 || '/' || KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'Delete Persons Involved'")),
              QStringLiteral("P1/B24-0001"));
    // The module shows what was written.
    EXPECT_EQ(report.WindowCaption(), QStringLiteral("Incident Report"));
    EXPECT_EQ(inc().qryIncPer->recordCount(), 1);
}

// The primary person's deletion, its log row and the emptied inmate are one
// write: a log row that cannot be written leaves everything as it was, and
// the failure is shown.
TEST_F(IncidentPages, AFailedPrimaryDeletionChangesNothing)
{
    person(QStringLiteral("IP-1"), QStringLiteral("I"), QStringLiteral("P1"), QStringLiteral("ADAMS"));
    inc().xsDelPrimaryInmAccess = QStringLiteral("FA");
    open();
    inc().xsUserName.clear();
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_EQ(TPersonsInvolvedRules(inc()).DeletePersonInvolved(), TPersonsInvolvedRules::TDeleteResult::Nothing);
    ASSERT_EQ(m_prompt.texts().size(), 2);
    EXPECT_TRUE(m_prompt.texts().at(1).endsWith(TPersonsInvolvedRules::kFailure)) << m_prompt.texts().at(1).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER")), 1);
    EXPECT_EQ(incidentValue("VORNID"), QStringLiteral("P1"));
    EXPECT_EQ(text(QStringLiteral("SELECT LINKTOHM FROM HMINCPER")), QStringLiteral("B24-0001"));
}

// Deleting another person makes his event row available again
// (INCDNT_GENERATED off, its INCIDENTNO kept); the other event rows stay.
TEST_F(IncidentPages, DeletingAnotherPersonOffersHisEventRowAgain)
{
    exec(QStringLiteral("UPDATE HMEVNPER SET INCDNT_GENERATED = 1, INCIDENTNO = 'JIN1'"));
    person(QStringLiteral("IP-1"), QStringLiteral("I"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("EVN0001"),
           QStringLiteral("EV-1"));
    person(QStringLiteral("IP-2"), QStringLiteral("O"), QStringLiteral("E200"), QStringLiteral("ROSS"), QStringLiteral("EVN0001"),
           QStringLiteral("EV-1"));
    open();
    ASSERT_TRUE(inc().qryIncPer->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("IP-2")));
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_EQ(TPersonsInvolvedRules(inc()).DeletePersonInvolved(), TPersonsInvolvedRules::TDeleteResult::Deleted);
    EXPECT_EQ(text(QStringLiteral("SELECT UNIQUEKEY FROM HMINCPER")), QStringLiteral("IP-1"));
    EXPECT_EQ(text(QStringLiteral("SELECT PERVORNID || ':' || INCDNT_GENERATED || ':' || INCIDENTNO FROM HMEVNPER ORDER BY PERVORNID")),
              QStringLiteral("E200:0:JIN1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE INCDNT_GENERATED = 1")), 2);
    EXPECT_EQ(incidentValue("VORNID"), QStringLiteral("P1"));
    EXPECT_EQ(text(QStringLiteral("SELECT KEY2 || '/' || KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'Delete Persons Involved'")),
              QStringLiteral("E200/B24-0001"));
}

// The grid: inmates red, officers green, visitors navy, statements in
// italics; a juvenile incident reads "[JUVENILE]" (type blank) for a user
// whose VIEWJUV level is "XX", and shows for one who may see juveniles.
// Commands follow the rights and stay off until Edit.
TEST_F(IncidentPages, ThePersonsGridMasksJuvenileIncidents)
{
    using R = TPersonsInvolvedRules;
    EXPECT_EQ(R::ColourOfType(QStringLiteral("I")), R::TTypeColour::Red);
    EXPECT_EQ(R::ColourOfType(QStringLiteral("o ")), R::TTypeColour::Green);
    EXPECT_EQ(R::ColourOfType(QStringLiteral("V")), R::TTypeColour::Navy);
    EXPECT_EQ(R::ColourOfType(QStringLiteral("X")), R::TTypeColour::None);
    EXPECT_FALSE(R::HasStatement(QVariant(QMetaType::fromType<QString>())));
    EXPECT_FALSE(R::HasStatement(QString()));
    EXPECT_TRUE(R::HasStatement(QStringLiteral(" ")));

    person(QStringLiteral("IP-1"), QStringLiteral("I"), QStringLiteral("P1"), QStringLiteral("ADAMS"));
    exec(QStringLiteral("UPDATE HOLDMARK SET JUVENILE = 1 WHERE BOOKNO = 'B24-0001'"));
    const auto shown = [](TfrmHMIncident &w) {
        const plat::TextTable table = w.tsPersonsInvolved->dbgrdPersonsInvolved->shownTable(QStringLiteral("Persons"));
        return table.rows.value(0);
    };
    inWindow(QStringLiteral("FA"), [&shown](TfrmHMIncident &w) {
        const QStringList row = shown(w);
        ASSERT_EQ(row.size(), 7);
        EXPECT_EQ(row.at(2), QStringLiteral("[JUVENILE]"));
        EXPECT_EQ(row.at(5), QString());
        EXPECT_FALSE(w.tsPersonsInvolved->pnlPersonButtons->isEnabled());
        w.actIncidentReportsEdit->trigger();
        w.tsPersonsInvolved->Actions()->update();
        EXPECT_TRUE(w.tsPersonsInvolved->btnAddPerson->isEnabled());
        EXPECT_TRUE(w.tsPersonsInvolved->btnDeletePerson->isEnabled());
    });
    // The sergeant may see juveniles; at level "LA" he cannot unlock the page.
    m_access.grant(QStringLiteral("E300"), QStringLiteral("JAIL"), QStringLiteral("ALL_APPS"), QStringLiteral("VIEWJUV"), QStringLiteral("FA"));
    inWindow(
        QStringLiteral("LA"),
        [&shown](TfrmHMIncident &w) {
            const QStringList row = shown(w);
            ASSERT_EQ(row.size(), 7);
            EXPECT_EQ(row.at(2), QStringLiteral("ADAMS"));
            EXPECT_EQ(row.at(5), QStringLiteral("I"));
            EXPECT_FALSE(w.actIncidentReportsEdit->isEnabled());
            w.tsPersonsInvolved->Actions()->update();
            EXPECT_FALSE(w.tsPersonsInvolved->actAddPersonsInvolved->isEnabled());
            EXPECT_TRUE(w.tsPersonsInvolved->actPersonsInvolvedStatement->isEnabled());
            EXPECT_FALSE(w.tsPersonsInvolved->btnStatement->isEnabled());
        },
        QStringLiteral("SERGEANT"));
}

// ---------------------------------------------------------------- charges

// A charge type chosen while the row is edited overwrites what was typed
// (cut to the charge's columns); OK stores the charge and places the list on
// the first charge of its type. A cancelled add, and an OK without a type,
// leave no charge behind, not even when the window closes; each add is logged.
TEST_F(IncidentPages, ChargesTakeTheirTypesWordingAndCancelledAddsLeaveNothing)
{
    const QString longWording = QStringLiteral("FIGHTING WITH ANOTHER INMATE IN THE DAY ROOM OF THE EAST WING, DURING COUNT");
    exec(QStringLiteral("INSERT INTO CFGINCHG (CHARGECODE, CHARGEDESC, PENALTY, UNIQUEKEY) VALUES ('F1', :D, '10 DAYS', 'CG-1'), "
                        "('C2', 'CONTRABAND', '5 DAYS', 'CG-2')"),
         {{QStringLiteral("D"), longWording}});
    exec(QStringLiteral("INSERT INTO HMINCCHG (INCIDENTNO, TYPEOFCHARGE, SHORTDESCRIPTION, UNIQUEKEY) VALUES ('JIN1', 'F1', 'OLD', 'IC-0')"));
    open();
    TInstChargeRules rules(inc());
    plat::Dataset &charges = *inc().qryIncChrg;

    rules.BeginAdd();
    charges.fieldByName(QStringLiteral("SHORTDESCRIPTION")).setValue(QStringLiteral("typed"));
    charges.fieldByName(QStringLiteral("PENALTY")).setValue(QStringLiteral("typed"));
    charges.fieldByName(QStringLiteral("TYPEOFCHARGE")).setValue(QStringLiteral("F1"));
    rules.ChargeTypeChosen(QStringLiteral("F1"));
    EXPECT_EQ(charges.fieldByName(QStringLiteral("SHORTDESCRIPTION")).asString(), longWording.left(60));
    EXPECT_EQ(charges.fieldByName(QStringLiteral("PENALTY")).asString(), QStringLiteral("10 DAYS"));
    rules.EndAdd(true);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCCHG WHERE TYPEOFCHARGE = 'F1'")), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT PENALTY FROM HMINCCHG WHERE SHORTDESCRIPTION <> 'OLD'")), QStringLiteral("10 DAYS"));
    EXPECT_EQ(charges.fieldByName(QStringLiteral("TYPEOFCHARGE")).asString().trimmed(), QStringLiteral("F1"));
    EXPECT_EQ(charges.recNo(), 1);

    rules.BeginAdd();
    charges.fieldByName(QStringLiteral("TYPEOFCHARGE")).setValue(QStringLiteral("C2"));
    rules.EndAdd(false);
    rules.BeginAdd();
    rules.EndAdd(true);
    TIncidentReportRules(inc()).PostPending(false);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCCHG")), 2);
    EXPECT_EQ(logRows(QStringLiteral("Add Inst. Charge"), etAdd, QStringLiteral("IncChrg")), 3);
    // Outside edit the type changes nothing.
    rules.ChargeTypeChosen(QStringLiteral("C2"));
    EXPECT_FALSE(charges.isEditing());
}

// View and delete are logged before the officer decides; an empty list is
// told; a declined deletion keeps the charge, Yes deletes it.
TEST_F(IncidentPages, ChargeViewAndDeleteAreLoggedBeforeTheOfficerDecides)
{
    open();
    TInstChargeRules rules(inc());
    EXPECT_FALSE(rules.BeginEdit());
    EXPECT_FALSE(rules.DeleteCharge());
    EXPECT_EQ(m_prompt.texts(), (QStringList{TInstChargeRules::kNoneToView, TInstChargeRules::kNoneToDelete}));

    exec(QStringLiteral("INSERT INTO HMINCCHG (INCIDENTNO, TYPEOFCHARGE, SHORTDESCRIPTION, UNIQUEKEY) VALUES ('JIN1', 'C2', 'CONTRABAND', 'IC-1')"));
    RefreshDataSet(*inc().qryIncChrg);
    EXPECT_TRUE(rules.BeginEdit());
    inc().qryIncChrg->edit();
    inc().qryIncChrg->fieldByName(QStringLiteral("SHORTDESCRIPTION")).setValue(QStringLiteral("changed"));
    rules.EndEdit(false);
    EXPECT_EQ(text(QStringLiteral("SELECT SHORTDESCRIPTION FROM HMINCCHG")), QStringLiteral("CONTRABAND"));

    m_prompt.clear();
    m_prompt.answerButton(plat::Button::No).answerButton(plat::Button::Yes);
    EXPECT_FALSE(rules.DeleteCharge());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("You are about to DELETE the charge: CONTRABAND.  Are you sure?")});
    EXPECT_TRUE(rules.DeleteCharge());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCCHG")), 0);
    EXPECT_EQ(logRows(QStringLiteral("View Inst. Charge"), etView, QStringLiteral("IncChrg")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Delete Inst. Charge"), etDelete, QStringLiteral("IncChrg")), 2);
}

// The charges page: off until Edit; Add opens "ADD A NEW CHARGE", where the
// type list fills the charge's text and penalty; closing the dialog by its
// frame stores nothing.
TEST_F(IncidentPages, TheChargeDialogFillsTheChargeFromItsType)
{
    exec(QStringLiteral("INSERT INTO CFGINCHG (CHARGECODE, CHARGEDESC, PENALTY, UNIQUEKEY) VALUES ('C2', 'CONTRABAND', '5 DAYS', 'CG-2')"));
    inWindow(QStringLiteral("FA"), [this](TfrmHMIncident &w) {
        TfraIncCharges &page = *w.tsInstCharges;
        EXPECT_FALSE(page.pbAddInstCharge->isEnabled());
        w.actIncidentReportsEdit->trigger();
        ASSERT_TRUE(page.pbAddInstCharge->isEnabled());
        QStringList captions;
        uitest::onModal([&captions](QWidget *dialog) {
            auto *d = qobject_cast<TfrmInstCharges *>(dialog);
            ASSERT_NE(d, nullptr);
            captions << d->windowTitle();
            d->edtDescription->setText(QStringLiteral("typed"));
            const int at = d->wwDBLookupCombo1->findText(QStringLiteral("C2"));
            ASSERT_GE(at, 0);
            d->wwDBLookupCombo1->setCurrentIndex(at);
            emit d->wwDBLookupCombo1->activated(at);
            EXPECT_EQ(d->edtDescription->text(), QStringLiteral("CONTRABAND"));
            EXPECT_EQ(d->edtPenalty->text(), QStringLiteral("5 DAYS"));
            d->btnOk->click();
        });
        page.pbAddInstCharge->click();
        uitest::onModal([&captions](QWidget *dialog) {
            captions << dialog->windowTitle();
            dialog->close();
        });
        page.pbAddInstCharge->click();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("ADD A NEW CHARGE"), QStringLiteral("ADD A NEW CHARGE")}));
        EXPECT_TRUE(page.pbAddInstCharge->isEnabled());
        w.actSaveAndExit->trigger();
    });
    EXPECT_EQ(text(QStringLiteral("SELECT TYPEOFCHARGE || '/' || SHORTDESCRIPTION || '/' || PENALTY FROM HMINCCHG")),
              QStringLiteral("C2/CONTRABAND/5 DAYS"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCCHG")), 1);
}

// ---------------------------------------------------------------- narratives

// The narrative rules with the report's rights of the module's user.
class Narratives : public IncidentPages {
protected:
    void SetUp() override
    {
        IncidentPages::SetUp();
        open();
        m_report = std::make_unique<TIncidentReportRules>(inc());
        m_report->LoadRights();
        m_narratives = std::make_unique<TIncidentNarratives>(inc(), *m_report);
    }
    void TearDown() override
    {
        m_narratives.reset();
        m_report.reset();
        IncidentPages::TearDown();
    }
    void narrative(const QString &key, const QString &author, bool finished, const QString &type = QStringLiteral("I"))
    {
        exec(QStringLiteral("INSERT INTO HMINC_NAR (uniquekey, incidentno, type, reptaker, officername, finished, narrative) "
                            "VALUES (:K, 'JIN1', :T, :A, 'RITA ROSS', :F, 'As written.')"),
             {{QStringLiteral("K"), key}, {QStringLiteral("T"), type}, {QStringLiteral("A"), author}, {QStringLiteral("F"), finished ? 1 : 0}});
        RefreshDataSet(*inc().qryIncNar);
    }
    QString stored(const char *column, const QString &key)
    {
        return text(QStringLiteral("SELECT %1 FROM HMINC_NAR WHERE uniquekey = :K").arg(QLatin1String(column)), {{QStringLiteral("K"), key}});
    }
    std::unique_ptr<TIncidentReportRules> m_report;
    std::unique_ptr<TIncidentNarratives> m_narratives;
};

// The first narrative of an incident is typed I, every later one S; a new
// one belongs to the user, unfinished, added and edited now.
TEST_F(Narratives, TheFirstNarrativeIsInitialAndLaterOnesSupplements)
{
    m_narratives->AddNarrative();
    plat::Dataset &row = *inc().qryIncNar;
    EXPECT_EQ(row.fieldByName(QStringLiteral("type")).asString(), QStringLiteral("I"));
    EXPECT_EQ(row.fieldByName(QStringLiteral("reptaker")).asString(), QStringLiteral("POFFICER"));
    EXPECT_EQ(row.fieldByName(QStringLiteral("reptakerperno")).asString(), QStringLiteral("E100"));
    m_narratives->SaveDone();
    m_narratives->AddNarrative();
    EXPECT_EQ(row.fieldByName(QStringLiteral("type")).asString(), QStringLiteral("S"));
    m_narratives->SaveDone();
    EXPECT_EQ(text(QStringLiteral("SELECT type FROM HMINC_NAR ORDER BY type")), QStringLiteral("I"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINC_NAR WHERE finished = 0")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(adddate) FROM HMINC_NAR")).toDateTime().date(), QDate(2024, 6, 15));
    EXPECT_EQ(TIncidentNarratives::TypeName(QStringLiteral("n")), QStringLiteral("INVESTIGATIVE"));
    EXPECT_EQ(TIncidentNarratives::TypeName(QStringLiteral("P")), QStringLiteral("PROBABLE CAUSE"));
}

// Who may edit a narrative: its author or a user with APPROVEREPORT "FA";
// a finished one is made unfinished and an approved incident unapproved,
// each asked; refusing either leaves the narrative and the approval as they
// were.
TEST_F(Narratives, EditingIsCheckedAskedAndUnapprovesTheIncident)
{
    const QString finishedQuestion = QStringLiteral("This narrative is marked Finished.\r\nMark Unfinished?");
    struct Case {
        const char *what;
        const char *author, *approveLevel;
        bool finished, approved;
        QList<plat::Button> answers;
        bool allowed;
        QStringList messages;
        bool finishedAfter, approvedAfter;
    };
    const Case cases[] = {
        {"another user without APPROVEREPORT", "OTHER", "XX", false, false, {}, false, {TIncidentNarratives::kNotAuthorToEdit}, false, false},
        {"the author without APPROVEREPORT", "POFFICER", "XX", false, false, {}, true, {}, false, false},
        {"a supervisor, finished, made unfinished", "OTHER", "FA", true, false, {plat::Button::Yes}, true, {finishedQuestion}, false, false},
        {"the author keeps it finished", "POFFICER", "XX", true, false, {plat::Button::No}, false, {finishedQuestion}, true, false},
        {"an approved incident kept approved", "POFFICER", "XX", true, true, {plat::Button::No}, false,
         {TIncidentNarratives::kApprovedQuestion}, true, true},
        {"an approved incident unapproved", "POFFICER", "XX", true, true, {plat::Button::Yes, plat::Button::Yes}, true,
         {TIncidentNarratives::kApprovedQuestion, finishedQuestion}, false, false},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM HMINC_NAR"));
        exec(QStringLiteral("UPDATE HMINCIDE SET COMPLETED = :C"), {{QStringLiteral("C"), c.approved ? 1 : 0}});
        RefreshDataSet(*inc().tblIncide);
        narrative(QStringLiteral("NA-1"), QLatin1String(c.author), c.finished);
        m_report->xsApproveReport = QLatin1String(c.approveLevel);
        m_prompt.clear();
        for (plat::Button b : c.answers) m_prompt.answerButton(b);
        EXPECT_EQ(m_narratives->CanEditNarrative(), c.allowed) << c.what;
        EXPECT_EQ(m_prompt.texts(), c.messages) << c.what;
        EXPECT_EQ(stored("finished", QStringLiteral("NA-1")), c.finishedAfter ? QStringLiteral("1") : QStringLiteral("0")) << c.what;
        EXPECT_EQ(incidentValue("COMPLETED"), c.approvedAfter ? QStringLiteral("1") : QStringLiteral("0")) << c.what;
    }
    EXPECT_EQ(logRows(QStringLiteral("Unapprove Incident Report"), etUnapprove, QStringLiteral("HMINCIDE")), 1);
}

// This workstation read the incident before another approved it: editing or
// unfinishing a finished narrative still asks to unapprove it (the approval
// is read as stored), and a No changes nothing. An approval that comes while
// the officer answers is found inside the write, and everything is asked
// afresh: the incident never stays approved with an unfinished narrative.
TEST_F(Narratives, AnApprovalFromAnotherWorkstationIsAskedAbout)
{
    const QString finishedQuestion = QStringLiteral("This narrative is marked Finished.\r\nMark Unfinished?");
    const auto approveElsewhere = [this] {
        plat::Connection other;
        other.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
        other.setPrivateSession(true);
        other.exec(QStringLiteral("UPDATE HMINCIDE SET COMPLETED = 1"));
    };
    narrative(QStringLiteral("NA-1"), QStringLiteral("POFFICER"), true);
    m_report->xsApproveReport = QStringLiteral("XX");
    approveElsewhere();
    EXPECT_FALSE(m_report->Approved()) << "the row as this workstation read it";
    m_prompt.answerButton(plat::Button::No);
    EXPECT_FALSE(m_narratives->CanEditNarrative());
    EXPECT_EQ(m_prompt.texts(), QStringList{TIncidentNarratives::kApprovedQuestion});
    EXPECT_EQ(stored("finished", QStringLiteral("NA-1")), QStringLiteral("1"));
    EXPECT_EQ(incidentValue("COMPLETED"), QStringLiteral("1"));

    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::Yes);
    m_narratives->MarkFinished();
    EXPECT_EQ(m_prompt.texts(), (QStringList{TIncidentNarratives::kApprovedQuestion,
                                             QStringLiteral("This narrative is marked Finished.\r\nMark this narrative Unfinished?")}));
    EXPECT_EQ(stored("finished", QStringLiteral("NA-1")), QStringLiteral("0"));
    EXPECT_EQ(incidentValue("COMPLETED"), QStringLiteral("0"));

    // Approved while the officer reads the question about the finished narrative.
    exec(QStringLiteral("UPDATE HMINC_NAR SET finished = 1"));
    RefreshDataSet(*inc().qryIncNar);
    MeanwhilePrompt prompt;
    plat::PromptScope scope(prompt);
    prompt.meanwhile = approveElsewhere;
    prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::Yes).answerButton(plat::Button::Yes);
    EXPECT_TRUE(m_narratives->CanEditNarrative());
    EXPECT_EQ(prompt.texts(), (QStringList{finishedQuestion, TIncidentNarratives::kApprovedQuestion, finishedQuestion}));
    EXPECT_EQ(stored("finished", QStringLiteral("NA-1")), QStringLiteral("0"));
    EXPECT_EQ(incidentValue("COMPLETED"), QStringLiteral("0"));
}

// Save So Far stamps the edit date and time; Save / Done keeps the stamp of
// the last Save So Far; closing after typing (the editor's stamp and post)
// sets them to now. Undo drops what was typed.
TEST_F(Narratives, SaveDoneKeepsTheLastStampWhileClosingSetsNow)
{
    narrative(QStringLiteral("NA-1"), QStringLiteral("POFFICER"), false);
    plat::Dataset &row = *inc().qryIncNar;
    const auto editedAt = [this] {
        return QDateTime(scalar(QStringLiteral("SELECT editdate FROM HMINC_NAR")).toDateTime().date(),
                         scalar(QStringLiteral("SELECT edittime FROM HMINC_NAR")).toDateTime().time());
    };
    const auto type = [&row](const QString &text) {
        if (!row.isEditing()) row.edit();
        row.fieldByName(QStringLiteral("narrative")).setValue(text);
    };
    type(QStringLiteral("First part."));
    m_narratives->SaveSoFar();
    EXPECT_EQ(editedAt(), at(10, 0));
    m_clock.set(at(10, 30));
    type(QStringLiteral("First part. Second part."));
    m_narratives->SaveDone();
    EXPECT_EQ(stored("narrative", QStringLiteral("NA-1")), QStringLiteral("First part. Second part."));
    EXPECT_EQ(editedAt(), at(10, 0));
    m_clock.set(at(11, 15));
    type(QStringLiteral("Changed my mind."));
    EXPECT_TRUE(m_narratives->UndoEnabled());
    m_narratives->Undo();
    EXPECT_EQ(row.fieldByName(QStringLiteral("narrative")).asString(), QStringLiteral("First part. Second part."));
    type(QStringLiteral("Third part."));
    m_narratives->StampAndPostNarrative();
    EXPECT_EQ(editedAt(), at(11, 15));
    EXPECT_EQ(logRows(QStringLiteral("Save So Far Narrative"), etUpdate, QStringLiteral("HMINC_NAR")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Save/Done Narrative"), etUpdate, QStringLiteral("HMINC_NAR")), 1);
}

// Anyone may mark a narrative finished; only its author or a supervisor may
// make it unfinished again; each change is asked and logged.
TEST_F(Narratives, MarkingFinishedIsAskedAndLogged)
{
    narrative(QStringLiteral("NA-1"), QStringLiteral("OTHER"), false);
    m_report->xsApproveReport = QStringLiteral("XX");
    m_prompt.answerButton(plat::Button::Yes);
    m_narratives->MarkFinished();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This narrative is marked Unfinished.\r\nMark this narrative Finished?")});
    EXPECT_EQ(stored("finished", QStringLiteral("NA-1")), QStringLiteral("1"));
    EXPECT_TRUE(m_narratives->Finished());
    m_prompt.clear();
    m_narratives->MarkFinished();
    EXPECT_EQ(m_prompt.texts(), QStringList{TIncidentNarratives::kNotAuthorToEdit});
    m_report->xsApproveReport = QStringLiteral("FA");
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    m_narratives->MarkFinished();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This narrative is marked Finished.\r\nMark this narrative Unfinished?")});
    EXPECT_EQ(stored("finished", QStringLiteral("NA-1")), QStringLiteral("0"));
    EXPECT_EQ(logRows(QStringLiteral("Mark Narrative Finished"), etFinish, QStringLiteral("HMINC_NAR")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Mark Narrative Unfinished"), etUnfinish, QStringLiteral("HMINC_NAR")), 1);
}

// Deleting: only the author or a supervisor; an approved incident is
// unapproved first (asked); two questions; a deletion that fails is shown
// and the narrative stays listed.
TEST_F(Narratives, DeletionIsCheckedAskedTwiceAndAFailureIsShown)
{
    m_report->xsApproveReport = QStringLiteral("XX");
    EXPECT_FALSE(m_narratives->DeleteNarrative());
    EXPECT_EQ(m_prompt.texts(), QStringList{TIncidentNarratives::kNoneToDelete});
    narrative(QStringLiteral("NA-1"), QStringLiteral("OTHER"), true);
    m_prompt.clear();
    EXPECT_FALSE(m_narratives->DeleteNarrative());
    EXPECT_EQ(m_prompt.texts(), QStringList{TIncidentNarratives::kNotAuthorToDelete});

    exec(QStringLiteral("UPDATE HMINCIDE SET COMPLETED = 1"));
    RefreshDataSet(*inc().tblIncide);
    m_report->xsApproveReport = QStringLiteral("FA");
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::No);
    EXPECT_FALSE(m_narratives->DeleteNarrative());
    EXPECT_EQ(incidentValue("COMPLETED"), QStringLiteral("1"));
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::Yes).answerButton(plat::Button::No);
    EXPECT_FALSE(m_narratives->DeleteNarrative());
    EXPECT_EQ(m_prompt.texts(), (QStringList{TIncidentNarratives::kApprovedQuestion, TIncidentNarratives::kDeleteQuestion,
                                             TIncidentNarratives::kSure}));
    // The unapproval goes with the deletion: a declined deletion keeps both.
    EXPECT_EQ(incidentValue("COMPLETED"), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINC_NAR")), 1);

    // The list cannot delete (another workstation's lock, a lost connection):
    // the officer is told, and the incident stays approved.
    inc().qryIncNar->setReadOnly(true);
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::Yes).answerButton(plat::Button::Yes);
    EXPECT_FALSE(m_narratives->DeleteNarrative());
    ASSERT_EQ(m_prompt.calls().size(), 4);
    EXPECT_EQ(m_prompt.calls().at(3).messageKind, plat::MessageKind::Error);
    EXPECT_TRUE(m_prompt.texts().at(3).endsWith(QStringLiteral(" / procedure: TfrmHMIncident.btnDelNarClick")));
    inc().qryIncNar->setReadOnly(false);
    EXPECT_EQ(inc().qryIncNar->recordCount(), 1);
    EXPECT_EQ(incidentValue("COMPLETED"), QStringLiteral("1"));

    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::Yes).answerButton(plat::Button::Yes);
    EXPECT_TRUE(m_narratives->DeleteNarrative());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINC_NAR")), 0);
    EXPECT_EQ(incidentValue("COMPLETED"), QStringLiteral("0"));
}

TEST(NarrativeClosing, TypeAndOfficerAreRequired)
{
    EXPECT_EQ(TIncidentNarratives::CloseProblem(QString(), QString()), TIncidentNarratives::kNoType);
    EXPECT_EQ(TIncidentNarratives::CloseProblem(QStringLiteral(" "), QStringLiteral("RITA ROSS")), TIncidentNarratives::kNoType);
    EXPECT_EQ(TIncidentNarratives::CloseProblem(QStringLiteral("INITIAL"), QString()), TIncidentNarratives::kNoOfficer);
    EXPECT_EQ(TIncidentNarratives::CloseProblem(QStringLiteral("INITIAL"), QStringLiteral("RITA ROSS")), QString());
}

// The Narrative page and the editor as the officer uses them: Add opens the
// editor on a new INITIAL narrative in edit mode; closing without an officer
// is refused with the message; with one the narrative is stored. A user at
// level "LA" can read a narrative but not edit it or change its state.
TEST_F(IncidentPages, TheNarrativeEditorAddsAndGuardsANarrative)
{
    inWindow(QStringLiteral("FA"), [this](TfrmHMIncident &w) {
        TfraIncNarratives &page = *w.tsNarrative;
        EXPECT_FALSE(page.btnAddNar->isEnabled());
        w.actIncidentReportsEdit->trigger();
        w.pgctrlIncidentInfo->setCurrentWidget(&page);
        ASSERT_TRUE(page.btnAddNar->isEnabled());
        bool stayed = false;
        uitest::onModal([this, &stayed](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmHMIncNarrative *>(dialog);
            ASSERT_NE(editor, nullptr) << "the narrative editor is not shown";
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("Incident Narrative"));
            EXPECT_TRUE(editor->InEditMode());
            EXPECT_EQ(editor->cboType->currentText(), QStringLiteral("INITIAL"));
            EXPECT_EQ(editor->lblFinished->text(), QStringLiteral("UNFINISHED"));
            editor->dmmHM_NAR->setPlainText(QStringLiteral("The inmate refused to return to his cell."));
            // Without its officer the narrative cannot be stored: Close offers
            // to drop it, naming the officer; No keeps it.
            m_prompt.clear();
            m_prompt.answerButton(plat::Button::No);
            editor->btnClose->click();
            stayed = editor->isVisible();
            EXPECT_EQ(m_prompt.texts(), QStringList{LeaveDiscardQuestion({TIncidentNarratives::kNoOfficer})});
            const int at = editor->dlstOfficer->findText(QStringLiteral("RITA ROSS"));
            ASSERT_GE(at, 0);
            editor->dlstOfficer->setCurrentIndex(at);
            emit editor->dlstOfficer->activated(at);
            m_prompt.answerButton(plat::Button::Yes);
            editor->btnClose->click();
            EXPECT_FALSE(editor->isVisible());
        });
        page.btnAddNar->click();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(inc().qryIncNar->recordCount(), 1);
    });
    EXPECT_EQ(text(QStringLiteral("SELECT type || '/' || officername || '/' || officerperno || '/' || narrative FROM HMINC_NAR")),
              QStringLiteral("I/RITA ROSS/E200/The inmate refused to return to his cell."));

    inWindow(QStringLiteral("LA"), [](TfrmHMIncident &w) {
        uitest::onModal([](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmHMIncNarrative *>(dialog);
            ASSERT_NE(editor, nullptr);
            EXPECT_FALSE(editor->btnEdit->isEnabled());
            EXPECT_FALSE(editor->miMarkFinished1->isEnabled());
            EXPECT_TRUE(editor->dmmHM_NAR->isReadOnly());
            EXPECT_EQ(editor->dmmHM_NAR->toPlainText(), QStringLiteral("The inmate refused to return to his cell."));
            editor->btnClose->click();
        });
        emit w.tsNarrative->dgrNarrative->rowActivated();
    });
    EXPECT_EQ(logRows(QStringLiteral("Edit/View Narrative"), etView, QStringLiteral("HMINC_NAR")), 1);
}

// Marking a narrative finished shows at once: the editor's label turns to
// FINISHED, and the page's "Not Finished" key goes with the last unfinished
// narrative, as does its colour in the list.
TEST_F(IncidentPages, MarkingTheNarrativeFinishedTakesTheNotFinishedKeyAway)
{
    inWindow(QStringLiteral("FA"), [this](TfrmHMIncident &w) {
        TfraIncNarratives &page = *w.tsNarrative;
        w.actIncidentReportsEdit->trigger();
        w.pgctrlIncidentInfo->setCurrentWidget(&page);
        EXPECT_FALSE(page.pnlLegend->isVisibleTo(&page)) << "no narrative yet";
        QString before, after;
        bool keyWhileUnfinished = false;
        uitest::onModal([&](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmHMIncNarrative *>(dialog);
            ASSERT_NE(editor, nullptr);
            editor->dmmHM_NAR->setPlainText(QStringLiteral("Both inmates were separated."));
            const int at = editor->dlstOfficer->findText(QStringLiteral("RITA ROSS"));
            ASSERT_GE(at, 0);
            editor->dlstOfficer->setCurrentIndex(at);
            emit editor->dlstOfficer->activated(at);
            editor->actSaveSoFar->trigger();
            keyWhileUnfinished = page.pnlLegend->isVisibleTo(&page);
            before = editor->lblFinished->text();
            m_prompt.answerButton(plat::Button::Yes);
            editor->miMarkFinished1->trigger();
            after = editor->lblFinished->text();
            editor->btnClose->click();
        });
        page.btnAddNar->click();
        EXPECT_TRUE(keyWhileUnfinished);
        EXPECT_EQ(before, QStringLiteral("UNFINISHED"));
        EXPECT_EQ(after, QStringLiteral("FINISHED"));
        EXPECT_FALSE(page.pnlLegend->isVisibleTo(&page));
        ASSERT_EQ(inc().qryIncNar->recordCount(), 1);
        EXPECT_FALSE(page.dgrNarrative->model()->index(0, 0).data(Qt::ForegroundRole).isValid()) << "drawn as finished";
    });
    EXPECT_EQ(text(QStringLiteral("SELECT finished FROM HMINC_NAR")), QStringLiteral("1"));
}

// The editor as the supervisor meets a finished narrative of another
// officer, viewed (not edited): Alt+F is "Mark Finished/Unfinished" alone
// (the File and Edit menus open by letters of their own), and the key
// marks the narrative unfinished, as the menu item does, and back.
TEST_F(IncidentPages, AltFMarksTheNarrativeTheSupervisorViews)
{
    grant("JAILINSID", "APPROVEREPORT");
    exec(QStringLiteral("INSERT INTO HMINC_NAR (uniquekey, incidentno, type, finished, reptaker, officername, narrative) "
                        "VALUES ('NA-1', 'JIN1', 'I', 1, 'ROSS', 'RITA ROSS', 'Both inmates were separated.')"));
    QString afterKey, afterItem;
    inWindow(QStringLiteral("FA"), [&](TfrmHMIncident &w) {
        TfraIncNarratives &page = *w.tsNarrative;
        w.pgctrlIncidentInfo->setCurrentWidget(&page);
        uitest::onModal([&](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmHMIncNarrative *>(dialog);
            ASSERT_NE(editor, nullptr) << "the narrative editor is not shown";
            EXPECT_FALSE(editor->InEditMode());
            EXPECT_EQ(testsupport::mnemonicClashes(editor), QStringList());
            ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->isActiveWindow(); }, 60000)) << "the editor never had the keys";
            m_prompt.answerButton(plat::Button::Yes);
            QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
            afterKey = editor->lblFinished->text();
            m_prompt.answerButton(plat::Button::Yes);
            editor->miMarkFinished1->trigger();
            afterItem = editor->lblFinished->text();
            editor->btnClose->click();
        });
        page.btnViewNar->click();
    });
    EXPECT_EQ(afterKey, QStringLiteral("UNFINISHED"));
    EXPECT_EQ(afterItem, QStringLiteral("FINISHED"));
    EXPECT_EQ(m_prompt.pendingAnswers(), 0);
    EXPECT_EQ(logRows(QStringLiteral("Mark Narrative Unfinished"), etUnfinish, QStringLiteral("HMINC_NAR")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Mark Narrative Finished"), etFinish, QStringLiteral("HMINC_NAR")), 1);
}

// Every command of the editor that is off says what would enable it: at
// level "LA" editing and marking (the right), outside edit mode saving,
// undoing and spell checking.
TEST_F(IncidentPages, TheNarrativeEditorSaysWhyACommandIsOff)
{
    exec(QStringLiteral("INSERT INTO HMINC_NAR (uniquekey, incidentno, type, finished, reptaker, officername, narrative) "
                        "VALUES ('NA-1', 'JIN1', 'I', 0, 'POFFICER', 'RITA ROSS', 'Text.')"));
    for (const char *level : {"LA", "FA"}) {
        SCOPED_TRACE(level);
        QStringList silent;
        QString markWhy;
        inWindow(QLatin1String(level), [&](TfrmHMIncident &w) {
            uitest::onModal([&](QWidget *dialog) {
                auto *editor = qobject_cast<TfrmHMIncNarrative *>(dialog);
                ASSERT_NE(editor, nullptr);
                silent = uitest::silentDisabledCommands(*editor);
                markWhy = editor->miMarkFinished1->statusTip();
                EXPECT_FALSE(editor->btnSaveDone->toolTip().isEmpty());
                editor->btnClose->click();
            });
            w.tsNarrative->btnViewNar->click();
        });
        EXPECT_EQ(silent, QStringList());
        EXPECT_EQ(markWhy.isEmpty(), QLatin1String(level) == u"FA") << markWhy.toStdString();
    }
}
