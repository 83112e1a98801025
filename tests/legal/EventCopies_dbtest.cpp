#include "foundation/QvDataSetLib.h"
#include "legal/events/EventCopies.h"
#include "tests/legal/LegalSite.h"

using legaltest::LegalSite;
using plat::Button;

// The event EV-1 of ADAMS (P1, booking B24-0001) lists the inmate himself,
// officer E200 and visitor V7 (on BAKER's visitor list); none of them has a
// copy yet.
class EventCopies : public LegalSite {
protected:
    void SetUp() override
    {
        LegalSite::SetUp();
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, UNIQUEKEY) "
                            "VALUES ('B24-0002', 'P2', 'V7', 'VANCE', 'VERA', 1, 'VI-7')"));
        listPersons();
    }
    void listPersons() { ReopenAllWithParam({module().qryEvnPer}, QStringLiteral("EVNT_UNIQUEKEY"), QStringLiteral("EV-1")); }
    // Runs the copy over the persons listed; answers the copies made.
    int exportCopies()
    {
        TEventCopies copies(module());
        copies.Export();
        return copies.Copies();
    }
    int copiesOfEV1() { return count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1'")); }
    // The copy of EV-1 owned by the person: booking/number/int/comments/gain days.
    QString copyOf(const QString &id)
    {
        return text(QStringLiteral("SELECT BOOKNO || '/' || EVENTNO || '/' || EVENTInt || '/' || COMMENTS || '/' || GAINDAYS || '/' || USEOFFORCE "
                                   "FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1' AND VORNID = :P"),
                    {{QStringLiteral("P"), id}});
    }
    // The person row's marks: copied flag, incident flag, LINKTOEVN, LINKTOHM, INVOVLED_BOOKNO.
    QString marksOf(const QString &id)
    {
        return text(QStringLiteral("SELECT '' || EVNT_GENERATED || INCDNT_GENERATED || '/' || COALESCE(LINKTOEVN, '-') || '/' || "
                                   "COALESCE(LINKTOHM, '-') || '/' || COALESCE(NULLIF(INVOVLED_BOOKNO, ''), '-') FROM HMEVNPER "
                                   "WHERE EVNT_UNIQUEKEY = 'EV-1' AND PERVORNID = :P"),
                    {{QStringLiteral("P"), id}});
    }
};

// An event whose only person is its own inmate copies nothing, marked or not.
TEST_F(EventCopies, AnEventWithOnlyItsOwnInmateCopiesNothing)
{
    exec(QStringLiteral("DELETE FROM HMEVNPER WHERE PERSONTYPE <> 'I'"));
    listPersons();
    EXPECT_EQ(exportCopies(), 0);
    exec(QStringLiteral("UPDATE HMEVNPER SET EVNT_GENERATED = 1"));
    listPersons();
    EXPECT_EQ(exportCopies(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT")), 1);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

// An officer and a visitor get a copy each without booking and number,
// carrying the event's facts and a link to it; their rows are marked. A
// second run makes nothing.
TEST_F(EventCopies, AnOfficerAndAVisitorGetCopiesWithoutBookingAndNumber)
{
    EXPECT_EQ(exportCopies(), 2);
    EXPECT_EQ(copiesOfEV1(), 2);
    EXPECT_EQ(copyOf(QStringLiteral("E200")), QStringLiteral("//0/Fight in the yard/3/1"));
    EXPECT_EQ(copyOf(QStringLiteral("V7")), QStringLiteral("//0/Fight in the yard/3/1"));
    EXPECT_EQ(marksOf(QStringLiteral("E200")), QStringLiteral("10/EVN0001/B24-0001/-"));
    EXPECT_EQ(marksOf(QStringLiteral("V7")), QStringLiteral("10/EVN0001/B24-0001/-"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OCCURFROMT FROM HMEVENT WHERE LINK_TO_HMEVNPER = 'EV-1' AND VORNID = 'E200'")).toDateTime().time(),
              QTime(21, 15))
        << "copied with its type";
    EXPECT_EQ(module().qryEvnPer->recNo(), 1) << "the list read again, on its first row";
    EXPECT_TRUE(module().qryEvnPer->fieldByName(QStringLiteral("EVNT_GENERATED")).asBoolean() ||
                module().qryEvnPer->fieldByName(QStringLiteral("PERSONTYPE")).asString() == u"I");

    EXPECT_EQ(exportCopies(), 0);
    EXPECT_EQ(copiesOfEV1(), 2);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
}

// Two inmates get copies numbered in their own bookings: EVN0001 on a booking
// without events, the next number after a booking's events.
TEST_F(EventCopies, InmatesAreNumberedInTheirOwnBookings)
{
    store({QStringLiteral("B24-0003"), QStringLiteral("P3"), QStringLiteral("COLE"), QStringLiteral("CARL"), {}});
    for (int i : {1, 2})
        exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, UNIQUEKEY) VALUES ('B24-0003', 'P3', :N, :I, :K)"),
             {{QStringLiteral("N"), QStringLiteral("EVN000%1").arg(i)}, {QStringLiteral("I"), i}, {QStringLiteral("K"), GetUniqueID()}});
    exec(QStringLiteral("DELETE FROM HMEVNPER WHERE PERSONTYPE <> 'I'"));
    eventPerson(QStringLiteral("I"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"), QString());
    eventPerson(QStringLiteral("I"), QStringLiteral("P3"), QStringLiteral("COLE"), QStringLiteral("CARL"), QString());
    listPersons();

    EXPECT_EQ(exportCopies(), 2);
    EXPECT_EQ(copyOf(QStringLiteral("P2")), QStringLiteral("B24-0002/EVN0001/1/Fight in the yard/3/1"));
    EXPECT_EQ(copyOf(QStringLiteral("P3")), QStringLiteral("B24-0003/EVN0003/3/Fight in the yard/3/1"));
    EXPECT_EQ(marksOf(QStringLiteral("P2")), QStringLiteral("10/EVN0001/B24-0001/B24-0002"));
    EXPECT_EQ(marksOf(QStringLiteral("P3")), QStringLiteral("10/EVN0001/B24-0001/B24-0003"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE VORNID = 'P1'")), 1) << "the event's own inmate has no copy";
    EXPECT_EQ(exportCopies(), 0);
}

// A person who cannot be told apart or is no longer found gets no copy and is
// warned about; the others are copied all the same.
TEST_F(EventCopies, APersonWhoseRowOrOwnerIsNotFoundGetsNoCopy)
{
    // A second row for the visitor; an inmate without a current booking.
    eventPerson(QStringLiteral("V"), QStringLiteral("V7"), QStringLiteral("VANCE"), QStringLiteral("VERA"), QString());
    eventPerson(QStringLiteral("I"), QStringLiteral("P9"), QStringLiteral("GONE"), QStringLiteral("GARY"), QString());
    listPersons();
    // The officer's row goes after the list was read.
    exec(QStringLiteral("DELETE FROM HMEVNPER WHERE PERVORNID = 'E200'"));
    exec(QStringLiteral("INSERT INTO HMINCIDE (INCIDENTNO, BOOKNO, VORNID, EVNT_UNIQUEKEY, UNIQUEKEY) VALUES ('HCS24JIN000009', 'B24-0001', "
                        "'P1', 'EV-1', 'INC-9')"));

    EXPECT_EQ(exportCopies(), 0);
    EXPECT_EQ(copiesOfEV1(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_GENERATED = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER")), 0) << "only a person whose copy was made is offered to the incident";
    const QStringList shown = m_prompt.texts();
    EXPECT_EQ(shown.count(TEventCopies::kNoPersonRow), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown.count(TEventCopies::kMoreThanOne), 2) << "each of the visitor's rows";
    EXPECT_EQ(shown.count(TEventCopies::kPersonNotFound.arg(QStringLiteral("P9"), QStringLiteral("GONE, GARY"))), 1);
}

// With an incident report on the event, every copied person is offered to it
// once: Yes adds his incident row and marks his event row, No leaves him out
// for good.
TEST_F(EventCopies, ACopiedPersonIsOfferedToTheEventsIncidentOnce)
{
    incident(QStringLiteral("HCS24JIN000009"), QStringLiteral("EV-1"));
    m_prompt.answerButton(Button::Yes);
    m_prompt.answerButton(Button::No);
    EXPECT_EQ(exportCopies(), 2);
    EXPECT_EQ(m_prompt.texts(), QStringList(2, QStringLiteral("Add this inmate to incident report HCS24JIN000009 ?")));
    const QString added = text(QStringLiteral("SELECT PERVORNID FROM HMINCPER WHERE INCIDENTNO = 'HCS24JIN000009'"));
    ASSERT_FALSE(added.isEmpty());
    const QString declined = added == u"E200" ? QStringLiteral("V7") : QStringLiteral("E200");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT LINKTOEVN || '/' || LINKTOHM || '/' || COALESCE(INVOLVED_BOOKNO, '-') || '/' || EVNT_UNIQUEKEY || '/' || "
                                  "HAIR || '/' || VIC_UPDATE FROM HMINCPER")),
              QStringLiteral("EVN0001/B24-0001//EV-1/%1/0").arg(added.right(3)));
    EXPECT_EQ(text(QStringLiteral("SELECT INCIDENTNO FROM HMEVNPER WHERE PERVORNID = :P"), {{QStringLiteral("P"), added}}),
              QStringLiteral("HCS24JIN000009"));
    EXPECT_EQ(marksOf(added).left(2), QStringLiteral("11"));
    EXPECT_EQ(marksOf(declined).left(2), QStringLiteral("10"));

    m_prompt.clear();
    listPersons();
    EXPECT_EQ(exportCopies(), 0);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << "no question again";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER")), 1);
}

// A copy that cannot be stored leaves the person's row unmarked, so that the
// next run makes it; the persons before it keep theirs.
TEST_F(EventCopies, AFailedCopyLeavesThePersonUnmarked)
{
    refuse(QStringLiteral("HMEVNPER"), QStringLiteral("UPDATE"));
    EXPECT_ANY_THROW(exportCopies());
    EXPECT_EQ(copiesOfEV1(), 0) << "the copy went with the refused mark";
    allow(QStringLiteral("HMEVNPER"), QStringLiteral("UPDATE"));
    listPersons();
    EXPECT_EQ(exportCopies(), 2);
    EXPECT_EQ(copiesOfEV1(), 2);
}
