// The two demo bookings filled for their prints. The same site gets the same
// rows every time; dates follow each booking's own booking time.

#include "database/mksite/DemoBookingRecordsInternal.h"
#include "database/mksite/DemoCodeLists.h"
#include "foundation/QvUniqueID.h"

namespace parlane {

namespace {

// A row of a table from its column names and values, bound.
void insertRow(plat::Session &s, const QString &table, const QList<QPair<const char *, QVariant>> &values)
{
    // Column names and values are collected in one loop, so the nth placeholder gets the nth
    // value. Values are bound, but table and column names go into the SQL as written: they must be
    // constants, already quoted where SQL needs it. The list must not be empty, as that would
    // leave no columns to insert.
    QStringList columns;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        columns << QLatin1String(column);
        bound << value;
    }
    // For columns A and B of table T this gives "INSERT INTO T (A, B) VALUES (?, ?)". The
    // three-argument arg fills all markers in one pass.
    s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u", "), QStringList(columns.size(), QStringLiteral("?")).join(u", ")),
           bound);
}

// An inmate's name as a disciplinary report stores it: "Last, First Middle".
QString inmateName(const QVariant &last, const QVariant &first, const QVariant &middle)
{
    // Parts are trimmed and a blank or null middle name adds no trailing space: "DOE ", "JOHN" and
    // " " give "DOE, JOHN".
    QString name = last.toString().trimmed() + QStringLiteral(", ") + first.toString().trimmed();
    if (const QString m = middle.toString().trimmed(); !m.isEmpty()) name += u' ' + m;
    return name;
}

} // namespace

// Fills one current and one released booking, each only if its query finds one, and then adds the
// settings at the end whether or not either was found. It reads bookings, persons, cells,
// agencies, users, visits and incident types, so those rows must be in place before the call. The
// site's session must be set, since it is dereferenced before any check.
void demoFilledBookings(OpenSite &site, const QList<DemoOfficer> &officers)
{
    plat::Session &s = *site.session;
    // The lambda below divides by the number of officers, so an empty list has to leave here. The
    // settings at the end of the function are then not written either.
    if (officers.isEmpty()) return;
    // The site's officers in turn.
    auto officer = [&officers](int i) { return officers.at(i % officers.size()); };
    // Indexes wrap round a short list: with two officers, booking and photo are the first one,
    // search and prints the second. The four roles need not be four people.
    const DemoOfficer booking = officer(0), search = officer(1), photo = officer(2), prints = officer(3);
    // Gives the first row, or an empty list when there is none. Read the result with value(),
    // which returns an empty QVariant past the end, or check isEmpty() before using at(). Every
    // row is fetched before the first is taken, hence the LIMIT 1 in the queries that could match
    // many.
    auto one = [&s](const QString &sql, const QVariantList &params = {}) {
        const QList<QVariantList> rows = s.fetchAll(sql, params).rows;
        return rows.isEmpty() ? QVariantList() : rows.first();
    };

    // The booking must have no event yet, because the rows below number theirs EVN0001 with the
    // integer 1. Ordering by BOOKNO makes the choice repeatable. Once this has run, the chosen
    // booking has an event, so another run would pick the next one.
    const QVariantList current = one(QStringLiteral(
        "SELECT H.BOOKNO, H.VORNID, H.BOOKTIMESTAMP, H.LNAME, H.FNAME, H.MNAME, H.CELLNO, H.RACE, H.SEX FROM HOLDMARK H "
        "WHERE H.FACICODE = 'MAIN' AND H.CELLKEY IS NOT NULL AND NOT EXISTS (SELECT 1 FROM HMEVENT E WHERE E.BOOKNO = H.BOOKNO) "
        "ORDER BY H.BOOKNO LIMIT 1"));
    if (!current.isEmpty()) {
        // The VORNID is the person's key: it finds him in MNI and, as MNINo, in MNI_Phone, and it
        // goes into the rows below beside the booking number.
        const QString bookNo = current.at(0).toString(), vornid = current.at(1).toString();
        // The raw column value is turned into a QDateTime here, and every date written for this
        // booking is counted from it.
        const QDateTime booked = plat::Values::fromDb(current.at(2), plat::DataType::DateTime).toDateTime();
        // Built once, so the disciplinary report, the incident report and the note at the end
        // spell the name the same way.
        const QString name = inmateName(current.at(3), current.at(4), current.at(5));
        // What the person index knows of him goes on the booking.
        const QVariantList person =
            one(QStringLiteral("SELECT SID, FBI, IDNO, CITIZEN_OF, B_CITY, B_STATE FROM MNI WHERE VORNID = ?"), {vornid});
        // The highest PrimaryNumber wins and the date only breaks ties, so an older primary number
        // is taken before a newer one that isn't.
        const QVariantList phone =
            one(QStringLiteral("SELECT Phone FROM MNI_Phone WHERE MNINo = ? ORDER BY PrimaryNumber DESC, Date DESC LIMIT 1"), {vornid});
        // The newest occupation counts. A person without one gives an empty row, and the fallbacks
        // below fill the three fields.
        const QVariantList job =
            one(QStringLiteral("SELECT TITLE, BUSINESS, PHONE FROM MNI_Occu WHERE VORNID = ? ORDER BY Date DESC LIMIT 1"), {vornid});
        // Takes a field of the row, or the fallback when the row is empty or the field is null or
        // blank. With no row in MNI_Occu, field 0 with "WAREHOUSE WORKER" gives just that.
        auto or_ = [](const QVariantList &row, int at, const char *fallback) {
            const QString v = row.value(at).toString().trimmed();
            return v.isEmpty() ? QString::fromLatin1(fallback) : v;
        };
        // Only a null county is filled; one already there stays.
        s.exec(QStringLiteral("UPDATE MNI SET B_COUNTY = COALESCE(B_COUNTY, 'LAKESIDE') WHERE VORNID = ?"), {vornid});
        // The values are bound by position, 21 of them with BOOKNO last, so a column added to the
        // SET list needs its value at the same place in the list below. What the person index
        // knows comes first and the fallbacks fill the gaps. The flags set to 1 stand in the SQL
        // itself and take no value.
        s.exec(QStringLiteral("UPDATE HOLDMARK SET SID = ?, FBI_ID = ?, DRIVERLICENSENO = ?, OBTS = ?, CITIZENSHIP = ?, PLACEOFBIRTH = ?, "
                              "PHONENO = ?, OCCUPATION = ?, EMPLOYER = ?, EMPLOYERPHONE = ?, BOOKBY = ?, BOOKEDBYNO = ?, SEARCHBY = ?, "
                              "SEARCHEDBYNO = ?, PHOTOBY = ?, PHOTOBYNO = ?, PRINTBY = ?, PRINTSBYNO = ?, RELDEMANDAGENCY = 1, "
                              "RELDEMANDAGNCYDESC = ?, HOLD = 1, HIGHPROF = 1, ESCAPERISK = 1, INMPICTURE = ? WHERE BOOKNO = ?"),
               {or_(person, 0, "FL04417285"), or_(person, 1, "731642KB9"), or_(person, 2, "L532-417-82-114-0"),
                QStringLiteral("5802214417"), or_(person, 3, "USA"),
                QStringList{person.value(4).toString().trimmed(), person.value(5).toString().trimmed()}.join(QStringLiteral(", ")),
                or_(phone, 0, "352-555-0147"), or_(job, 0, "WAREHOUSE WORKER"), or_(job, 1, "LAKESIDE FREIGHT"),
                or_(job, 2, "352-555-0190"), booking.name, booking.perNo, search.name, search.perNo, photo.name, photo.perNo,
                prints.name, prints.perNo, QStringLiteral("MARION COUNTY SHERIFF"), demoBookingPhoto(), bookNo});

        // The event in the day room and its disciplinary report, heard the next day.
        const QDateTime happened = booked.addDays(2), delivered = happened.addSecs(3 * 3600), heard = happened.addDays(1);
        // Made before the insert because the event's person, the disciplinary report, the incident
        // and the incident's person all store it to point back to this event.
        const QString eventKey = GetUniqueID();
        // For a booking on March 1 at 10:00 the event is reported on March 3 at 10:00 and ran from
        // 9:45 to 9:50. EVENTNO and EVENTInt hold the same number as text and as an integer, so
        // they must change together. The searching officer reports it and the booking officer
        // stands as supervisor.
        insertRow(s, QStringLiteral("HMEVENT"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"EVENTNO", QStringLiteral("EVN0001")}, {"EVENTInt", 1},
                   {"REPORTDATE", demoRecordDay(happened)}, {"REPORTTIME", demoRecordTime(happened)}, {"OCCURFROMD", demoRecordDay(happened)},
                   {"OCCURFROMT", demoRecordTime(happened.addSecs(-900))}, {"REPOFFNO", search.perNo}, {"REPOFFNAME", search.name},
                   {"FK_CFGMOVE", demoEventLocationKeys().value(0)},
                   {"OCCURTOD", demoRecordDay(happened)}, {"OCCURTOT", demoRecordTime(happened.addSecs(-600))}, {"SUPOFFNO", booking.perNo},
                   {"SUPOFFNAME", booking.name},
                   {"DESCRIPTION", QStringLiteral("Refused to return to the cell after the count and shouted at the officer.")},
                   {"COMMENTS", QStringLiteral("The inmate stayed at the day room phones through the evening count and refused three orders "
                                               "to return to the cell. A second officer was called; the inmate then went in without force.")},
                   {"INCIDENT", 1}, {"DISCIPLINE", 1}, {"UNIQUEKEY", eventKey}});
        // The arraignment: a court trip scheduled for the morning after booking.
        const QDateTime court = QDateTime(booked.date().addDays(1), QTime(8, 30));
        // The trip comes after the moves the booking already has: with 3 as the highest MOVEInt it
        // gets 4, and with no moves COALESCE makes it 1.
        const int moveInt = one(QStringLiteral("SELECT COALESCE(MAX(MOVEInt), 0) + 1 FROM HMMOVE WHERE BOOKNO = ?"), {bookNo}).value(0).toInt();
        // The trip is at 8:30 on the calendar day after booking, whatever the hour of booking:
        // booked at 23:50 on the 1st, he goes on the 2nd. The scheduled and the actual time are
        // the same, and the move is marked complete.
        insertRow(s, QStringLiteral("HMMOVE"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"MOVENO", demoRecordNumber("MOV", moveInt, 4)}, {"MOVEInt", moveInt},
                   {"SCHMOVDATE", demoRecordDay(court)}, {"SCHMOVTIME", demoRecordTime(court)}, {"DATE", demoRecordDay(court)}, {"TIME", demoRecordTime(court)},
                   {"DEST", QStringLiteral("LAKESIDE COUNTY COURT")}, {"COURT", QStringLiteral("LAKESIDE COUNTY COURT")},
                   {"COMMENTS", QStringLiteral("First appearance before the county judge; transported in van 12.")},
                   {"FIRSTAPPEAR", 1}, {"COMPLETE", 1}, {"FACICODE", QStringLiteral("MAIN")}, {"UNIQUEKEY", GetUniqueID()}});
        // Ties the inmate to the event. There is no incident number yet; the update further down
        // adds it and finds this row by EVNT_UNIQUEKEY and PERVORNID, so both must be set here.
        insertRow(s, QStringLiteral("HMEVNPER"),
                  {{"EVNT_UNIQUEKEY", eventKey}, {"INVOVLED_BOOKNO", bookNo}, {"PERSONTYPE", QStringLiteral("I")},
                   {"LINKTOEVN", QStringLiteral("EVN0001")}, {"LINKTOHM", bookNo}, {"LINKINMNI", vornid}, {"ST_DATE", demoRecordDay(happened)},
                   {"ST_TIME", demoRecordTime(happened)}, {"LNAME", current.at(3)}, {"FNAME", current.at(4)}, {"MNAME", current.at(5)},
                   {"RACE", current.at(7)}, {"SEX", current.at(8)}, {"PERVORNID", vornid}, {"EVNT_GENERATED", 1},
                   {"UNIQUEKEY", GetUniqueID()}});
        // Kept in a list rather than passed straight to insertRow, because the checklist columns
        // are appended below. The times follow one another: with the event at 10:00, the report is
        // delivered at 13:00, signed at 13:02, the investigation runs from 13:10 to 17:00, and the
        // hearing is on the next day. That agrees with the checklist's answers that the
        // investigation began within 24 hours and the hearing came within 5 days.
        QList<QPair<const char *, QVariant>> report{
            {"BOOKNO", bookNo}, {"VORNID", vornid}, {"EVENTNO", QStringLiteral("EVN0001")}, {"DISPLNNO", QStringLiteral("DSP0001")},
            {"DISPLNInt", 1}, {"MNINO", vornid}, {"INMATE_NAME", name}, {"CELLNO", current.at(6)},
            {"INCIDENT_DATE", demoRecordDay(happened)}, {"INCIDENT_TIME", demoRecordTime(happened)}, {"LINKEVENT_UNIQUEKEY", eventKey},
            {"RULE_NUM", QStringLiteral("2-14")}, {"RULE_CHARGE", QStringLiteral("DISOBEYING A DIRECT ORDER")},
            {"STMT_OF_FACTS", QStringLiteral("After the evening count the inmate refused three orders to return to his cell and "
                                             "shouted at the officer. He went in when a second officer arrived.")},
            {"REPT_BY", search.name}, {"REPT_BY_PERNO", search.perNo}, {"DELIV_BY_OFFNAME", photo.name},
            {"DELIV_DATE", demoRecordDay(delivered)}, {"DELIV_TIME", demoRecordTime(delivered)}, {"INMATE_SIGN_DATE", demoRecordDay(delivered)},
            {"INMATE_SIGN_TIME", demoRecordTime(delivered.addSecs(120))}, {"INVESTIGATE_DATE_BEGAN", demoRecordDay(delivered)},
            {"INVESTIGATE_TIME_BEGAN", demoRecordTime(delivered.addSecs(600))},
            {"INMATE_STATEMENT", QStringLiteral("I was waiting for my phone call and did not hear the first order.")},
            {"OTHER_FACTS", QStringLiteral("The day room camera shows the inmate at the phones during the count.")},
            {"INVESTIGATED_BY", prints.name}, {"INVESTIGATE_DATE_COMP", demoRecordDay(delivered.addSecs(4 * 3600))},
            {"INVESTIGATE_TIME_COMP", demoRecordTime(delivered.addSecs(4 * 3600))},
            {"INMATE_ASSISTANCE_WHO", QStringLiteral("Inmate advocate J. Reyes")},
            {"INFO_RESTRICTED_REASONS", QStringLiteral("Names of the inmate witnesses withheld")},
            {"INMATE_CMTS_TOCOMM", QStringLiteral("I went to my cell as soon as the second officer told me to.")},
            {"COMMITTEE_FINDINGS", QStringLiteral("The officer's report and the camera agree: three orders were refused.")},
            {"INMATE_PLEA_NOTGUILTY", 1}, {"COMMITTEE_FIND_GUILTY", 1}, {"ACTIONS_PRIVILEGESUSP", QStringLiteral("Commissary")},
            {"ACTIONS_PRIVILEGESUSPDAYS", 15}, {"ACTIONS_DISCIPLCONFINEDAYS", 5}, {"ACTIONS_DISCIPLCONFINECREDITDAYS", 1},
            {"DOJSENTINM_GAINTIMEDAYS", 10}, {"DOJSENTINM_GAINTIME_FORTEITED", 3},
            {"ADDITIONAL_CMTS", QStringLiteral("Phone calls only after the count.")}, {"DIRECTOR_GAINTIMEFORT_APPROVED", 1},
            {"DIRECTOR_GAINTIMEFORT_CMTS", QStringLiteral("Approved as recommended.")}, {"SERV_DATE", demoRecordDay(heard.addDays(1))},
            {"CHAIRPERSON_NAME", booking.name}, {"CHAIRPERSON_DATE", demoRecordDay(heard)}, {"COMMITTEEMEMBER_NAME", photo.name},
            {"COMMITTEEMEMBER_DATE", demoRecordDay(heard)}, {"COMMITTEEMEMBER2_NAME", prints.name}, {"COMMITTEEMEMBER2_DATE", demoRecordDay(heard)},
            {"SHIFTCOMMREVIEW_APPROVED", 1}, {"SHIFTCOMMREVIEW_CMTS", QStringLiteral("Process followed; findings stand.")},
            {"SHIFTCOMMREVIEW_NAME", booking.name}, {"SHIFTCOMMREVIEW_DATE", demoRecordDay(heard.addDays(1))}, {"UNIQUEKEY", GetUniqueID()}};
        // Every checklist item answered; the hearing was not postponed.
        for (const char *yes : {"MEMBER_COMM_INVOLVED_NO", "\"24HRS_EXPIRED_NO\"", "HEARING_WITHIN5", "SIGNED_COPY", "REFUSAL_WITNESSED_NO",
                                "INVESTIGATE_WITHIN24HRS", "ONECHARGE_PERRPT", "INMATE_PRESENT", "CHARGE_READ_INMATE", "INMATE_ASSISTANCE",
                                "WITNESS_REQUESTED_NO", "INFO_RESTRICTED", "HEARING_POSTPONED_NO", "HEARING_POSTPONED_INMATE_NA",
                                "INMATE_SIGNED_COMPCOPY", "INMATE_WAIVE_24HRS_NO"})
            report.append({yes, 1});
        // Must come after the loop, since insertRow writes only what the list holds by now. One
        // appended name carries its own double quotes: an SQL name that starts with a digit needs
        // them, and insertRow adds none.
        insertRow(s, QStringLiteral("HMDISPLN"), report);
        // The minor infraction warning given at the phones an hour before the count.
        const QDateTime warned = happened.addSecs(-3600);
        // With the event at 10:00 the warning is at 9:00, before the refusal began at 9:45. The
        // day is taken from the shifted time, so for an event at 0:30 the warning falls on the day
        // before. It carries the event's number though it was given earlier.
        insertRow(s, QStringLiteral("HMTICKET"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"EVENTNO", QStringLiteral("EVN0001")}, {"TICKETNO", QStringLiteral("TCK001")},
                   {"TICKETInt", 1}, {"FACILITY", QStringLiteral("Main Jail")}, {"FACICODE", QStringLiteral("MAIN")},
                   {"LNAME", current.at(3)}, {"FNAME", current.at(4)}, {"MNAME", current.at(5)}, {"CELLNO", current.at(6)},
                   {"DATE", demoRecordDay(warned)}, {"TIME", demoRecordTime(warned)}, {"LOCATION", QStringLiteral("DAY ROOM PHONES")},
                   {"COMMENTS", QStringLiteral("Stayed on the phone past the posted time and was told to hang up twice. Warned that "
                                               "the phones close at the count.")},
                   {"UNIQUEKEY", GetUniqueID()}});
        // The event's incident report, signed up the chain of command, with
        // the institutional charge, the inmate's and the officer's statements
        // and the reporting officer's first narrative.
        const QString incidentNo =
            QStringLiteral("LCSO%1JIN%2").arg(happened.date().year() % 100, 2, 10, QChar(u'0')).arg(1, 6, 10, QChar(u'0'));
        // Half an hour after the event. The report, the inmate's statement and the narrative all
        // use this time, so they agree with each other.
        const QDateTime reported = happened.addSecs(1800);
        // The incident number is built from the event's year and the number 1, such as
        // LCSO24JIN000001 for 2024; the charge, person and narrative rows below repeat it. The
        // chain of command has more posts than the four officers, so the same people return: the
        // reporting officer is also the lieutenant, and the supervisor is also the director and
        // the approver. The type's key is looked up by its description and stays empty if the list
        // has no such type.
        insertRow(s, QStringLiteral("HMINCIDE"),
                  {{"INCIDENTNO", incidentNo}, {"BOOKNO", bookNo}, {"VORNID", vornid}, {"EVNT_UNIQUEKEY", eventKey},
                   {"LINK_EVNTNO", QStringLiteral("EVN0001")}, {"PRIMARYTYPE", QStringLiteral("I")},
                   {"FK_IncidentType",
                    one(QStringLiteral("SELECT UniqueKey FROM CfgIncidentTypes WHERE Description = 'Refusing orders'")).value(0)},
                   {"FK_CfgMove", demoEventLocationKeys().value(0)}, {"FACICODE", QStringLiteral("MAIN")},
                   {"FACILITY", QStringLiteral("Main Jail")}, {"INCLOCATION", QStringLiteral("DAY ROOM")},
                   {"SHORTDESC", QStringLiteral("Refused three orders to return to the cell after the count")},
                   {"INCDATE", demoRecordDay(happened)}, {"INCTIME", demoRecordTime(happened.addSecs(-900))}, {"INCDATE2", demoRecordDay(happened)},
                   {"INCTIMETO", demoRecordTime(happened.addSecs(-600))}, {"REPTONDATE", demoRecordDay(reported)}, {"REPORTONTIME", demoRecordTime(reported)},
                   {"INCIDENTDATE", demoRecordDay(happened)}, {"INMATELNAME", current.at(3)}, {"INMATEFNAME", current.at(4)},
                   {"INMATEMNAME", current.at(5)}, {"INMATEALLNAME", name}, {"REPOFFICERALLNAME", search.name},
                   {"OFFPERNO", search.perNo}, {"REPTSUPALLNAME", booking.name}, {"SUPPERNO", booking.perNo},
                   {"SECURITYSGTALLNAME", photo.name}, {"SECURITYSGTPERNO", photo.perNo}, {"SHIFTCOMMANDERALLNAME", prints.name},
                   {"SHIFTCOMMANDERPERNO", prints.perNo}, {"LIEUTENANTALLNAME", search.name}, {"LIEUTENANTPERNO", search.perNo},
                   {"DIVISIONCOMMANDERALLNAME", photo.name}, {"DIVISIONCOMMANDERPERNO", photo.perNo},
                   {"DEPARTMENTDIRECTORALLNAME", booking.name}, {"DEPARTMENTDIRECTORPERNO", booking.perNo},
                   {"APPROVEDBYALLNAME", booking.name}, {"APPROVEDBYPERNO", booking.perNo}, {"COMPLETED", 1}, {"SUPAPPROVE", 1},
                   {"CONTRABAND", 0}, {"ATTACHED", 1}, {"SO_CONTACTED", 0}, {"VICTIMWILLCHARGE", 0}, {"DISCIPLINARYHEARING", 1},
                   {"CASENO", QStringLiteral("CASE0001")}, {"WITNESS1", photo.name}, {"WITNESS2", QStringLiteral("Day room camera 3")},
                   {"UNIQUEKEY", GetUniqueID()}});
        // Records 1 as the last number used for this type, agency and year, to match the number
        // put together by hand above. The year is the event's, not the booking's: booked on
        // December 30, 2023, the event falls on January 1 and both use 24. This is a plain insert,
        // so it counts on there being no such row yet.
        s.exec(QStringLiteral("INSERT INTO CFG.CfgNextNumber (TYPE, AGENCY, SERVERKEY, NUMBERYEAR, LASTNUMBER, UNIQUEKEY) "
                              "VALUES ('JIN', 'LCSO', '', ?, 1, ?)"),
               {happened.date().year() % 100, GetUniqueID()});
        // The charge is tied to the incident by its number alone; it holds neither the booking nor
        // the event key.
        insertRow(s, QStringLiteral("HMINCCHG"),
                  {{"INCIDENTNO", incidentNo}, {"TYPEOFCHARGE", QStringLiteral("MAJOR")},
                   {"SHORTDESCRIPTION", QStringLiteral("Disobeying a direct order")},
                   {"COMMENTS", QStringLiteral("Three orders refused in front of the day room.")}, {"PENALTY", QStringLiteral("15 DAYS")},
                   {"UNIQUEKEY", GetUniqueID()}});
        // The first query didn't read these columns. They are taken with value() below, so a
        // missing row would leave them empty rather than fail.
        const QVariantList looks = one(QStringLiteral("SELECT HAIR, EYES, HEIGHT, WEIGHT FROM HOLDMARK WHERE BOOKNO = ?"), {bookNo});
        // The incident keeps its own copy of the person, with name, looks and statement, beside
        // the one in HMEVNPER. It holds both the incident number and the event key, so it can be
        // reached from either.
        insertRow(s, QStringLiteral("HMINCPER"),
                  {{"IncidentNo", incidentNo}, {"EVNT_UNIQUEKEY", eventKey}, {"PERSONTYPE", QStringLiteral("I")},
                   {"LINKTOEVN", QStringLiteral("EVN0001")}, {"LINKTOHM", bookNo}, {"LINKINMNI", vornid}, {"INVOLVED_BOOKNO", bookNo}, {"PERVORNID", vornid},
                   {"LNAME", current.at(3)}, {"FNAME", current.at(4)}, {"MNAME", current.at(5)}, {"RACE", current.at(7)},
                   {"SEX", current.at(8)}, {"HAIR", looks.value(0)}, {"EYES", looks.value(1)}, {"HEIGHT", looks.value(2)},
                   {"WEIGHT", looks.value(3)}, {"ST_DATE", demoRecordDay(reported)}, {"ST_TIME", demoRecordTime(reported)},
                   {"STATEMENT", QStringLiteral("I was on the phone with my lawyer and did not hear the first order.")},
                   {"UNIQUEKEY", GetUniqueID()}});
        // The event's person went into the incident as the incident window copies one.
        s.exec(QStringLiteral("UPDATE HMEVNPER SET INCIDENTNO = ?, INCDNT_GENERATED = 1 WHERE EVNT_UNIQUEKEY = ? AND PERVORNID = ?"),
               {incidentNo, eventKey, vornid});
        // Added when the incident was reported and last edited 20 minutes later: 10:30 and 10:50
        // for an event at 10:00. The report taker is the reporting officer's user name, found by
        // his personnel number; it stays empty if he has no user.
        insertRow(s, QStringLiteral("HMINC_NAR"),
                  {{"incidentno", incidentNo}, {"type", QStringLiteral("I")}, {"adddate", demoRecordDay(reported)}, {"addtime", demoRecordTime(reported)},
                   {"editdate", demoRecordDay(reported.addSecs(1200))}, {"edittime", demoRecordTime(reported.addSecs(1200))},
                   {"officerperno", search.perNo}, {"officername", search.name}, {"reptakerperno", search.perNo},
                   {"reptaker", one(QStringLiteral("SELECT UserName FROM Users WHERE PerNo = ?"), {search.perNo}).value(0)},
                   {"finished", 1},
                   {"narrative", QStringLiteral("At the evening count the inmate stayed at the day room phones and refused three orders "
                                                "to return to the cell, shouting at me. A second officer came to the day room and the "
                                                "inmate then went back to the cell without force.")},
                   {"uniquekey", GetUniqueID()}});
        // The medical screening at intake, with the inmate's doctor, insurance,
        // next of kin and emergency contact.
        const QDateTime screened = booked.addSecs(3600);
        // Dated an hour after booking, so it comes before the court trip and the event. The
        // telephone number has the same source and the same fallback as the one put on the
        // booking, so the two agree; change both fallbacks together. The next of kin takes the
        // inmate's own last name.
        insertRow(s, QStringLiteral("HMMEDI"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"MEDICALNO", QStringLiteral("MED0001")}, {"MEDICALInt", 1},
                   {"RPTDATE", demoRecordDay(screened)}, {"RPTTIME", demoRecordTime(screened)}, {"LNAME", current.at(3)}, {"FNAME", current.at(4)},
                   {"MNAME", current.at(5)}, {"PHONENO", or_(phone, 0, "352-555-0147")}, {"MEDICALHISTBY", photo.name},
                   {"MEDICALHISTBYNO", photo.perNo}, {"LASTTETANUS", QStringLiteral("2019")}, {"RESPIRATION", QStringLiteral("16")},
                   {"PULSE", QStringLiteral("78")}, {"TEMPERATURE", QStringLiteral("98.6")}, {"BLOODPRESSURE", QStringLiteral("128/84")},
                   {"INMATEDOCNAME", QStringLiteral("DR. ELLEN MARSH")}, {"HEALTHINSNAME", QStringLiteral("PRAIRIE STATE HEALTH")},
                   {"HEALTHINSNO", QStringLiteral("PSH-4417285")}, {"KINLNAME", current.at(3)}, {"KINFNAME", QStringLiteral("MARGARET")},
                   {"KINADDRESS", QStringLiteral("1207 W MONROE ST, SPRINGFIELD")}, {"KINSTATE", QStringLiteral("IL")},
                   {"KINZIPCODE", QStringLiteral("62704")}, {"KINCOUNTRY", QStringLiteral("USA")}, {"KINPHONENO", QStringLiteral("217-555-0163")},
                   {"NextOfKinRelationship", QStringLiteral("MOTHER")}, {"EMERGCONTLNAME", QStringLiteral("OKAFOR")},
                   {"EMERGCONTFNAME", QStringLiteral("DANIEL")}, {"EMERGCONTADDRESS", QStringLiteral("44 LAKE SHORE DR")},
                   {"EMERGCONTCITY", QStringLiteral("PORT LAKESIDE")}, {"EMERGCONTSTATE", QStringLiteral("FL")},
                   {"EMERGENCYCONTZIPCODE", QStringLiteral("32801")}, {"EMERGCONTPHONE", QStringLiteral("352-555-0121")},
                   {"EmergencyContactRelationship", QStringLiteral("FRIEND")}, {"UNIQUEKEY", GetUniqueID()}});
        // The visitors' telephone numbers, as the person index has them (a
        // number the list's column holds) or as the visitor gave it.
        s.exec(QStringLiteral("UPDATE HMVISIT SET PHONENUMBER = COALESCE((SELECT P.Phone FROM MNI_Phone P WHERE P.MNINo = HMVISIT.VVORNID "
                              "AND LENGTH(P.Phone) <= 13 ORDER BY P.PrimaryNumber DESC, P.Date DESC LIMIT 1), '352-555-0188') "
                              "WHERE INM_BOOKNO = ? AND PHONENUMBER IS NULL"),
               {bookNo});
        // Written only when a booking was found, so the notes name the booking that was really
        // filled.
        site.notes << QStringLiteral("A current booking with every printed field filled: %1 (%2).").arg(name, bookNo);
    }

    // The newest release, with the lowest booking number taken if several share that time. The
    // rows below start at case 1 and charge 1, so this counts on the booking having no case or
    // charges of its own.
    const QVariantList released = one(QStringLiteral("SELECT BOOKNO, VORNID, BOOKTIMESTAMP, LNAME, FNAME, MNAME, RELDATE FROM HMHISTO "
                                                     "ORDER BY RELDATE DESC, BOOKNO LIMIT 1"));
    if (!released.isEmpty()) {
        const QString bookNo = released.at(0).toString(), vornid = released.at(1).toString();
        // The arrest, the court day and the year in the court case number are all counted from
        // this time.
        const QDateTime booked = plat::Values::fromDb(released.at(2), plat::DataType::DateTime).toDateTime();
        const QString name = inmateName(released.at(3), released.at(4), released.at(5));
        // The second officer of the list, or the first if there is only one. He releases the
        // inmate, adds the case and authorizes the bond.
        const DemoOfficer releasing = officer(1);
        // The arrest's two charges, with the agency's bonds; the county court
        // set the case for arraignment, and the inmate bonded out.
        QList<const DemoStatute *> charged;
        // Takes the first two everyday statutes that have a bond. A bond of 0 means held without
        // bond, which would not fit an inmate who bonded out. The table's order decides, so the
        // same two are chosen each time; with fewer to choose from, the list is just shorter.
        for (const DemoStatute *statute : everydayStatutes())
            if (statute->bondCents > 0 && charged.size() < 2) charged << statute;
        // The sum is kept in whole cents and turned into Money once, after the loop, so nothing is
        // rounded on the way.
        qlonglong bondCents = 0;
        bool felony = false;
        // Raised before it is used, so the charges are numbered from 1.
        int g = 0;
        for (const DemoStatute *statute : charged) {
            // Bonds of 50000 and 100000 cents add up to 150000 for the case.
            bondCents += statute->bondCents;
            // One felony among the charges is enough to make the whole case a felony, whatever the
            // order of the charges.
            felony |= qstrcmp(statute->level, "F") == 0;
            ++g;
            // Each charge carries its own bond, and together they make the case's BONDAMOUNT. The
            // charges belong to the case through BOOKNO and CASENO, so CASE0001 must be written
            // the same way in the case and disposition rows below.
            insertRow(s, QStringLiteral("HMCHARGE"),
                      {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"CASENO", QStringLiteral("CASE0001")}, {"CHARGENO", demoRecordNumber("CHRG", g, 4)},
                       {"CHARGEInt", g}, {"FSN", QLatin1String(statute->fsn)}, {"FSDESC", QLatin1String(statute->description)},
                       {"FCICCODEV", QLatin1String(statute->code)}, {"ACL", QLatin1String(statute->level)},
                       {"ACD", QLatin1String(statute->degree)}, {"GOC", QLatin1String(kDemoOffenseCode)},
                       {"GOCDESC", QLatin1String(kDemoOffenseDescription)}, {"CHRGDISPO", QStringLiteral("BOND")},
                       {"STATUSDESC", QStringLiteral("BONDED OUT")}, {"UCR", QLatin1String(statute->ucr)}, {"COUNTS", 1},
                       {"BondChargeAmount", QVariant::fromValue(plat::Money::fromCents(statute->bondCents))}, {"UNIQUEKEY", GetUniqueID()}});
        }
        // Has to wait until the loop has seen every charge; without any charge the case would
        // count as a misdemeanor.
        const DemoCaseLevel level = demoCaseLevel(felony);
        // One value for the case's bond, the agency's bond and the amount bonded out, so the three
        // can't differ.
        const QVariant bond = QVariant::fromValue(plat::Money::fromCents(bondCents));
        // The arrest is an hour before booking and may fall on the day before: booked at 0:30 on
        // the 2nd, arrested at 23:30 on the 1st. Of the court time only the day is used; the hours
        // are set in the rows below.
        const QDateTime arrested = booked.addSecs(-3600), court = booked.addDays(1);
        // PRIMARY is an SQL keyword and needs its quotes as a column name. Without a primary
        // agency both value(0) calls fall through to an empty name.
        const QString agencyName =
            s.fetchAll(QStringLiteral("SELECT ORG FROM CFGAGNCY WHERE \"PRIMARY\" = 1")).rows.value(0).value(0).toString();
        // Stored as both CASEID and UNIQUEKEY of the case, so it is made once and kept instead of
        // being asked for twice.
        const QString caseKey = GetUniqueID();
        // The arraignment hour goes into a column for times alone, so it is set on the fixed day
        // from timeOnlyDay() while the date has its own column. The court case number takes the
        // year of booking, such as 2024-CF-4417.
        insertRow(s, QStringLiteral("HMCASE"),
                  {{"BOOKNO", bookNo}, {"VORNID", vornid}, {"CASENO", QStringLiteral("CASE0001")}, {"CASEInt", 1}, {"CASEID", caseKey},
                   {"ACTIVE", 0}, {"CANCEL", 0}, {"BONDAMOUNT", bond}, {"BONDLEO", 1}, {"BONDLEOAMOUNT", bond},
                   {"BONDLEOAUTH", releasing.name}, {"STATUS", level.code}, {"STATUSDESC", level.description},
                   {"AGENCY", QStringLiteral("LCSO")}, {"AGENCYNAME", agencyName}, {"ARR_DATE", demoRecordDay(arrested)},
                   {"ARR_TIME", demoRecordTime(arrested)}, {"ADDBY", releasing.name}, {"ADDBYNO", releasing.perNo},
                   {"COURTCASENUM", QStringLiteral("%1-CF-%2").arg(booked.date().year()).arg(4417)}, {"ARRAIGCOUNTYCOURT", 1},
                   {"ARRAIGCOUNTYCOURTDATE", demoRecordDay(court)}, {"ARRAIGCOUNTYCOURTTIME", QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0))},
                   {"UNIQUEKEY", caseKey}});
        // Entered at 10:30 on the court day, an hour and a half after the arraignment's 9:00,
        // again as a time on the fixed day.
        insertRow(s, QStringLiteral("HMDISPO"),
                  {{"BOOKNO", bookNo}, {"CASENO", QStringLiteral("CASE0001")}, {"MNINO", vornid},
                   {"DISPODESC", QStringLiteral("RELEASED ON BOND, ARRAIGNMENT SET")}, {"ENTRYDATE", demoRecordDay(court)},
                   {"ENTRYTIME", QDateTime(plat::Values::timeOnlyDay(), QTime(10, 30))}, {"UNIQUEKEY", GetUniqueID()}});
        // He was held in the first dorm cell of his facility.
        s.exec(QStringLiteral("UPDATE HMHISTO SET CELLNO = (SELECT MIN(C.CELLNO) FROM CfgCell C WHERE C.FACILITYID = HMHISTO.FACICODE), "
                              "POD = (SELECT MIN(C.DORMCODE) FROM CfgCell C WHERE C.FACILITYID = HMHISTO.FACICODE) WHERE BOOKNO = ?"),
               {bookNo});
        // The power number stands both in POWERNO and in the release comment, so a change must be
        // made in both. BONDOUTAMOUNT is the sum of the charges' bonds, the same as on the case.
        s.exec(QStringLiteral("UPDATE HMHISTO SET RELOFFNAME = ?, RELOFFNO = ?, BONDOUT = 1, BONDOUTAMOUNT = ?, POWERNO = ?, "
                              "RELCOMMENT = ? WHERE BOOKNO = ?"),
               {releasing.name, releasing.perNo, bond, QStringLiteral("PWR-20417"),
                QStringLiteral("Bonded out through Lakeside Bail Bonds on power PWR-20417. Property returned and signed for; the "
                               "inmate was told to appear at the county court arraignment and to keep the court informed of his "
                               "address."),
                bookNo});
        site.notes << QStringLiteral("A released booking with every printed field filled: %1 (%2).").arg(name, bookNo);
    }
    // The site's wording of the disciplinary checklist's items 3 and 6, and the
    // institutions the blank minor infraction warning offers.
    for (const auto &[id, wording] : QList<QPair<const char *, const char *>>{
             {"DisciplinaryCheckListQuestion3", "Was the hearing held within 5 days of the delivery of the report?"},
             {"DisciplinaryCheckListQuestion6", "Did the investigation begin within 24 hours of the incident?"},
             {"WarningInstitution1", "Main Jail"},
             {"WarningInstitution2", "North Annex"},
             {"WarningInstitution3", "Other"}})
        s.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('JailIncident', ?, ?, ?)"),
               {QLatin1String(id), QLatin1String(wording), GetUniqueID()});
}

} // namespace parlane
