#pragma once

#include "booking/dmJailEmpMast.h"
#include "booking/dmJailGetNextNumber.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/seam/LookupDialog.h"
#include "tests/recordview/RecordSite.h"

namespace legaltest {

// The lists the persons dialogs show: each answer picks the row whose field
// has the value (an empty field cancels); the captions shown are kept.
class PickByValue : public plat::LookupDialog {
public:
    QList<std::pair<QString, QString>> answers;
    QStringList captions;
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        captions << request.caption;
        Result r;
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected list " << request.caption.toStdString();
            return r;
        }
        const auto [field, value] = answers.takeFirst();
        if (field.isEmpty()) return r;
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.fieldByName(field).asString().trimmed() == value) {
                r.accepted = true;
                r.selected << rows.bookmark();
                return r;
            }
        ADD_FAILURE() << "no row " << value.toStdString() << " in " << request.caption.toStdString();
        return r;
    }
};

// The record window's site with an event: booking B24-0001 of ADAMS, JOHN
// (P1) in view, its event EVN0001 (key EV-1, use of force, reported by PAT
// OFFICER E100 in the yard) listing the inmate himself, officer E200 (ROSS,
// RITA) and visitor V7 (VANCE, VERA, 12 N MAIN ST); booking B24-0002 of
// BAKER, BOB (P2). Rights are read once per login: SERGEANT (E300) holds
// ADD_PRIMARY_INM and HMDELETEEVENTS, the officer POFFICER neither.
class LegalSite : public recordtest::RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        person(QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"));
        person(QStringLiteral("V7"), QStringLiteral("VANCE"), QStringLiteral("VERA"));
        exec(QStringLiteral("INSERT INTO MNI_Add (VORNID, HouseNu, Quad, Street, City, State, Zip, CurrentAdd, UNIQUEKEY) "
                            "VALUES ('V7', '12', 'N', 'MAIN ST', 'HARBOR', 'FL', '33101', 1, 'AD-1')"));
        m_access.addEmployee({QStringLiteral("E200"), QStringLiteral("RITA"), QString(), QStringLiteral("ROSS"), QString(), QString(),
                              QString(), QString(), QString(), QString(), QString()});
        m_bookingKey = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        store({QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("BOB"), {}});
        exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, REPORTDATE, OCCURFROMD, OCCURFROMT, USEOFFORCE, "
                            "INCIDENT, COMMENTS, REPOFFNAME, REPOFFNO, LOCATION, GAINDAYS, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'EVN0001', "
                            "1, :RD, :OD, :OT, 1, 1, 'Fight in the yard', 'PAT OFFICER', 'E100', 'YARD', 3, 'EV-1')"),
             {{QStringLiteral("RD"), QDateTime(QDate(2024, 6, 14), QTime(0, 0))},
              {QStringLiteral("OD"), QDateTime(QDate(2024, 6, 13), QTime(0, 0))},
              {QStringLiteral("OT"), QDateTime(plat::Values::timeOnlyDay(), QTime(21, 15))}});
        eventPerson(QStringLiteral("I"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("B24-0001"));
        eventPerson(QStringLiteral("O"), QStringLiteral("E200"), QStringLiteral("ROSS"), QStringLiteral("RITA"), QString());
        eventPerson(QStringLiteral("V"), QStringLiteral("V7"), QStringLiteral("VANCE"), QStringLiteral("VERA"), QString());
        grant("JAILINSID", "RUN");
        // A sergeant who may make an inmate primary and delete an event's persons.
        m_access.addEmployee({QStringLiteral("E300"), QStringLiteral("SAM"), QString(), QStringLiteral("SERGEANT"), QString(), QString(),
                              QString(), QString(), QString(), QString(), QString()});
        m_access.addLogin({QStringLiteral("SERGEANT"), QStringLiteral("E300"), QString()});
        for (const char *right : {"ADD_PRIMARY_INM", "RUN"})
            m_access.grant(QStringLiteral("E300"), QStringLiteral("JAIL"), QStringLiteral("JAILINSID"), QLatin1String(right), QStringLiteral("FA"));
        m_access.grant(QStringLiteral("E300"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("HMDELETEEVENTS"), QStringLiteral("FA"));
        view(QStringLiteral("B24-0001"), m_bookingKey);
        TdtmHoldmark &m = module();
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsInmateFullName = QStringLiteral("ADAMS, JOHN");
    }
    void TearDown() override
    {
        // The modules made on first use stand on this test's site.
        FreeHMIncident();
        delete dtmJailEmpMast();
        delete dtmJailGetNextNumber;
        IncidentWindows() = TIncidentWindows();
        RecordSite::TearDown();
    }

    void eventPerson(const QString &type, const QString &id, const QString &last, const QString &first, const QString &bookNo,
                     const QString &eventKey = QStringLiteral("EV-1"))
    {
        exec(QStringLiteral("INSERT INTO HMEVNPER (EVNT_UNIQUEKEY, PERSONTYPE, PERVORNID, LNAME, FNAME, INVOVLED_BOOKNO, LINKTOEVN, LINKTOHM, "
                            "LINKINMNI, HAIR, ST_DATE, UNIQUEKEY) VALUES (:E, :T, :P, :L, :F, :B, 'EVN0001', 'B24-0001', 'P1', :H, :D, :K)"),
             {{QStringLiteral("E"), eventKey},
              {QStringLiteral("T"), type},
              {QStringLiteral("P"), id},
              {QStringLiteral("L"), last},
              {QStringLiteral("F"), first},
              {QStringLiteral("B"), bookNo},
              {QStringLiteral("H"), id.right(3)}, // each person's own, within the column's 3 characters
              {QStringLiteral("D"), QDateTime(QDate(2024, 6, 14), QTime(0, 0))},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // The event as the event frame hands it to the incident module.
    static TIncidentFromEvent fromEvent()
    {
        TIncidentFromEvent e;
        e.EventUniqueKey = QStringLiteral("EV-1");
        e.BookNo = QStringLiteral("B24-0001");
        e.MNINo = QStringLiteral("P1");
        e.EventNo = QStringLiteral("EVN0001");
        e.INSIDAccessLevel = QStringLiteral("FA");
        e.UserName = QStringLiteral("POFFICER");
        e.InmateLName = QStringLiteral("ADAMS");
        e.InmateFName = QStringLiteral("JOHN");
        e.Location = QStringLiteral("YARD");
        e.ReportingOfficerName = QStringLiteral("PAT OFFICER");
        e.ReportingOfficerNo = QStringLiteral("E100");
        e.Hair = QStringLiteral("BRO");
        e.Weight = 180;
        e.FacilityID = QStringLiteral("MAIN");
        e.FacilityName = QStringLiteral("Main Jail");
        e.ReportDate = QDateTime(QDate(2024, 6, 14), QTime(0, 0));
        e.FromDate = QDateTime(QDate(2024, 6, 13), QTime(0, 0));
        return e;
    }
    // An incident report row of its own (no persons), linked to the event when a key is given.
    void incident(const QString &number, const QString &eventKey = {})
    {
        exec(QStringLiteral("INSERT INTO HMINCIDE (INCIDENTNO, BOOKNO, VORNID, EVNT_UNIQUEKEY, LINK_EVNTNO, UNIQUEKEY) "
                            "VALUES (:N, 'B24-0001', 'P1', :E, :EN, :K)"),
             {{QStringLiteral("N"), number},
              {QStringLiteral("E"), eventKey.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(eventKey)},
              {QStringLiteral("EN"), eventKey.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("EVN0001"))},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    QString text(const QString &sql, const plat::ParamList &params = {}) { return scalar(sql, params).toString().trimmed(); }

    QString m_bookingKey;
};

} // namespace legaltest
