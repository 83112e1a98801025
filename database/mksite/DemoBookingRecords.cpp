// Demo booking records. The same site gets the same rows every time; dates
// follow each booking's own booking time.

#include "database/mksite/DemoBookingRecords.h"

#include "database/mksite/DemoBookingRecordsInternal.h"
#include "database/mksite/DemoCodeLists.h"
#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"
#include "platform/os/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <numeric>

namespace parlane {

// Fills the booking-side tables for the bookings in HOLDMARK, in one pass ordered by booking
// number. Code lists, officers, storage keys and the custody scale are loaded first, because the
// rows refer to them by key. The loop then queues each booking's rows in one BatchInsert per
// table, and these are flushed together before the statements that read the tables back. Values
// are drawn from Dice seeded with constants, so adding, removing or moving a draw changes what
// later draws from the same Dice give. The last step hands the named officers to
// demoFilledBookings, which completes two of the bookings.
void demoBookingRecords(OpenSite &site)
{
    plat::Session &s = *site.session;
    // Comes first because the rows below write fixed code keys, such as DEMOWATCH1 or DEMOSKILL5,
    // without looking them up.
    demoRecordCodeLists(s);

    // One booking held in memory for the loop. The rows are appended by brace initialisation, so
    // the fields must stay in the order of the SELECT's columns.
    struct Current {
        QString bookNo, vornid, key, facility;
        // Zero stands for an inmate without a cell; a null CELLKEY also converts to zero.
        qlonglong cellKey;
        // Invalid when the column is null; the loop then puts another time in its place.
        QDateTime booked;
        QString pod;
        // Kept as QVariant so that a null name, race or sex is still null when it is copied to the
        // event's person row.
        QVariant last, first, middle, race, sex;
    };
    QList<Current> bookings;
    // Columns are read by position, so a change to the SELECT list must be carried into the
    // row.at() numbers. ORDER BY BOOKNO fixes which booking takes which draws; without it the same
    // seeds could spread different values over the bookings.
    for (const QList<QVariant> &row : s.fetchAll(QStringLiteral("SELECT BOOKNO, VORNID, UNIQUEKEY, FACICODE, CELLKEY, BOOKTIMESTAMP, POD, "
                                                                "LNAME, FNAME, MNAME, RACE, SEX FROM HOLDMARK ORDER BY BOOKNO"))
                                            .rows)
        bookings.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString(), row.at(4).toLongLong(),
                         row.at(5).toDateTime(), row.at(6).toString().trimmed(), row.at(7), row.at(8), row.at(9), row.at(10), row.at(11)});
    // Three parallel lists: one index gives an officer's number, upper-case name and unique key,
    // so they must grow together.
    QStringList officers, officerNames, officerKeys;
    {
        // The enclosing block ends the query's life here, releasing its result set before the next
        // statements run on the session.
        QSqlQuery q = s.exec(QStringLiteral("SELECT PERNO, NAME, UNIQUEKEY FROM EmpMast ORDER BY PERNO"));
        while (q.next()) {
            officers << q.value(0).toString();
            officerNames << q.value(1).toString().trimmed().toUpper();
            officerKeys << q.value(2).toString();
        }
    }
    // With no employees a single blank officer stands in, so drawing an index below the list's
    // size and reading at it still work. The blank entry is left out again when the named officers
    // are gathered at the end.
    if (officers.isEmpty()) {
        officers << QString();
        officerNames << QString();
        officerKeys << QString();
    }

    const DemoPropertyStorage storage = demoPropertyStorage(s);
    // Maps a question code to its answers with their points, in ascending order of points; the
    // choice of answers for a severe charge depends on that order.
    const QHash<QString, DemoCustodyAnswers> scale = demoCustodyScale(s);
    // The main dice: officer, number of cases and charges, statutes, severity, assessment time,
    // event, watch and skill come from it, in that order within a booking. A new kind of record is
    // better given dice of its own, as those below are, so that these values stay put.
    Dice dice(29);
    // The property items draw from their own dice, so the other records stay as they were.
    Dice itemDice(31);
    // As with the other batches, add() takes its values by position in this column order, so a
    // column inserted here needs its value at the same place in the add() call.
    BatchInsert checkIns(s, QStringLiteral("CheckInOut"),
                         {QStringLiteral("CheckInOutId"), QStringLiteral("BookNo"), QStringLiteral("CheckInTime"), QStringLiteral("CheckInReasonCode"),
                          QStringLiteral("CheckInOfficerNumber"), QStringLiteral("UniqueKey")});
    // CASEID and UNIQUEKEY receive the same key, while the charges refer to their case by BOOKNO
    // and CASENO.
    BatchInsert cases(s, QStringLiteral("HMCASE"),
                      {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("CASENO"), QStringLiteral("CASEInt"),
                       QStringLiteral("CASEID"), QStringLiteral("ACTIVE"), QStringLiteral("BONDAMOUNT"), QStringLiteral("BONDLEO"),
                       QStringLiteral("BONDLEOAMOUNT"), QStringLiteral("BONDLEOAUTH"), QStringLiteral("STATUS"),
                       QStringLiteral("STATUSDESC"), QStringLiteral("AGENCY"), QStringLiteral("AGENCYNAME"), QStringLiteral("ARR_DATE"),
                       QStringLiteral("ARR_TIME"), QStringLiteral("ADDBY"), QStringLiteral("ADDBYNO"), QStringLiteral("UNIQUEKEY")});
    BatchInsert charges(s, QStringLiteral("HMCHARGE"),
                        {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("CASENO"), QStringLiteral("CHARGENO"),
                         QStringLiteral("CHARGEInt"), QStringLiteral("FSN"), QStringLiteral("FSDESC"), QStringLiteral("FCICCODEV"),
                         QStringLiteral("ACL"), QStringLiteral("ACD"), QStringLiteral("GOC"), QStringLiteral("GOCDESC"),
                         QStringLiteral("CHRGDISPO"), QStringLiteral("STATUSDESC"), QStringLiteral("UCR"), QStringLiteral("COUNTS"),
                         QStringLiteral("BondChargeAmount"), QStringLiteral("UNIQUEKEY")});
    // CreatedByFKey takes the officer's unique key from EmpMast, not the officer number most of
    // the other tables store.
    BatchInsert moves(s, QStringLiteral("HMMOVE"),
                      {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("MOVENO"), QStringLiteral("MOVEInt"),
                       QStringLiteral("DATE"), QStringLiteral("TIME"), QStringLiteral("DEST"), QStringLiteral("MOVETYPE"),
                       QStringLiteral("COMPLETE"), QStringLiteral("CreatedByFKey"), QStringLiteral("FACICODE"), QStringLiteral("UNIQUEKEY")});
    BatchInsert events(s, QStringLiteral("HMEVENT"),
                       {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("EVENTNO"), QStringLiteral("EVENTInt"),
                        QStringLiteral("REPORTDATE"), QStringLiteral("REPORTTIME"), QStringLiteral("OCCURFROMD"), QStringLiteral("OCCURFROMT"),
                        QStringLiteral("REPOFFNO"), QStringLiteral("REPOFFNAME"), QStringLiteral("FK_CFGMOVE"), QStringLiteral("DESCRIPTION"),
                        QStringLiteral("INCIDENT"), QStringLiteral("UNIQUEKEY")});
    // The inmate of each event among its persons, as an event added on screen has him.
    BatchInsert eventPersons(s, QStringLiteral("HMEVNPER"),
                             {QStringLiteral("EVNT_UNIQUEKEY"), QStringLiteral("INVOVLED_BOOKNO"), QStringLiteral("PERSONTYPE"),
                              QStringLiteral("LINKTOEVN"), QStringLiteral("LINKTOHM"), QStringLiteral("LINKINMNI"), QStringLiteral("ST_DATE"),
                              QStringLiteral("ST_TIME"), QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("MNAME"),
                              QStringLiteral("RACE"), QStringLiteral("SEX"), QStringLiteral("PERVORNID"), QStringLiteral("EVNT_GENERATED"),
                              QStringLiteral("UNIQUEKEY")});
    BatchInsert property(s, QStringLiteral("HMIPROP"),
                         {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("PROPERTYNO"), QStringLiteral("PROPERTYInt"),
                          QStringLiteral("RECDATE"), QStringLiteral("RECTIME"), QStringLiteral("RECOFFNO"), QStringLiteral("RECOFFNAME"),
                          QStringLiteral("LOCATION"),
                          QStringLiteral("LOCATIONCODE"), QStringLiteral("LOCKEY"), QStringLiteral("UNIQUEKEY")});
    // AVAILABLE is 0 for a container that holds an inmate's belongings and 1 for a spare one.
    BatchInsert containers(s, QStringLiteral("CFGPROPC"),
                           {QStringLiteral("CONTAINERID"), QStringLiteral("LOCKEY"), QStringLiteral("LOCATIONCODE"), QStringLiteral("CONTAINER"),
                            QStringLiteral("AVAILABLE"), QStringLiteral("UNIQUEKEY")});
    // An item is tied to its property record by BOOKNO and PROPERTYNO, and to its container by
    // CONTAINERID, which is 0 for an item that is not in one.
    BatchInsert items(s, QStringLiteral("HMPITEMS"),
                      {QStringLiteral("PROPITEMNO"), QStringLiteral("PROPITEMInt"), QStringLiteral("PROPERTYNO"), QStringLiteral("BOOKNO"),
                       QStringLiteral("VORNID"), QStringLiteral("GROUPID"), QStringLiteral("QTY"), QStringLiteral("DESCRIPTION"),
                       QStringLiteral("LOCATION"), QStringLiteral("LOCKEY"), QStringLiteral("CONTAINERID"), QStringLiteral("CASH"),
                       QStringLiteral("CASHAMOUNT"), QStringLiteral("KeptByInmate"), QStringLiteral("InInmateAccount"),
                       QStringLiteral("RELEASE"), QStringLiteral("RELEASENAME"), QStringLiteral("ReleasedDateTime"),
                       QStringLiteral("COMMENTS"), QStringLiteral("UNIQUEKEY")});
    // Drawn once, before the loop; the picture rows of the same kind of item all carry the same
    // image bytes.
    const QByteArray jewelryPhoto = demoItemPhoto(QColor(0xc8, 0xa2, 0x3c)), electronicsPhoto = demoItemPhoto(QColor(0x2b, 0x3a, 0x55)),
                     personalPhoto = demoItemPhoto(QColor(0x7a, 0x4a, 0x2a));
    // FK_UNIQUEKEY holds the unique key of the photographed item in HMPITEMS.
    BatchInsert pictures(s, QStringLiteral("HMIMAGES"),
                         {QStringLiteral("UNIQUEKEY"), QStringLiteral("FK_UNIQUEKEY"), QStringLiteral("PIMAGE"), QStringLiteral("IMAGE_TYPE"),
                          QStringLiteral("AddedBy"), QStringLiteral("AddedOn"), QStringLiteral("PictureDate")});
    // Each belonging with its item type. The type also decides the rest: 20002 may come in twos,
    // and 20003, 20005 and 20006 are photographed. Cash, type 20001, is not in this list because
    // every booking gets its own cash item.
    const QList<QPair<const char *, const char *>> belongings = {
        {"BLUE JEANS", "20002"},  {"BLACK T-SHIRT", "20002"}, {"WHITE SNEAKERS", "20002"}, {"LEATHER BELT", "20002"},
        {"WRISTWATCH", "20003"},  {"WEDDING RING", "20003"},  {"DRIVER LICENSE", "20004"}, {"CELL PHONE", "20005"},
        {"WALLET", "20006"},      {"HOUSE KEYS", "20006"}};
    // Runs on across the bookings, so no two inmates share a container, and the spare containers
    // continue from its last value.
    int containerNo = 0;
    BatchInsert issued(s, QStringLiteral("HMIssuedProp"),
                       {QStringLiteral("BookNo"), QStringLiteral("Item"), QStringLiteral("Size"), QStringLiteral("CfgIssuePropFKey"),
                        QStringLiteral("CfgIssuePropSizeFKey"), QStringLiteral("Quantity"), QStringLiteral("IssuedOn"),
                        QStringLiteral("IssuedByPerNo"), QStringLiteral("Returned"), QStringLiteral("ReceivedOn"),
                        QStringLiteral("ReceivedByPerNo"), QStringLiteral("UniqueKey")});
    // Must hold at least four items: the first three are issued at every booking and the fourth at
    // some, all fetched by index.
    const QList<DemoIssuableItem> issuable = demoIssuableItems(s);
    // The issued property and the assessments' details draw from dice of their own too.
    Dice issueDice(37);
    Dice assessDice(41);
    // Housing text by cell key, loaded once so that the assessments need no query per booking.
    const QHash<qlonglong, QString> housing = demoCellHousingRecords(s);
    BatchInsert watches(s, QStringLiteral("HMWatchLog"),
                        {QStringLiteral("BookNo"), QStringLiteral("VornId"), QStringLiteral("WatchTypeFKey"), QStringLiteral("WatchStart"),
                         QStringLiteral("WatchStartPerNo"), QStringLiteral("UniqueKey")});
    // Column 55 stands between 4 and 5 for both answers and points. The ten values drawn in the
    // loop therefore land in columns 1, 2, 3, 4, 55, 5, 6, 7, 8 and 9, and the fifth draw belongs
    // to 55.
    BatchInsert assessments(s, QStringLiteral("HMCUSTODYASSESS"),
                            {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("MNINO"), QStringLiteral("CUSTASSESSDATETIME"),
                             QStringLiteral("CLASSIFICATIONTYPE"), QStringLiteral("CUSTODYRESULT"), QStringLiteral("ANSWERQUESTION1"),
                             QStringLiteral("ANSWERQUESTION2"), QStringLiteral("ANSWERQUESTION3"), QStringLiteral("ANSWERQUESTION4"),
                             QStringLiteral("ANSWERQUESTION55"), QStringLiteral("ANSWERQUESTION5"), QStringLiteral("ANSWERQUESTION6"),
                             QStringLiteral("ANSWERQUESTION7"), QStringLiteral("ANSWERQUESTION8"), QStringLiteral("ANSWERQUESTION9"),
                             QStringLiteral("POINTSQUESTION1"),
                             QStringLiteral("POINTSQUESTION2"), QStringLiteral("POINTSQUESTION3"), QStringLiteral("POINTSQUESTION4"),
                             QStringLiteral("POINTSQUESTION55"), QStringLiteral("POINTSQUESTION5"), QStringLiteral("POINTSQUESTION6"),
                             QStringLiteral("POINTSQUESTION7"), QStringLiteral("POINTSQUESTION8"), QStringLiteral("POINTSQUESTION9"),
                             QStringLiteral("SUBTOTAL1"), QStringLiteral("SUBTOTAL2"), QStringLiteral("COMPTOTAL"), QStringLiteral("TOTALPOINTS"),
                             QStringLiteral("PRETRIAL"), QStringLiteral("SERIOUSCURRENTCHARGES"), QStringLiteral("SUPERVISORAPPROVAL"),
                             QStringLiteral("FINALCUSTODYLEVEL"), QStringLiteral("ASSESSOFFICERNAME"), QStringLiteral("ASSESSOFFICERNO"),
                             QStringLiteral("HOUSINGUNIT"), QStringLiteral("COMMENTS"), QStringLiteral("UNIQUEKEY")});
    // Names as EmpMast stores them, by officer number. The assessments and the final step use
    // these, while the other records take the upper-case list.
    QHash<QString, QString> officerNameOf;
    for (const QList<QVariant> &row : s.fetchAll(QStringLiteral("SELECT PERNO, NAME FROM EmpMast")).rows)
        officerNameOf.insert(row.at(0).toString(), row.at(1).toString());
    BatchInsert skills(s, QStringLiteral("InmateSkillsXRef"), {QStringLiteral("UniqueKey"), QStringLiteral("SkillFKey"), QStringLiteral("InmateFKey")});
    // Gain time earned or lost, drawn from their own dice; one may count for two cases.
    Dice adjustmentDice(41);
    BatchInsert adjustments(s, QStringLiteral("SENTENCEADJUSTMENTS"),
                            {QStringLiteral("BookNo"), QStringLiteral("AdjustmentID"), QStringLiteral("AdjustmentKind"),
                             QStringLiteral("AdjustmentAmount"), QStringLiteral("AdjustmentTime"), QStringLiteral("AdjustmentComments"),
                             QStringLiteral("AdjusterID"), QStringLiteral("AdjusterName"), QStringLiteral("UNIQUEKEY")});
    // Links an adjustment to the cases it counts for: AdjustmentID repeats the id written in
    // SENTENCEADJUSTMENTS.
    BatchInsert adjustedCases(s, QStringLiteral("SENTENCEADJCASELIST"),
                              {QStringLiteral("AdjustmentID"), QStringLiteral("BookNo"), QStringLiteral("CaseNo"), QStringLiteral("UNIQUEKEY")});
    const QStringList adjustmentComments = {QStringLiteral("Kitchen detail, five shifts."), QStringLiteral("Fight in the day room."),
                                            QStringLiteral("Good conduct for the month.")};
    // Disciplinary reports of some events, and the days some inmates worked;
    // their own dice keep the other records as they were.
    Dice workDice(37);
    // EVENTNO must repeat the number of the booking's event, since that is how the report points
    // to it.
    BatchInsert discipline(s, QStringLiteral("HMDISPLN"),
                           {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("EVENTNO"), QStringLiteral("DISPLNNO"),
                            QStringLiteral("DISPLNInt"), QStringLiteral("MNINO"), QStringLiteral("RULE_NUM"), QStringLiteral("RULE_CHARGE"), QStringLiteral("STMT_OF_FACTS"),
                            QStringLiteral("INCIDENT_DATE"), QStringLiteral("INCIDENT_TIME"), QStringLiteral("UNIQUEKEY")});
    BatchInsert workLog(s, QStringLiteral("WorkLog"),
                        {QStringLiteral("BookNo"), QStringLiteral("VORNID"), QStringLiteral("WORKLOGDATE"), QStringLiteral("WorkLogId"),
                         QStringLiteral("TrustyType"), QStringLiteral("TrustyTypeDescription"), QStringLiteral("UNIQUEKEY")});

    // The cases the agency brought in: arrested an hour or so before booking,
    // each charge with its statute, pending, and the officer's bond the sum of
    // the charges' bonds. The arrest times draw from their own dice.
    const QList<const DemoStatute *> &statutes = everydayStatutes();
    // value() gives a default where at() would fail, so a site without a primary agency gets an
    // empty name. PRIMARY is quoted because it is a reserved word in SQL.
    const QString agencyName = s.fetchAll(QStringLiteral("SELECT ORG FROM CFGAGNCY WHERE \"PRIMARY\" = 1")).rows.value(0).value(0).toString();
    Dice arrestDice(43);
    for (const Current &b : bookings) {
        // A booking without a valid time counts as booked one day ago by the platform clock. The
        // times below are built on this local value, not on b.booked.
        const QDateTime booked = b.booked.isValid() ? b.booked : plat::Clock::current().now().addDays(-1);
        // Drawn once per booking: the same officer checks the inmate in, receives the property and
        // signs the other records.
        const int officer = dice.below(int(officers.size()));
        checkIns.add({GetUniqueID(), b.bookNo, booked, -1, officers.at(officer), GetUniqueID()});

        // One or two cases. The count is needed again after this loop, when a sentence adjustment
        // is linked to each of them.
        const int caseCount = 1 + dice.below(2);
        for (int c = 1; c <= caseCount; ++c) {
            const QString caseKey = GetUniqueID();
            // The number and its padding are built the same way for the adjustment links below;
            // the second case is CASE0002 in both places.
            const QString caseNo = demoRecordNumber("CASE", c, 4);
            const int chargeCount = 1 + dice.below(3);
            // Summed in whole cents, so no rounding creeps in before the amount becomes Money.
            // Charges of 50000 and 100000 cents give the case a bond of 150000 cents.
            qlonglong bondCents = 0;
            bool felony = false;
            for (int g = 1; g <= chargeCount; ++g) {
                // Each pick is independent, so a case may carry the same statute twice.
                const DemoStatute &statute = *dice.pick(statutes);
                // A single charge of level F makes the whole case a felony; later charges cannot
                // clear the flag.
                felony |= qstrcmp(statute.level, "F") == 0;
                bondCents += statute.bondCents;
                // Charge numbers start again at CHRG0001 in each case, so a charge is identified
                // only together with its CASENO.
                charges.add({b.bookNo, b.vornid, caseNo, demoRecordNumber("CHRG", g, 4), g, QLatin1String(statute.fsn), QLatin1String(statute.description),
                             QLatin1String(statute.code), QLatin1String(statute.level), QLatin1String(statute.degree),
                             QLatin1String(kDemoOffenseCode), QLatin1String(kDemoOffenseDescription), QLatin1String(kDemoPendingCharge),
                             QLatin1String(kDemoPendingChargeDescription), QLatin1String(statute.ucr), 1,
                             QVariant::fromValue(plat::Money::fromCents(statute.bondCents)), GetUniqueID()});
            }
            const DemoCaseLevel level = demoCaseLevel(felony);
            const QVariant bond = QVariant::fromValue(plat::Money::fromCents(bondCents));
            // Between 45 and 134 minutes before booking: a draw of 30 gives 75 minutes, so a
            // booking at 10:00 has its arrest at 08:45. The arrest date is taken from this moment
            // too, and is the day before for a booking shortly after midnight.
            const QDateTime arrested = booked.addSecs(-60 * (45 + arrestDice.below(90)));
            cases.add({b.bookNo, b.vornid, caseNo, c, caseKey, 1, bond, 1, bond, officerNames.at(officer), level.code, level.description,
                       QStringLiteral("LCSO"), agencyName, demoRecordDay(arrested), demoRecordTime(arrested), officerNames.at(officer), officers.at(officer),
                       caseKey});
        }
        // An inmate without a cell gets no move.
        if (b.cellKey != 0)
            moves.add({b.bookNo, b.vornid, demoRecordNumber("MOV", 1, 4), 1, demoRecordDay(booked), demoRecordTime(booked.addSecs(3600)),
                       QStringLiteral("Cell assignment"), QStringLiteral("C"), 1, officerKeys.at(officer), b.facility, GetUniqueID()});
        // Shared by the property record and every item row below, which find each other by it.
        const QString propertyNo = demoRecordNumber("PROP", 1, 4);
        property.add({b.bookNo, b.vornid, propertyNo, 1, demoRecordDay(booked), demoRecordTime(booked.addSecs(1800)), officers.at(officer),
                      officerNames.at(officer), QStringLiteral("Property Room"), QStringLiteral("PROP"), storage.roomKey, GetUniqueID()});
        // The inmate's belongings in a numbered container of the property room, his
        // glasses kept on him, and his cash in the container or in his account.
        const int containerId = 10000 + ++containerNo;
        // The label is the running number and the id is that number plus 10000: the third booking
        // gets container "3" with id 10003.
        const QString container = QString::number(containerNo);
        containers.add({containerId, storage.roomKey, QStringLiteral("PROP"), container, 0, GetUniqueID()});
        // An invalid QVariant, used for item columns that have no value.
        const QVariant none;
        int itemNo = 0;
        // Queues one item, with its photograph where the type calls for one. It captures the
        // booking's locals by reference and counts itemNo up, so it is only good within this pass
        // of the loop. inAccount is a QVariant because it has a meaning for cash alone; other
        // items pass none.
        auto addItem = [&](const QString &groupId, const QVariant &qty, const QString &description, bool inContainer, bool cash,
                           const QVariant &amount, bool kept, const QVariant &inAccount, bool released, const QVariant &comments) {
            ++itemNo;
            // Made before the rows because the item and its picture both need it.
            const QString itemKey = GetUniqueID();
            // Valuables and personal items are photographed when they are taken in.
            if (groupId == u"20003" || groupId == u"20005" || groupId == u"20006")
                pictures.add({GetUniqueID(), itemKey,
                              groupId == u"20003" ? jewelryPhoto : groupId == u"20005" ? electronicsPhoto : personalPhoto,
                              QStringLiteral("Property"), QStringLiteral("DEMO"), booked.addSecs(1800), booked.addSecs(1800)});
            // Container name, room key and container id follow inContainer together, and the
            // release name and time follow released, so an item never has only part of either set.
            items.add({demoRecordNumber("PROPITEM", itemNo, 4), itemNo, propertyNo, b.bookNo, b.vornid, groupId, qty, description,
                       inContainer ? QVariant(container) : none, inContainer ? QVariant(storage.roomKey) : QVariant(0),
                       inContainer ? containerId : 0, cash ? 1 : 0, amount, kept ? 1 : 0, inAccount, released ? 1 : 0,
                       released ? QVariant(QStringLiteral("SELF")) : none, released ? QVariant(booked.addDays(1)) : none, comments,
                       itemKey});
        };
        // Two to four belongings. They are drawn independently, so the same one can appear twice.
        const int count = 2 + itemDice.below(3);
        for (int i = 0; i < count; ++i) {
            const auto &[description, type] = itemDice.pick(belongings);
            // Clothing, type 20002, comes as one or two pieces; anything else is a single item.
            addItem(QLatin1String(type), 1 + (qstrcmp(type, "20002") == 0 ? itemDice.below(2) : 0), QLatin1String(description), true,
                    false, none, false, none, itemDice.chance(8),
                    itemDice.chance(20) ? QVariant(QStringLiteral("Worn; scuffed on the left side.")) : none);
        }
        // Glasses stay with the inmate, so the row has no container and is marked as kept. Their
        // type, 20006, still gives them a photograph.
        if (itemDice.chance(40))
            addItem(QStringLiteral("20006"), 1, QStringLiteral("EYEGLASSES"), false, false, none, true, none, false, none);
        // One draw decides both places: cash in the account is not in the container, and the other
        // way round.
        const bool inAccount = itemDice.chance(50);
        // From 1.00 to 150.75 in steps of a quarter: the largest draw, 599, gives 100 + 25 * 599 =
        // 15075 cents. The quantity stays empty because the amount is what counts.
        addItem(QStringLiteral("20001"), none, QStringLiteral("U.S. CURRENCY"), !inAccount, true,
                QVariant::fromValue(plat::Money::fromCents(100 + 25 * itemDice.below(600))), false, inAccount ? 1 : 0, false, none);
        // The jumpsuit in a size, the blanket and a towel at one issue; now
        // and then sandals later that day, sometimes back again.
        const QVariant noText(QMetaType::fromType<QString>()), noTime(QMetaType::fromType<QDateTime>());
        // Queues one issued item. An item that is returned comes back one day after its issue,
        // received by the same officer; otherwise those columns get the typed nulls.
        auto issue = [&](const DemoIssuableItem &item, const QDateTime &on, bool returned) {
            // -1 marks an item without sizes, for which nothing is drawn.
            const int size = item.sizes.isEmpty() ? -1 : issueDice.below(int(item.sizes.size()));
            // The size key is the item's key, an S and the size's place counted from one, so the
            // third size of an item ends in S3. It has to agree with the size keys that
            // demoIssuableItems sets up.
            issued.add({b.bookNo, QLatin1String(item.description), size < 0 ? noText : QVariant(item.sizes.at(size)),
                        QLatin1String(item.key), size < 0 ? noText : QVariant(QStringLiteral("%1S%2").arg(QLatin1String(item.key)).arg(size + 1)),
                        1, on, officers.at(officer), returned ? 1 : 0, returned ? QVariant(on.addDays(1)) : noTime,
                        returned ? QVariant(officers.at(officer)) : noText, GetUniqueID()});
        };
        for (int i : {0, 1, 2}) issue(issuable.at(i), booked.addSecs(2700), false);
        if (issueDice.chance(30)) issue(issuable.at(3), booked.addSecs(6 * 3600), issueDice.chance(50));
        // The initial custody classification two hours after booking, by
        // the site's scale: a severe charge scores high in items A to E.
        const bool severe = dice.chance(20);
        // Between 120 and 139 minutes after booking.
        const QDateTime assessed = booked.addSecs(7200 + 60 * dice.below(20));
        QStringList answers;
        QList<int> points;
        // The scale must hold all ten codes, with at least two answers for each of the first five,
        // or the index chosen below would lie outside the list.
        for (int q = 0; q < 10; ++q) {
            const DemoCustodyAnswers &offered = scale.value(QLatin1String(kDemoInitialCustodyCodes[q]));
            const int n = int(offered.size());
            // The first five questions follow the severity. With five answers, a severe charge
            // draws from indexes 2 to 4, the higher points, and any other charge from 0 or 1.
            // Taking n - n / 2 for the range reaches the last answer for odd and even counts
            // alike. The other five questions draw from all their answers.
            const int at = q < 5 ? (severe ? n / 2 + assessDice.below(n - n / 2) : assessDice.below(2)) : assessDice.below(n);
            answers << QLatin1String(offered.at(at).first);
            points << offered.at(at).second;
        }
        const int subtotal1 = points.at(0) + points.at(1) + points.at(2) + points.at(3) + points.at(4);
        const int total = std::accumulate(points.cbegin(), points.cend(), 0);
        // Tested from the top down. A first subtotal of 7 is enough for MAXIMUM even when the
        // total is only 7; with a lower subtotal, totals of 8 to 14 give MEDIUM and 1 to 7
        // MINIMUM. A total of zero gives no level, which is stored as null.
        const QString level = subtotal1 >= 7 || total >= 15 ? QStringLiteral("MAXIMUM")
                              : total >= 8                  ? QStringLiteral("MEDIUM")
                              : total > 0                   ? QStringLiteral("MINIMUM")
                                                            : QString();
        const QString assessor = officers.at(officer);
        // Built up in the column order of the assessments batch; the booking's VORNID also fills
        // MNINO.
        QVariantList row{b.bookNo, b.vornid, b.vornid, assessed, QStringLiteral("I"), level.isEmpty() ? noText : QVariant(level)};
        // All ten answers go in before the ten points, as the columns are laid out.
        for (const QString &a : answers) row << a;
        for (int p : points) row << p;
        // The second subtotal is what remains of the total: a first subtotal of 5 in a total of 9
        // leaves 4. The total itself is written twice, for COMPTOTAL and TOTALPOINTS, and the
        // level again as the final custody level.
        row << subtotal1 << total - subtotal1 << total << total << 1 << QStringLiteral("DRIVING UNDER THE INFLUENCE") << QStringLiteral("F")
            << (level.isEmpty() ? noText : QVariant(level)) << officerNameOf.value(assessor) << assessor
            << (b.cellKey != 0 ? QVariant(housing.value(b.cellKey)) : noText)
            << (assessDice.chance(30) ? QVariant(QStringLiteral("Cooperative during the interview.")) : noText) << GetUniqueID();
        assessments.add(row);
        if (dice.chance(15)) {
            // Reported by the officer on duty where the inmate is housed.
            const QDateTime happened = booked.addDays(1);
            // A booking gets at most one event here, so its number is always EVN0001. The key and
            // the number are both needed below to tie the person row to the event.
            const QString eventKey = GetUniqueID(), eventNo = demoRecordNumber("EVN", 1, 4);
            // The location is the annex first, then pod B, then the default, so an inmate in a pod
            // B of the annex is still placed at the annex.
            events.add({b.bookNo, b.vornid, eventNo, 1, demoRecordDay(happened), demoRecordTime(happened), demoRecordDay(happened), demoRecordTime(happened.addSecs(-900)),
                        officers.at(officer), officerNames.at(officer),
                        demoEventLocationKeys().at(b.facility == u"ANNEX" ? 2 : b.pod == u"B" ? 1 : 0),
                        QStringLiteral("Verbal altercation in the day room."), 1, eventKey});
            // Points to the event by key and by number, and copies the inmate's name, race and sex
            // from the booking as they were read.
            eventPersons.add({eventKey, b.bookNo, QStringLiteral("I"), eventNo, b.bookNo, b.vornid, demoRecordDay(happened), demoRecordTime(happened),
                              b.last, b.first, b.middle, b.race, b.sex, b.vornid, 1, GetUniqueID()});
            // Drawn only when there is an event, since the report refers to one.
            if (workDice.chance(50))
                discipline.add({b.bookNo, b.vornid, demoRecordNumber("EVN", 1, 4), demoRecordNumber("DSP", 1, 4), 1, b.vornid, QStringLiteral("2-11"),
                                 QStringLiteral("DISRESPECT TO STAFF"),
                                 QStringLiteral("The inmate argued with the officer and refused to return to his cell."),
                                 demoRecordDay(booked.addDays(1)), demoRecordTime(booked.addDays(1)), GetUniqueID()});
        }
        if (workDice.chance(20)) {
            // Looks back 5 to 14 days.
            const int days = 5 + workDice.below(10);
            for (int d = days; d >= 1; --d) {
                // Counted back from the clock's today, not from the booking time as the other
                // records are. The days run from the oldest to yesterday, each at 07:00.
                const QDateTime worked(plat::Clock::current().today().addDays(-d), QTime(7, 0));
                // Leaves out days before the booking. With seven days drawn and a booking three
                // days ago at 10:00, only the last two days are logged.
                if (worked > booked)
                    workLog.add({b.bookNo, b.vornid, worked, GetUniqueID(), QStringLiteral("T1"), QStringLiteral("Kitchen worker"), GetUniqueID()});
            }
        }
        // The key must be one of DEMOWATCH1 to DEMOWATCH3; the watch starts 90 minutes after
        // booking.
        if (dice.chance(5))
            watches.add({b.bookNo, b.vornid, QStringLiteral("DEMOWATCH%1").arg(1 + dice.below(3)), booked.addSecs(5400), officers.at(officer),
                         GetUniqueID()});
        // InmateFKey takes the booking's unique key, not its booking number.
        if (dice.chance(20)) skills.add({GetUniqueID(), QStringLiteral("DEMOSKILL%1").arg(1 + dice.below(5)), b.key});
        if (adjustmentDice.chance(30)) {
            const QString id = GetUniqueID();
            const int kind = 1 + adjustmentDice.below(5);
            // The amount runs from 0.25 to 3 in quarters; dividing by 4.0 rather than 4 keeps the
            // fraction.
            adjustments.add({b.bookNo, id, kind, (1 + adjustmentDice.below(12)) / 4.0, booked.addDays(2), adjustmentDice.pick(adjustmentComments),
                             officers.at(officer), officerNames.at(officer), GetUniqueID()});
            // One link for each case of the booking, so an adjustment counts for two cases when
            // the booking has two.
            for (int c = 1; c <= caseCount; ++c) adjustedCases.add({id, b.bookNo, demoRecordNumber("CASE", c, 4), GetUniqueID()});
        }
    }
    // Spare containers of the property room, free for the next inmates.
    for (int spare = 1; spare <= 10; ++spare)
        containers.add({10000 + containerNo + spare, storage.roomKey, QStringLiteral("PROP"), QString::number(containerNo + spare), 1,
                        GetUniqueID()});
    // Rows still queued must be written before the count and the final step below, which read
    // these tables. A batch added above has to be added to this list too.
    for (BatchInsert *batch : {&checkIns, &cases, &charges, &moves, &events, &eventPersons, &property, &containers, &items, &pictures, &issued,
                               &watches, &assessments, &skills, &adjustments, &adjustedCases, &discipline, &workLog})
        batch->flush();
    // Recounts the property records at every storage location from the table itself; a location
    // without any gets 0.
    s.exec(QStringLiteral("UPDATE CFGPROPL SET ONLOC = (SELECT COUNT(*) FROM HMIPROP P WHERE P.LOCKEY = CFGPROPL.LOCKEY)"));

    // Leaves out the blank officer that stands in when there are no employees, so the list can be
    // empty.
    QList<DemoOfficer> named;
    for (int i = 0; i < officers.size(); ++i)
        if (!officers.at(i).isEmpty()) named.append({officers.at(i), officerNameOf.value(officers.at(i)).trimmed()});
    // Runs last because it picks its bookings from finished data, for instance a housed one
    // without an event, which can only be told once the events are written.
    demoFilledBookings(site, named);
}

} // namespace parlane

