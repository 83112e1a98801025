#include "foundation/QvDataSetLib.h"
#include "legal/incidents/IncidentPersons.h"
#include "legal/incidents/dmHMIncident.h"
#include "legal/incidents/fmPersonsSelec.h"
#include "tests/legal/LegalSite.h"

using legaltest::LegalSite;
using plat::Button;

namespace {
const QString kNumber = QStringLiteral("HCS24JIN000001");
} // namespace

class Incidents : public LegalSite {
protected:
    TdtmHMIncident &incidents() { return *dtmHMIncident(); }
    int persons(const QString &incidentNo) { return count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER WHERE INCIDENTNO = :N"), {{QStringLiteral("N"), incidentNo}}); }
    int incidentRows() { return count(QStringLiteral("SELECT COUNT(*) FROM HMINCIDE")); }
    int takenOver() { return count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1' AND INCIDENTNO IS NOT NULL")); }
};

// An event becomes one incident report: the next JIN number, the facility's
// code and name, the inmate as first person with the data handed over, the
// event's other persons with their own rows' data, and every person row of
// the event marked as taken over. A second add offers that report instead.
TEST_F(Incidents, AnEventBecomesOneIncidentWithItsPersons)
{
    QStringList shown;
    IncidentWindows().ShowIncidentReport = [&] {
        shown << incidents().tblIncide->fieldByName(QStringLiteral("INCIDENTNO")).asString().trimmed();
        return 1;
    };
    m_prompt.answerButton(Button::Yes);
    ASSERT_TRUE(incidents().AddIncidentFromOutside(fromEvent())) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(shown, QStringList{kNumber});
    EXPECT_EQ(incidents().xsIncidentNo, kNumber);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("The export is complete. The new Incident Report will be open for edit now.")));

    const plat::ParamList n{{QStringLiteral("N"), kNumber}};
    const auto incidentText = [&](const char *column) {
        return text(QStringLiteral("SELECT %1 FROM HMINCIDE WHERE INCIDENTNO = :N").arg(QLatin1String(column)), n);
    };
    EXPECT_EQ(incidentText("FACICODE"), QStringLiteral("MAIN"));
    EXPECT_EQ(incidentText("FACILITY"), QStringLiteral("Main Jail"));
    EXPECT_EQ(incidentText("VORNID"), QStringLiteral("P1"));
    EXPECT_EQ(incidentText("PRIMARYTYPE"), QStringLiteral("I"));
    EXPECT_EQ(incidentText("LINK_EVNTNO"), QStringLiteral("EVN0001"));
    EXPECT_EQ(incidentText("EVNT_UNIQUEKEY"), QStringLiteral("EV-1"));
    EXPECT_EQ(incidentText("INMATEALLNAME"), QStringLiteral("ADAMS,JOHN"));
    EXPECT_EQ(incidentText("REPTOFFLNAME") + u'/' + incidentText("REPTOFFFNAME"), QStringLiteral("OFFICER/PAT"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT INCDATE FROM HMINCIDE WHERE INCIDENTNO = :N"), n).toDateTime().date(), QDate(2024, 6, 13));

    EXPECT_EQ(persons(kNumber), 3);
    const auto personText = [&](const QString &id, const char *column) {
        return text(QStringLiteral("SELECT %1 FROM HMINCPER WHERE INCIDENTNO = :N AND PERVORNID = :P").arg(QLatin1String(column)),
                    {{QStringLiteral("N"), kNumber}, {QStringLiteral("P"), id}});
    };
    EXPECT_EQ(personText(QStringLiteral("P1"), "INVOLVED_BOOKNO"), QStringLiteral("B24-0001"));
    EXPECT_EQ(personText(QStringLiteral("P1"), "HAIR"), QStringLiteral("BRO")) << "the inmate's data as handed over";
    EXPECT_EQ(personText(QStringLiteral("P1"), "WEIGHT"), QStringLiteral("180"));
    EXPECT_EQ(personText(QStringLiteral("E200"), "HAIR"), QStringLiteral("200")) << "each other person's data from his own event row";
    EXPECT_EQ(personText(QStringLiteral("V7"), "PERSONTYPE"), QStringLiteral("V"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1' AND INCIDENTNO = :N AND INCDNT_GENERATED = 1"), n), 3);

    // Again from the same event: the report is offered, no second one is made.
    m_prompt.clear();
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(incidents().AddIncidentFromOutside(fromEvent()));
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_EQ(m_prompt.texts()[0], QStringLiteral("This incident is linked to the Global Incident Reports.\r\n\r\nDo you want to view this report for edit?"));
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(incidents().AddIncidentFromOutside(fromEvent()));
    EXPECT_EQ(shown, (QStringList{kNumber, kNumber}));
    EXPECT_EQ(incidentRows(), 1);
    EXPECT_EQ(persons(kNumber), 3);
}

// Declining the event's other persons makes the report with the inmate alone;
// an event without an inmate row still gets its report, its persons offered.
TEST_F(Incidents, TheOtherPersonsAreTakenOverOnlyWhenWanted)
{
    m_prompt.answerButton(Button::No);
    ASSERT_TRUE(incidents().AddIncidentFromOutside(fromEvent()));
    EXPECT_EQ(persons(kNumber), 1);
    EXPECT_EQ(takenOver(), 1) << "only the inmate's event row";

    exec(QStringLiteral("DELETE FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1' AND PERSONTYPE = 'I'"));
    exec(QStringLiteral("DELETE FROM HMINCIDE"));
    exec(QStringLiteral("DELETE FROM HMINCPER"));
    exec(QStringLiteral("UPDATE HMEVNPER SET INCIDENTNO = NULL, INCDNT_GENERATED = 0"));
    m_prompt.answerButton(Button::Yes);
    ASSERT_TRUE(incidents().AddIncidentFromOutside(fromEvent()));
    const QString second = incidents().xsIncidentNo;
    EXPECT_EQ(second, QStringLiteral("HCS24JIN000002"));
    EXPECT_EQ(persons(second), 2) << "the officer and the visitor, no inmate";
}

// A failed write stores nothing of the report, its persons or the event's
// marks, and is shown; so does a failed next number, which makes no row.
TEST_F(Incidents, AFailedNumberOrWriteStoresNothing)
{
    refuse(QStringLiteral("HMINCPER"), QStringLiteral("INSERT"));
    m_prompt.answerButton(Button::Yes);
    EXPECT_FALSE(incidents().AddIncidentFromOutside(fromEvent()));
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / Procedure : TdtmHMIncident.AddIncidentFromOutside")))
        << m_prompt.texts().last().toStdString();
    EXPECT_EQ(incidentRows(), 0);
    EXPECT_EQ(takenOver(), 0);
    allow(QStringLiteral("HMINCPER"), QStringLiteral("INSERT"));

    // The event's rows were let go again: the next try takes them over.
    m_prompt.clear();
    exec(QStringLiteral("DROP TABLE CFG.CfgNextNumber"));
    EXPECT_FALSE(incidents().AddIncidentFromOutside(fromEvent()));
    ASSERT_EQ(m_prompt.texts().size(), 1) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_TRUE(m_prompt.texts()[0].startsWith(QStringLiteral("Could not obtain next number for ")));
    EXPECT_EQ(incidentRows(), 0);
    EXPECT_EQ(takenOver(), 0);
}

// The incident's persons dialog: the primary question and its right, the
// duplicate test by id whatever the type, the visitor's address, the officer,
// and the cancel row.
TEST_F(Incidents, PersonsAreAddedOnceAndThePrimaryOnlyWithTheRight)
{
    const QString number = QStringLiteral("HCS24JIN000009");
    incident(number);
    TdtmHMIncident &m = incidents();
    m.xsUserName = QStringLiteral("POFFICER");
    m.xsFacilityID = QStringLiteral("MAIN");
    m.OpenIncident(number);
    TIncidentPersons dialog(m);
    m.LoadInmateLookup(false);
    ASSERT_TRUE(m.tblHoldmark->locate(QStringLiteral("BOOKNO"), QStringLiteral("B24-0002")));
    const TInvolvedPerson bob = TIncidentPersons::InmateFromList(*m.tblHoldmark);
    EXPECT_EQ(bob.Id, QStringLiteral("P2"));

    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(dialog.AddSelectedPerson(bob).isEmpty());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("No Rights To Add Primary Inmate To Incident Report"));
    EXPECT_EQ(persons(number), 0);

    m.xsUserName = QStringLiteral("SERGEANT");
    m_prompt.answerButton(Button::Yes);
    const QString key = dialog.AddSelectedPerson(bob);
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT PERVORNID FROM HMINCPER WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}), QStringLiteral("P2"));
    const plat::ParamList n{{QStringLiteral("N"), number}};
    EXPECT_EQ(text(QStringLiteral("SELECT VORNID || '/' || BOOKNO || '/' || INMATELNAME FROM HMINCIDE WHERE INCIDENTNO = :N"), n),
              QStringLiteral("P2/B24-0002/BAKER"));
    EXPECT_EQ(text(QStringLiteral("SELECT LINKINMNI || '/' || LINKTOHM FROM HMINCPER WHERE INCIDENTNO = :N"), n), QStringLiteral("P2/B24-0002"));

    // The same id again is refused, inside the write too.
    EXPECT_TRUE(dialog.PersonAlreadyListed(QStringLiteral("P2")));
    m_prompt.answerButton(Button::No);
    EXPECT_TRUE(dialog.AddSelectedPerson(bob).isEmpty());
    EXPECT_EQ(m_prompt.texts().last(), TIncidentPersons::kAlreadyListed);
    EXPECT_EQ(persons(number), 1);

    const TInvolvedPerson vera = TIncidentPersons::VisitorFromIndex(QStringLiteral("V7"));
    EXPECT_EQ(vera.Address, QStringLiteral("12 MAIN ST"));
    EXPECT_EQ(vera.City.trimmed(), QStringLiteral("HARBOR"));
    EXPECT_FALSE(dialog.AddSelectedPerson(vera).isEmpty());

    m.SetTablesActive();
    ASSERT_TRUE(m.tblEmpMast->locate(QStringLiteral("PERNO"), QStringLiteral("E200")));
    const TInvolvedPerson rita = TIncidentPersons::OfficerFromList(*m.tblEmpMast);
    EXPECT_FALSE(dialog.AddSelectedPerson(rita).isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT PERSONTYPE || LNAME FROM HMINCPER WHERE PERVORNID = 'E200'")), QStringLiteral("OROSS"));
    EXPECT_EQ(persons(number), 3);

    dialog.LogCancel();
    EXPECT_EQ(text(QStringLiteral("SELECT NOTE1 || '/' || KEY1 || '/' || EVENT_TABLE FROM JAILTRANSLOG WHERE NOTE2 = 'Cancel Add Persons Involved'")),
              QStringLiteral("Jail Incident Module/") + number + QStringLiteral("/HMINCIDE"));
}

// The inmates' list of the persons dialog holds the current bookings; its
// own buttons add the released inmates (so that one can be added to the
// report) and take them off again, each once the officer agrees.
TEST_F(Incidents, AReleasedInmateIsAddedFromTheListOfActiveAndReleasedInmates)
{
    holdmarktest::HoldmarkSite::Booking gone{QStringLiteral("B23-0077"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"), {}};
    gone.released = QDateTime(QDate(2023, 12, 1), QTime(9, 0));
    store(gone);
    const QString number = QStringLiteral("HCS24JIN000011");
    incident(number);
    TdtmHMIncident &m = incidents();
    m.xsUserName = QStringLiteral("POFFICER");
    m.xsFacilityID = QStringLiteral("MAIN");
    m.OpenIncident(number);
    if (!m.qryIncPer->isActive()) m.qryIncPer->open();

    // The list: its buttons pressed in turn (No, Yes, Yes), its rows after
    // each, then the released booking chosen.
    struct Lookup : plat::LookupDialog {
        QStringList buttons;
        QList<QStringList> shown;
        Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
        {
            const auto bookings = [&rows] {
                QStringList out;
                for (rows.first(); !rows.eof(); rows.next()) out << rows.fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
                return out;
            };
            for (const plat::LookupButton &b : request.buttons) buttons << b.caption + QStringLiteral("/%1").arg(b.width);
            shown << bookings();
            for (int press : {1, 1, 0, 1}) {
                request.buttons.at(press).clicked();
                shown << bookings();
            }
            Result r;
            r.accepted = rows.locate(QStringLiteral("BOOKNO"), QStringLiteral("B23-0077"));
            if (r.accepted) r.selected << rows.bookmark();
            return r;
        }
    } lookup;
    plat::LookupDialogScope scope(lookup);
    m_prompt.answerButton(Button::No).answerButton(Button::Yes).answerButton(Button::Yes).answerButton(Button::Yes);
    // Not the report's primary inmate.
    m_prompt.answerButton(Button::No);
    TfrmPersonsSelection dialog(m);
    dialog.show();
    dialog.btnOkClick();

    EXPECT_EQ(lookup.buttons, (QStringList{QStringLiteral("Show Active Inmates/200"), QStringLiteral("Show Active/Released  Inmates/200")}));
    const QStringList current{QStringLiteral("B24-0001"), QStringLiteral("B24-0002")};
    const QStringList all{QStringLiteral("B24-0001"), QStringLiteral("B24-0002"), QStringLiteral("B23-0077")};
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    ASSERT_EQ(lookup.shown.size(), 5);
    EXPECT_EQ(sorted(lookup.shown[0]), sorted(current));
    EXPECT_EQ(sorted(lookup.shown[1]), sorted(current)) << "No keeps the list";
    EXPECT_EQ(sorted(lookup.shown[2]), sorted(all));
    EXPECT_EQ(sorted(lookup.shown[3]), sorted(current));
    EXPECT_EQ(sorted(lookup.shown[4]), sorted(all));
    EXPECT_EQ(m_prompt.texts().mid(0, 4), (QStringList{TfrmPersonsSelection::kAddReleasedQuestion, TfrmPersonsSelection::kAddReleasedQuestion,
                                                       TfrmPersonsSelection::kRemoveReleasedQuestion, TfrmPersonsSelection::kAddReleasedQuestion}));
    EXPECT_EQ(TfrmPersonsSelection::kAddReleasedQuestion, QStringLiteral("Released Inmates will now be included. Add Released Inmates? "));
    EXPECT_EQ(TfrmPersonsSelection::kRemoveReleasedQuestion, QStringLiteral("Released Inmates will now be excluded. Remove Released Inmates? "));
    EXPECT_FALSE(dialog.FKeyOfAddedPerson.isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT PERVORNID || '/' || INVOLVED_BOOKNO FROM HMINCPER WHERE INCIDENTNO = :N"), {{QStringLiteral("N"), number}}),
              QStringLiteral("P2/B23-0077"));
}

// A person added to an incident linked to an event is written into the
// event's persons too; an inmate also gets a copy of the event on his own
// booking. A person the event lists already is not mirrored, an officer gets
// no copy, a failure leaves none of the rows, and an event that has gone
// gets the person row only.
TEST_F(Incidents, PersonsOfALinkedIncidentAreMirroredIntoTheEvent)
{
    const QString number = QStringLiteral("HCS24JIN000009");
    incident(number, QStringLiteral("EV-1"));
    store({QStringLiteral("B24-0003"), QStringLiteral("P3"), QStringLiteral("COLE"), QStringLiteral("CARL"), {}});
    TdtmHMIncident &m = incidents();
    m.xsUserName = QStringLiteral("POFFICER");
    m.xsFacilityID = QStringLiteral("MAIN");
    m.OpenIncident(number);
    TIncidentPersons dialog(m);
    m.LoadInmateLookup(false);
    const auto inmate = [&](const char *bookNo) {
        EXPECT_TRUE(m.tblHoldmark->locate(QStringLiteral("BOOKNO"), QLatin1String(bookNo)));
        return TIncidentPersons::InmateFromList(*m.tblHoldmark);
    };
    const auto eventRows = [&](const char *id) {
        return count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1' AND PERVORNID = :P"), {{QStringLiteral("P"), QLatin1String(id)}});
    };
    const auto copies = [&] { return count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1'")); };

    // No primary question for a linked incident.
    EXPECT_FALSE(dialog.AddSelectedPerson(inmate("B24-0002")).isEmpty());
    EXPECT_EQ(m_prompt.calls().size(), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT INCIDENTNO || '/' || EVNT_GENERATED || INCDNT_GENERATED || '/' || INVOVLED_BOOKNO || '/' || LINKTOHM "
                                  "FROM HMEVNPER WHERE EVNT_UNIQUEKEY = 'EV-1' AND PERVORNID = 'P2'")),
              number + QStringLiteral("/11/B24-0002/B24-0001"));
    EXPECT_EQ(copies(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT BOOKNO || '/' || VORNID || '/' || EVENTNO || '/' || USEOFFORCE || INCIDENT || '/' || GAINDAYS || '/' || "
                                  "COMMENTS FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1'")),
              QStringLiteral("B24-0002/P2/EVN0001/11/3/Fight in the yard"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OCCURFROMT FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1'")).toDateTime().time(), QTime(21, 15))
        << "copied with its type";
    EXPECT_EQ(scalar(QStringLiteral("SELECT REPORTDATE FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1'")).toDateTime().date(), QDate(2024, 6, 15));

    // An officer: the person row, no copy; a visitor the event lists: nothing more.
    m.SetTablesActive();
    ASSERT_TRUE(m.tblEmpMast->locate(QStringLiteral("PERNO"), QStringLiteral("E100")));
    EXPECT_FALSE(dialog.AddSelectedPerson(TIncidentPersons::OfficerFromList(*m.tblEmpMast)).isEmpty());
    EXPECT_EQ(eventRows("E100"), 1);
    EXPECT_EQ(copies(), 1);
    EXPECT_FALSE(dialog.AddSelectedPerson(TIncidentPersons::VisitorFromIndex(QStringLiteral("V7"))).isEmpty());
    EXPECT_EQ(eventRows("V7"), 1);

    // The copy fails: neither the incident row nor the event row stays.
    refuse(QStringLiteral("HMEVENT"), QStringLiteral("INSERT"));
    EXPECT_TRUE(dialog.AddSelectedPerson(inmate("B24-0003")).isEmpty());
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" On TfrmPersonsSelection.AddSelectedPerson")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER WHERE PERVORNID = 'P3'")), 0);
    EXPECT_EQ(eventRows("P3"), 0);
    allow(QStringLiteral("HMEVENT"), QStringLiteral("INSERT"));

    // The event has gone: the person row, no copy.
    exec(QStringLiteral("DELETE FROM HMEVENT WHERE UNIQUEKEY = 'EV-1'"));
    EXPECT_FALSE(dialog.AddSelectedPerson(inmate("B24-0003")).isEmpty());
    EXPECT_EQ(eventRows("P3"), 1);
    EXPECT_EQ(copies(), 1);
}
