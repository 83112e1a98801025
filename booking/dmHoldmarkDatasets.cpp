// The child-record datasets of the booking data module: what the booking
// screens read and write of a booking besides its row, its visitors and its
// keep-from lists.
#include "booking/dmHoldmark.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DataSource.h"
#include "platform/os/Clock.h"

#include <QHash>
#include <QPointer>

namespace {

// Sets up the datasets, routines and data sources through which the booking screens work on a
// booking's cases, charges, property, events, movements and assessments, and keeps some of them in
// step with each other. CreateBookingChildDatasets gives them their SQL, update tables, extra
// fields and handlers; the handlers act later, when a screen opens, scrolls or posts. A change of
// the cases recalculates the bond totals, a scroll of the property reloads its items, and a posted
// event reloads its disciplines, persons and tickets. SetVictimsWhere and SetJailMasterFields2
// work on the finished datasets, so creation has to come first.
QDateTime todayMidnight() { return QDateTime(plat::Clock::current().today(), QTime(0, 0)); }

// The check-in/out rows of a booking with the texts of their reasons.
const QString kCheckInOutSql = QStringLiteral(
    "SELECT C.CheckInOutId, C.BookNo, C.CheckInTime, C.CheckInReasonCode, C.CheckInOfficerName, C.CheckInOfficerNumber, "
    "C.CheckOutTime, C.CheckOutReasonCode, C.CheckOutOfficerName, C.CheckOutOfficerNumber, C.UniqueKey, "
    "RI.CheckInOutReasonString AS CheckInReason, RO.CheckInOutReasonString AS CheckOutReason "
    "FROM CheckInOut C "
    "LEFT JOIN CfgCheckInOutReasons RI ON RI.CheckInOutReasonCode = C.CheckInReasonCode "
    "LEFT JOIN CfgCheckInOutReasons RO ON RO.CheckInOutReasonCode = C.CheckOutReasonCode "
    "WHERE C.BookNo = :BOOKNO ORDER BY C.CheckInTime DESC");

} // namespace

// Works through four local helpers: child for editable datasets, list for read-only ones, search
// for search queries and, at the end, source for data sources. A dataset that fits none of them is
// made with newQuery directly. Handlers and macros are set here, before a screen can open a
// dataset, because several queries cannot run without the parameter or the text they supply.
void TdtmHoldmark::CreateBookingChildDatasets()
{
    // A dataset that stamps a key on its new rows and writes back to its table.
    auto child = [this](const char *name, const QString &sql, const QString &updateTable = QString()) {
        TQvMSQuery *q = newQuery(this, name, dbJAIL, sql);
        // Many of these SELECTs join other tables, so the table to write back to is named apart
        // from the SQL. Columns that come from a join or an expression are mostly declared read
        // only further down.
        if (!updateTable.isEmpty()) q->setUpdateTable(updateTable);
        q->afterInsert = [this](plat::Dataset &d) { AllDataSetsAfterInsert(d); };
        return q;
    };
    // For datasets that are shown but not edited. They get no afterInsert handler, as no rows are
    // added through them.
    auto list = [this](const char *name, const QString &sql) {
        TQvMSQuery *q = newQuery(this, name, dbJAIL, sql);
        q->setReadOnly(true);
        return q;
    };
    // Stamps keys like child, but sets no update table; a caller that writes through the query
    // adds it, as qryCheckInOut does below.
    auto search = [this](const char *name, const QString &sql, const QString &table) {
        auto *q = new TQvMSSearchQuery(this);
        q->setObjectName(QLatin1String(name));
        q->setSql(sql);
        // Named before the connection is set, so nothing connects while the module is made.
        q->SetAutoLoadIndexDefs(false);
        q->SetTableName(table);
        q->setConnection(dbJAIL);
        q->afterInsert = [this](plat::Dataset &d) { AllDataSetsAfterInsert(d); };
        return q;
    };
    // Set as a beforeOpen handler, so a dataset reopened after midnight takes the new day. The
    // value is the start of the day: at 14:30 a visit planned for 09:00 of the same day still
    // passes a test for >= :Today.
    auto today = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("Today"), todayMidnight()); };

    // --- cases, charges, dispositions, victims
    // With the texts the case list shows of a case's state: its level of
    // activity, whether a sentence is set, the probable-cause finding, the
    // court transmission, and whether it is sealed.
    // Who posted the bond: a business by its name, a person by last, first
    // and middle name joined by blanks, by the kind of index number.
    qryCases = child("qryCases",
                     QStringLiteral("SELECT C.*, CASE WHEN C.BondPaidByNo LIKE '%MBI%' THEN COALESCE(TRIM(B.NAME), '') "
                                    "WHEN C.BondPaidByNo LIKE '%MNI%' THEN TRIM(COALESCE(TRIM(P.LNAME), '') || ' ' || "
                                    "COALESCE(TRIM(P.FNAME), '') || ' ' || COALESCE(TRIM(P.MNAME), '')) ELSE '' END AS BondPaidByName, "
                                    "CASE WHEN C.ACTIVE = 1 AND C.CANCEL = 0 THEN 'ACTIVE' WHEN C.CANCEL = 1 THEN 'DISMISSED' "
                                    "ELSE 'CLOSE' END AS CASE_STATE, "
                                    "CASE WHEN C.CaseCompleteFlag = 1 THEN 'SERVED' WHEN C.CaseGroup <> 0 THEN 'SENTENCED' "
                                    "ELSE 'NOT SENTENCED' END AS SENTENCE_STATUS, "
                                    "CASE WHEN C.PROBABLECAUSE = 1 THEN 'Yes' WHEN C.NOPROBABLECAUSE = 1 THEN 'No' ELSE '' END "
                                    "AS Probable_Cause, "
                                    "CASE WHEN C.TransmitStatusKey = 2 THEN 'Pending' WHEN C.TransmitStatusKey = 3 THEN 'Sent' "
                                    "ELSE 'Unsent' END AS TransmitStatusKeyDescription, "
                                    "CASE WHEN C.SEAL = 1 THEN 1 ELSE 0 END AS IsSealed "
                                    "FROM HMCASE C LEFT JOIN MNI P ON P.VORNID = C.BondPaidByNo "
                                    "LEFT JOIN MBI B ON B.MBINO = C.BondPaidByNo "
                                    "WHERE C.BOOKNO = :BookNo ORDER BY C.CASEInt"),
                     QStringLiteral("HMCASE"));
    // These columns are worked out by the SELECT and are not stored in HMCASE, hence read only.
    // The order of the CASE branches matters: CANCEL = 1 reads DISMISSED whatever ACTIVE holds,
    // and ACTIVE = 0 with CANCEL = 0 reads CLOSE. CaseCompleteFlag is tested before CaseGroup, so
    // a completed case with a group reads SERVED, not SENTENCED. A TransmitStatusKey other than 2
    // or 3, NULL included, reads Unsent.
    for (const char *name : {"BondPaidByName", "CASE_STATE", "SENTENCE_STATUS", "Probable_Cause", "TransmitStatusKeyDescription"})
        qryCases->addField(QLatin1String(name), plat::DataType::String).setReadOnly(true);
    // The SELECT turns a NULL in SEAL into 0, so the field reads false for a case where nothing
    // was recorded.
    qryCases->addField(QStringLiteral("IsSealed"), plat::DataType::Boolean).setReadOnly(true);
    for (const char *amount : {"BONDAMOUNT", "BONDLEOAMOUNT", "BONDJUDGEAMOUNT"}) qryCases->addField(QLatin1String(amount), plat::DataType::Money);
    // A case's bond is the officer's and the judge's together; the booking's
    // totals follow every change of its cases.
    qryCases->beforePost = [](plat::Dataset &ds) {
        // Runs before the row is written, so the stored amount is the sum: 500.00 from the officer
        // and 250.00 from the judge give 750.00. A figure put into BONDAMOUNT directly is replaced
        // by this step.
        ds.fieldByName(QStringLiteral("BONDAMOUNT"))
            .setMoney(ds.fieldByName(QStringLiteral("BONDLEOAMOUNT")).asMoney() + ds.fieldByName(QStringLiteral("BONDJUDGEAMOUNT")).asMoney());
    };
    // Assigned before the lines that copy it to delete, open and cancel. A handler put here later
    // would have to be copied again, or the totals would follow some of these changes in a
    // different way.
    qryCases->afterPost = [this](plat::Dataset &) { CalculateCaseBondTotals(); };
    qryCases->afterDelete = qryCases->afterPost;
    qryCases->afterOpen = qryCases->afterPost;
    // A case edit clears the totals; a cancelled one leaves the list as it was.
    qryCases->afterCancel = qryCases->afterPost;
    qryCases->beforeEdit = [this](plat::Dataset &ds) { qryCasesBeforeEdit(ds); };
    // InsertNewCase is handed the write of the new row as a function, so it decides when the row
    // goes to the table and can do work before and after it.
    qryCases->onInsertWrite = [this](plat::Dataset &ds, const std::function<void()> &write) { InsertNewCase(ds, write); };
    // Two datasets share this text but have their own parameters and position. A screen can show
    // the charges of one case in qrySelectedCharges while qryCharges stays on another.
    const QString charges = QStringLiteral("SELECT * FROM HMCHARGE WHERE BOOKNO = :BookNo AND CASENO = :CaseNo ORDER BY CHARGEInt");
    qryCharges = child("qryCharges", charges, QStringLiteral("HMCHARGE"));
    qrySelectedCharges = child("qrySelectedCharges", charges, QStringLiteral("HMCHARGE"));
    // Takes the charges of the whole booking, whatever their case, sorted so that those of one
    // case stand together.
    qryAllCurrentCharges = child("qryAllCurrentCharges",
                                 QStringLiteral("SELECT * FROM HMCHARGE WHERE BOOKNO = :BookNo ORDER BY CASENO, CHARGEInt"),
                                 QStringLiteral("HMCHARGE"));
    // SUM over no rows gives NULL, so COALESCE makes a case without charges read 0. A charge whose
    // FINE is NULL is skipped by SUM: fines of 100, NULL and 50 give 150.
    qryGetTotalFinesAndBonds = list("qryGetTotalFinesAndBonds",
                                    QStringLiteral("SELECT COALESCE(SUM(FINE), 0) AS TotalFines, COALESCE(SUM(BondChargeAmount), 0) AS "
                                                   "TotalBonds FROM HMCHARGE WHERE BOOKNO = :BOOKNO AND CASENO = :CASENO"));
    // The sums are expressions rather than columns of HMCHARGE, so their money type is stated
    // here.
    for (const char *name : {"TotalFines", "TotalBonds"}) qryGetTotalFinesAndBonds->addField(QLatin1String(name), plat::DataType::Money);
    // On the jail configuration's jail connection, as the fine screens expect.
    qryCalcTotalFines = newQuery(this, "qryCalcTotalFines", dtmJAILCFG ? static_cast<plat::Connection *>(dtmJAILCFG->dbJail) : dbJAIL,
                                 QStringLiteral("SELECT COALESCE(SUM(FINE), 0) AS TOTALFINES FROM HMCHARGE "
                                                "WHERE BOOKNO = :BOOKNO AND CASENO = :CASENO"));
    // The list helper ties its query to dbJAIL, which is why this one is made by newQuery and set
    // read only by hand. The connection is chosen once, here: if dtmJAILCFG does not exist yet,
    // the query stays on dbJAIL even when that module is created later.
    qryCalcTotalFines->setReadOnly(true);
    qryCalcTotalFines->addField(QStringLiteral("TOTALFINES"), plat::DataType::Money);

    // Not made by child, because a new disposition gets its own handler, qryHMDispoAfterInsert, in
    // place of the general one. The descending order puts the latest next-disposition day first.
    qryHMDispo = newQuery(this, "qryHMDispo", dbJAIL,
                          QStringLiteral("SELECT * FROM HMDISPO WHERE BOOKNO = :BookNo AND CASENO = :CaseNo "
                                         "ORDER BY NEXTDISPODAY DESC, NEXTDISPOTIME DESC"));
    qryHMDispo->setUpdateTable(QStringLiteral("HMDISPO"));
    qryHMDispo->addField(QStringLiteral("ENTRYDATE"), plat::DataType::DateTime);
    qryHMDispo->addField(QStringLiteral("ENTRYTIME"), plat::DataType::DateTime);
    qryHMDispo->afterInsert = [this](plat::Dataset &ds) { qryHMDispoAfterInsert(ds); };

    // The &Where part is a macro: its text is put into the SQL, while :BOOKNO and :CASENO are
    // bound as values. The picture is the newest one of type 'F' by date and then time, and NULL
    // when the person has none. Because of the LEFT JOIN a victim without a row in the person
    // index still appears, with that side empty.
    qryVictims = child("qryVictims",
                       QStringLiteral("SELECT V.*, P.LNAME AS MNI_LNAME, P.FNAME AS MNI_FNAME, P.MNAME AS MNI_MNAME, P.DOB AS MNI_DOB, "
                                      "(SELECT G.IMAGE01 FROM MNI_Mug G WHERE G.VORNID = V.VICVORNID AND G.IMAGE_TYPE = 'F' "
                                      "ORDER BY G.DATE DESC, G.TIME DESC LIMIT 1) AS VICPICTURE, "
                                      "P.DOB AS DOB, fnqv_IsJuvenile2(P.DOB, V.ENTRYDATE, :Today) AS IsJuvenile, P.IDSTATE AS STATE_ID, "
                                      "P.SID AS SID, P.FBI AS FBI_ID, P.OCA AS OCA_ID, P.CITIZEN_OF AS CITIZENSHIP, P.IDNO AS DRIVERLICENSENO, "
                                      "P.NCIC_FPC AS PRINTS, TRIM(COALESCE(P.HENRY_TOP, '') || '/' || COALESCE(P.HENRY_BOT, '')) AS HENRY, "
                                      "TRIM(COALESCE(P.B_CITY, '') || ' ' || COALESCE(P.B_STATE, '')) AS PLACEOFBIRTH "
                                      "FROM HMVICTIM V LEFT JOIN MNI P ON P.VORNID = V.VICVORNID "
                                      "WHERE &Where ORDER BY P.LNAME, P.FNAME"),
                       QStringLiteral("HMVICTIM"));
    // VICPICTURE comes from a subselect on MNI_Mug, so it is typed here and kept out of edits;
    // HMVICTIM has the victim, not the picture.
    qryVictims->addField(QStringLiteral("VICPICTURE"), plat::DataType::Blob).setReadOnly(true);
    // The person index's side of a victim, read only; IsJuvenile: younger
    // than the juvenile age when entered as a victim.
    qryVictims->addField(QStringLiteral("IsJuvenile"), plat::DataType::Boolean).setReadOnly(true);
    qryVictims->addField(QStringLiteral("DOB"), plat::DataType::DateTime).setReadOnly(true);
    for (const char *name : {"STATE_ID", "SID", "FBI_ID", "OCA_ID", "CITIZENSHIP", "DRIVERLICENSENO", "PRINTS", "HENRY", "PLACEOFBIRTH"})
        qryVictims->addField(QLatin1String(name), plat::DataType::String).setReadOnly(true);
    // Supplies :Today on every open, the reopening in SetVictimsWhere included, so callers need
    // not bind it. Unlike the today handler above it passes the present time, not midnight.
    qryVictims->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("Today"), plat::Clock::current().now()); };
    // Without a text for the macro the SQL could not run. The default takes the victims of the
    // whole booking, the same text SetVictimsWhere uses for an empty case number.
    qryVictims->setMacro(QStringLiteral("Where"), QStringLiteral("V.BOOKNO = :BOOKNO"));
    // A victim's relationship to the inmate; cancelling adds no victim.
    lkpdlgRelationship = {QStringLiteral("Select Relationship To Inmate"),
                          {{QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), 20}}};
    lkpdlgRelationship.upperCase = true;

    // --- events, their persons, tickets and disciplines
    // LOCATION_DISP: the location row's description where the event names
    // one (FK_CFGMOVE), else the location typed on older events.
    qryEvent = child("qryEvent",
                     QStringLiteral("SELECT E.*, M.DESCRIPT AS MOVEDESC, COALESCE(L.DESCRIPT, E.LOCATION) AS LOCATION_DISP "
                                    "FROM HMEVENT E LEFT JOIN CFGMOVE M ON M.MOVEMENT = E.MOVEMENT "
                                    "LEFT JOIN CFGMOVE L ON L.UNIQUEKEY = E.FK_CFGMOVE "
                                    "WHERE E.BOOKNO = :BookNo ORDER BY E.EVENTInt"),
                     QStringLiteral("HMEVENT"));
    // CFGMOVE is joined twice: as M by the movement code and as L by the row key of the location.
    // Both columns can therefore come from other tables than HMEVENT and are not written back. An
    // edit of the location has to go to the event's own columns.
    for (const char *name : {"MOVEDESC", "LOCATION_DISP"}) qryEvent->addField(QLatin1String(name), plat::DataType::String).setReadOnly(true);
    // The detail lists of the event are reloaded once its row is written; see EventAfterPost for
    // the order and the keys.
    qryEvent->afterPost = [this](plat::Dataset &) { EventAfterPost(); };
    // The persons are found by the event's UNIQUEKEY, while tickets and disciplines are found by
    // BookNo and EventNo. Code that reloads the three must bind different parameters for them.
    qryEvnPer = child("qryEvnPer", QStringLiteral("SELECT * FROM HMEVNPER WHERE EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY ORDER BY IncidentNo"),
                      QStringLiteral("HMEVNPER"));
    qryHMTickets = child("qryHMTickets",
                         QStringLiteral("SELECT * FROM HMTICKET WHERE BOOKNO = :BookNo AND EVENTNO = :EventNo ORDER BY TICKETInt"),
                         QStringLiteral("HMTICKET"));
    qryHMDispln = child("qryHMDispln",
                        QStringLiteral("SELECT * FROM HMDISPLN WHERE BOOKNO = :BookNo AND EVENTNO = :EventNo ORDER BY DISPLNNO"),
                        QStringLiteral("HMDISPLN"));
    // This dataset and qryAddEvent read the same rows as qryEvent but have no afterPost handler
    // here. Events can be added through them without moving the cursor of the list on screen and
    // without running EventAfterPost.
    qryInsertEvent = child("qryInsertEvent", QStringLiteral("SELECT * FROM HMEVENT WHERE BOOKNO = :BookNo ORDER BY EVENTInt"),
                           QStringLiteral("HMEVENT"));
    qryAddEvent = child("qryAddEvent", QStringLiteral("SELECT * FROM HMEVENT WHERE BOOKNO = :BookNo ORDER BY EVENTInt"),
                        QStringLiteral("HMEVENT"));
    qryAddEventPer = child("qryAddEventPer", QStringLiteral("SELECT * FROM HMEVNPER WHERE EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY"),
                           QStringLiteral("HMEVNPER"));
    // The event an event person row was taken from.
    qryGetOrigialFromHMEvent = child("qryGetOrigialFromHMEvent",
                                     QStringLiteral("SELECT * FROM HMEVENT WHERE UNIQUEKEY = :EVNT_UNIQUEKEY"), QStringLiteral("HMEVENT"));

    // --- property
    qryProperty = child("qryProperty", QStringLiteral("SELECT * FROM HMIPROP WHERE BOOKNO = :BOOKNO ORDER BY PROPERTYInt"),
                        QStringLiteral("HMIPROP"));
    // Moving to another property row reloads qryPropItems for that row; the items have no master
    // link of their own in SetJailMasterFields2.
    qryProperty->afterScroll = [this](plat::Dataset &) { PropertyAfterScroll(); };
    // The items with their picture (at most one of image type 'Property' per
    // item): UNIKEY is the picture row's key.
    qryPropItems = child("qryPropItems",
                         QStringLiteral("SELECT P.*, I.UNIQUEKEY AS UNIKEY, I.FK_UNIQUEKEY, I.PIMAGE, I.IMAGE_TYPE FROM HMPITEMS P "
                                        "LEFT JOIN HMIMAGES I ON I.FK_UNIQUEKEY = P.UNIQUEKEY AND I.IMAGE_TYPE = 'Property' "
                                        "WHERE P.BOOKNO = :BookNo AND P.PROPERTYNO = :PropertyNo ORDER BY P.PROPITEMInt"),
                         QStringLiteral("HMPITEMS"));
    // These belong to the joined HMIMAGES row and are NULL for an item without a picture. HMPITEMS
    // is the update table here, so a picture is written through qryHMImages instead.
    for (const char *picture : {"UNIKEY", "FK_UNIQUEKEY", "IMAGE_TYPE"})
        qryPropItems->addField(QLatin1String(picture), plat::DataType::String).setReadOnly(true);
    qryPropItems->addField(QStringLiteral("PIMAGE"), plat::DataType::Blob).setReadOnly(true);
    // Ticked in the property frame's item grid.
    qryPropItems->addField(QStringLiteral("Selected"), plat::DataType::Boolean, plat::FieldKind::Calculated);
    // The item's type: the long description of its choice, from the agency
    // configuration's choices once they are open (TurnOnMastCFGTables).
    if (dtmMastCfg) {
        // The field exists only when dtmMastCfg was there at creation. Code that reads "type" has
        // to allow for a qryPropItems without it.
        qryPropItems->addField(QStringLiteral("type"), plat::DataType::String, plat::FieldKind::Lookup)
            .setLookup(dtmMastCfg->tblCfgChoices, QStringLiteral("CHOICEID"), QStringLiteral("LongDescr"), QStringLiteral("GROUPID"));
        // The items are read with their types: the choices are open first.
        QPointer<TdtmMastCfg> choices(dtmMastCfg);
        // The handler holds a QPointer, which turns null when the configuration module is
        // destroyed; a plain pointer would be left dangling. A choices table that is already open
        // is left alone. An error while opening it stops the opening of the items, and during a
        // scroll PropertyAfterScroll catches that error.
        qryPropItems->beforeOpen = [choices](plat::Dataset &) {
            if (choices && !choices->tblCfgChoices->isActive()) choices->tblCfgChoices->open();
        };
    }
    // Selects by the owner's key alone, so images of other types than 'Property' come back too,
    // unlike in the join of qryPropItems.
    qryHMImages = child("qryHMImages", QStringLiteral("SELECT * FROM HMIMAGES WHERE FK_UNIQUEKEY = :FK_UNIQUEKEY"), QStringLiteral("HMIMAGES"));
    // The columns are listed one by one because Item and Size are results of COALESCE under the
    // names of the table's own columns. With I.* those names would come twice.
    qryHMIssuedProp = child("qryHMIssuedProp",
                            // The item and size as configured; the texts written at the issue stand in
                            // for a configuration row that is gone.
                            QStringLiteral("SELECT I.UniqueKey, I.BookNo, I.CfgIssuePropFKey, I.CfgIssuePropSizeFKey, I.Quantity, "
                                           "I.IssuedOn, I.IssuedByPerNo, I.Returned, I.ReceivedOn, I.ReceivedByPerNo, "
                                           "COALESCE(P.Description, I.Item) AS Item, COALESCE(S.Description, I.Size) AS Size, "
                                           "EI.NAME AS IssuedByName, ER.NAME AS ReceivedByName FROM HMIssuedProp I "
                                           "LEFT JOIN CfgIssueProp P ON P.UniqueKey = I.CfgIssuePropFKey "
                                           "LEFT JOIN CfgIssuePropSize S ON S.UniqueKey = I.CfgIssuePropSizeFKey "
                                           "LEFT JOIN EmpMast EI ON EI.PERNO = I.IssuedByPerNo "
                                           "LEFT JOIN EmpMast ER ON ER.PERNO = I.ReceivedByPerNo "
                                           "WHERE I.BookNo = :BOOKNO ORDER BY I.IssuedOn DESC, P.Description, S.Description"),
                            QStringLiteral("HMIssuedProp"));
    // The issued-property window writes the item and size it changes to
    // their names as well; the officers' names are read-only.
    for (const char *name : {"Item", "Size"}) qryHMIssuedProp->addField(QLatin1String(name), plat::DataType::String);
    // EmpMast is joined twice by PERNO, once for the issuing and once for the receiving officer.
    // The numbers are the stored values, and the names follow from them.
    for (const char *name : {"IssuedByName", "ReceivedByName"})
        qryHMIssuedProp->addField(QLatin1String(name), plat::DataType::String).setReadOnly(true);
    // The issue day, its time and the return day as the list shows them; an
    // item not yet returned reads "Unknown".
    for (const char *name : {"IssuedOnDisp", "IssuedOnTimeDisp", "ReceivedOnDisp"})
        qryHMIssuedProp->addField(QLatin1String(name), plat::DataType::String, plat::FieldKind::Calculated);
    // The null tests come first because a null field holds no date to format. An item issued but
    // not yet returned shows its issue day and time and "Unknown"; one without an issue date shows
    // two empty texts.
    qryHMIssuedProp->onCalcFields = [](plat::Dataset &ds) {
        const plat::Field &issued = ds.fieldByName(QStringLiteral("IssuedOn"));
        const plat::Field &received = ds.fieldByName(QStringLiteral("ReceivedOn"));
        ds.fieldByName(QStringLiteral("IssuedOnDisp"))
            .setValue(issued.isNull() ? QString() : FormatDateTime(QStringLiteral("ddddd"), issued.asDateTime()));
        ds.fieldByName(QStringLiteral("IssuedOnTimeDisp"))
            .setValue(issued.isNull() ? QString() : FormatDateTime(QStringLiteral("t"), issued.asDateTime()));
        ds.fieldByName(QStringLiteral("ReceivedOnDisp"))
            .setValue(received.isNull() ? QStringLiteral("Unknown") : FormatDateTime(QStringLiteral("ddddd"), received.asDateTime()));
    };

    // --- movements
    qryHMMove = child("qryHMMove",
                      QStringLiteral("SELECT M.*, J.LNAME, J.FNAME, J.MNAME, E.NAME AS CreatedByName FROM HMMOVE M "
                                     "LEFT JOIN Holdmark_HMHisto_View J ON J.BOOKNO = M.BOOKNO "
                                     "LEFT JOIN EmpMast E ON E.UNIQUEKEY = M.CreatedByFKey "
                                     "WHERE M.BOOKNO = :BOOKNO ORDER BY M.MOVEInt"),
                      QStringLiteral("HMMOVE"));
    // The names come from the view and from EmpMast and are empty when no row matches.
    // CreatedByFKey holds the UNIQUEKEY of the officer, not the PERNO by which the property and
    // requirement queries find theirs.
    for (const char *name : {"LNAME", "FNAME", "MNAME", "CreatedByName"})
        qryHMMove->addField(QLatin1String(name), plat::DataType::String).setReadOnly(true);
    // Takes the movements of type 'C' of one inmate in one booking, newest first. DEST is shown
    // under the name Description. Both BookNo and VORNID have to be bound.
    qryCellHistory = list("qryCellHistory",
                          QStringLiteral("SELECT M.DATE, M.TIME, M.DEST AS Description, M.COMPLETE AS Complete, M.CANCELED AS Canceled, "
                                         "E.NAME AS CreatedBy, "
                                         "M.UNIQUEKEY FROM HMMOVE M LEFT JOIN EmpMast E ON E.UNIQUEKEY = M.CreatedByFKey "
                                         "WHERE M.BOOKNO = :BookNo AND M.VORNID = :VORNID AND M.MOVETYPE = 'C' "
                                         "ORDER BY M.DATE DESC, M.TIME DESC"));
    qryCellHistory->addField(QStringLiteral("Complete"), plat::DataType::Boolean);
    qryCellHistory->addField(QStringLiteral("Canceled"), plat::DataType::Boolean);
    dlstCellHistory.caption = QStringLiteral("Lookup");
    // The column names must match the names and aliases in the SELECT of qryCellHistory. An alias
    // renamed there has to be renamed here as well.
    dlstCellHistory.columns = {{QStringLiteral("DATE"), QStringLiteral("Date"), 10},
                               {QStringLiteral("TIME"), QStringLiteral("Time"), 8},
                               {QStringLiteral("Description"), QStringLiteral("Description"), 30},
                               {QStringLiteral("Complete"), QStringLiteral("Complete"), 8},
                               {QStringLiteral("Canceled"), QStringLiteral("Canceled"), 8},
                               {QStringLiteral("CreatedBy"), QStringLiteral("Created By"), 20}};
    dlstCellHistory.upperCase = true;

    // --- group visit scheduling. The filter macros take only the fixed
    // fragments of the scheduling screen (empty: no filter).
    qryGroupScheduleVisitInmates = list(
        "qryGroupScheduleVisitInmates",
        QStringLiteral("SELECT H.BOOKNO, H.VORNID, H.LNAME, H.FNAME, H.MNAME, H.CELLNO, H.FACILITY, H.JUVENILE, H.UNIQUEKEY "
                       "FROM HOLDMARK H WHERE H.FACICODE = :FACICODE "
                       "AND EXISTS (SELECT 1 FROM HMVISIT V WHERE V.INM_BOOKNO = H.BOOKNO) &JuvenileFilter &UserFilter "
                       "ORDER BY H.LNAME, H.FNAME, H.MNAME"));
    // Both macros follow a complete condition, so a fragment has to bring its own AND. Empty text
    // leaves the WHERE clause as it stands; without a value the macro name itself would be left in
    // the SQL. The text is inserted, not bound, so user input does not belong in it.
    qryGroupScheduleVisitInmates->setMacro(QStringLiteral("JuvenileFilter"), QString());
    qryGroupScheduleVisitInmates->setMacro(QStringLiteral("UserFilter"), QString());
    // ISVICTIM is 1 when the visitor is among the victims of this same booking. ScheduledDateTime
    // is the earliest visit from today on that has no log entry yet. With today the 10th and
    // visits on the 9th, on the 11th with a log key, and on the 12th and 15th without one, it is
    // the 12th; with none left it is NULL.
    qryGroupScheduleVisitVisitors = list(
        "qryGroupScheduleVisitVisitors",
        QStringLiteral("SELECT V.VISITNO, V.INM_BOOKNO, V.INM_VORNID, V.VVORNID, V.LNAME, V.FNAME, V.MNAME, V.RELATIONSHIP, "
                       "V.STATUS, V.ACTIVE, V.UNIQUEKEY, "
                       "CASE WHEN EXISTS (SELECT 1 FROM HMVICTIM VI WHERE VI.BOOKNO = V.INM_BOOKNO AND VI.VICVORNID = V.VVORNID) "
                       "THEN 1 ELSE 0 END AS ISVICTIM, "
                       "(SELECT MIN(S.ScheduledDateTime) FROM HMVisitScheduled S WHERE S.HMVisitFKey = V.UNIQUEKEY "
                       "AND S.ScheduledDateTime >= :Today AND COALESCE(S.HMVSTLogFKey, '') = '') AS ScheduledDateTime "
                       "FROM HMVISIT V WHERE V.INM_BOOKNO = :Inm_BookNo &IsVisitingFilter ORDER BY V.LNAME, V.FNAME"));
    // Stands after the booking condition, so a fragment begins with AND here too.
    qryGroupScheduleVisitVisitors->setMacro(QStringLiteral("IsVisitingFilter"), QString());
    // Binds :Today, which the subselect for the next visit needs; the caller has to bind
    // Inm_BookNo alone.
    qryGroupScheduleVisitVisitors->beforeOpen = today;
    // The CASE gives 1 or 0, which the Boolean type lets the screen read as yes or no.
    qryGroupScheduleVisitVisitors->addField(QStringLiteral("ISVICTIM"), plat::DataType::Boolean);
    qryGroupScheduleVisitVisitors->addField(QStringLiteral("ScheduledDateTime"), plat::DataType::DateTime)
        .setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd t")));

    // --- screenings and assessments
    qryAnswer = child("qryAnswer", QStringLiteral("SELECT * FROM HMSURRES WHERE BOOKNO = :BookNo ORDER BY QUESTION"), QStringLiteral("HMSURRES"));
    // The finishing officer's last, first and middle names, each trimmed, joined by single blanks.
    qrySuiSummary = child("qrySuiSummary",
                          QStringLiteral("SELECT S.*, TRIM(TRIM(TRIM(COALESCE(E.LNAME, '')) || ' ' || TRIM(COALESCE(E.FNAME, ''))) || ' ' || "
                                         "TRIM(COALESCE(E.MNAME, ''))) AS FullName "
                                         "FROM HMSUISUM S LEFT JOIN EmpMast E ON E.PERNO = S.COMPLETEDBYNO "
                                         "WHERE S.BOOKNO = :BookNo ORDER BY S.SURVEYDATE, S.SURVEYTIMESTART DESC"),
                          QStringLiteral("HMSUISUM"));
    // The inner TRIM keeps a missing first name from leaving two blanks: last name A, no first
    // name and middle name C give "A C". The name is built from EmpMast, so it is read only;
    // HMSUISUM stores the officer's number.
    qrySuiSummary->addField(QStringLiteral("FullName"), plat::DataType::String).setReadOnly(true);
    // Oldest assessment first, whereas the custody assessments below come newest first. Code that
    // takes the first row as the latest has to know which of the two it reads.
    qryAsses = child("qryAsses", QStringLiteral("SELECT * FROM HMASSES WHERE BOOKNO = :BookNo ORDER BY ASSESSDATE"), QStringLiteral("HMASSES"));
    qryHMCUSTODYASSESS = child("qryHMCUSTODYASSESS",
                               QStringLiteral("SELECT * FROM HMCUSTODYASSESS WHERE BOOKNO = :BookNo ORDER BY CUSTASSESSDATETIME DESC"),
                               QStringLiteral("HMCUSTODYASSESS"));
    // The assessment's kind and the supervisor's decision in words.
    qryHMCUSTODYASSESS->addField(QStringLiteral("reassessmentdesc"), plat::DataType::String, plat::FieldKind::Calculated);
    // Calculated fields have no column in HMCUSTODYASSESS; onCalcFields fills them from the stored
    // codes.
    qryHMCUSTODYASSESS->addField(QStringLiteral("Status"), plat::DataType::String, plat::FieldKind::Calculated);
    qryHMCUSTODYASSESS->onCalcFields = [](plat::Dataset &ds) {
        // The two tables are static, so they are built on the first call and then reused for the
        // rows that follow.
        static const QHash<QString, QString> kinds{
            {QStringLiteral("R"), QStringLiteral("Reclass")}, {QStringLiteral("I"), QStringLiteral("Initial")},
            {QStringLiteral("IM"), QStringLiteral("Modified Initial")}};
        static const QHash<QString, QString> states{
            {QStringLiteral("P"), QStringLiteral("Pending")}, {QStringLiteral("A"), QStringLiteral("Approved")},
            {QStringLiteral("D"), QStringLiteral("Disapproved")}, {QStringLiteral("F"), QStringLiteral("Finished")}};
        // Codes are compared trimmed and in upper case: " im " becomes "IM" and reads "Modified
        // Initial". A code that is not in the table gives an empty text, not an error, so a new
        // code needs an entry above before it is shown.
        auto code = [&ds](const char *field) { return ds.fieldByName(QLatin1String(field)).asString().trimmed().toUpper(); };
        ds.fieldByName(QStringLiteral("reassessmentdesc")).setValue(kinds.value(code("CLASSIFICATIONTYPE")));
        ds.fieldByName(QStringLiteral("Status")).setValue(states.value(code("SUPERVISORAPPROVAL")));
    };

    // --- logs, watches, requirements, tracking
    qryOfficerLog = child("qryOfficerLog", QStringLiteral("SELECT * FROM HMLOG WHERE JailLogNo = :JailLogNo ORDER BY Date DESC"),
                          QStringLiteral("HMLOG"));
    // A row links a booking to a log entry. The LEFT JOIN keeps a link whose log entry is not
    // found, with the log columns empty. Write-back goes to the link table JL_HM_XREF, so the
    // entry itself is edited through qryOfficerLog.
    qryJL_HM_XRef = child("qryJL_HM_XRef",
                          QStringLiteral("SELECT X.JAILOGNO, X.MNINO, X.BOOKNO, X.UNIQUEKEY, L.LogCode, L.CodeDesc, L.Date, L.Time, "
                                         "L.Facility, L.DOORMSCODE, L.DoormsDesc, L.PerNo, L.Officer, L.FACICODE "
                                         "FROM JL_HM_XREF X LEFT JOIN HMLOG L ON L.JailLogNo = X.JAILOGNO "
                                         "WHERE X.BOOKNO = :BOOKNO ORDER BY X.JAILOGNO"),
                          QStringLiteral("JL_HM_XREF"));
    // With the flags as 0 and 1, open watches come before completed ones, suspended ones come
    // first within these groups, and the latest start leads among equals.
    qryHMWatchLog = child("qryHMWatchLog",
                          QStringLiteral("SELECT W.*, T.Description AS WatchType, T.Code AS WatchCode, T.TimeInterval "
                                         "FROM HMWatchLog W LEFT JOIN CfgWatchType T ON T.UniqueKey = W.WatchTypeFKey "
                                         "WHERE W.BookNo = :BookNo ORDER BY W.Complete, W.Suspend DESC, W.WatchStart DESC"),
                          QStringLiteral("HMWatchLog"));
    // These describe the kind of watch and come from CfgWatchType. To change the kind of a watch,
    // its WatchTypeFKey is changed, not these texts.
    for (const char *name : {"WatchType", "WatchCode"}) qryHMWatchLog->addField(QLatin1String(name), plat::DataType::String).setReadOnly(true);
    qryHMWatchLog->addField(QStringLiteral("TimeInterval"), plat::DataType::Float).setReadOnly(true);
    // ActiveIndex 0 lists the requirements in force today, 1 the others; an
    // empty date leaves the requirement open on that side.
    qrySpecialRequirements = child(
        "qrySpecialRequirements",
        QStringLiteral("SELECT R.*, C.Description, C.MealService, EA.NAME AS AddedByName, EM.NAME AS ModifiedLastName "
                       "FROM HMSpecialRequirements R JOIN Holdmark_HMHisto_View J ON J.UNIQUEKEY = R.FK_HMUniqueKey "
                       "LEFT JOIN CfgSpecialRequirements C ON C.UniqueKey = R.FK_SRUniqueKey "
                       "LEFT JOIN EmpMast EA ON EA.PERNO = R.AddedByPerno LEFT JOIN EmpMast EM ON EM.PERNO = R.LastModifiedBy "
                       "WHERE J.BOOKNO = :BookNo AND (CASE WHEN COALESCE(JustTheDate(R.StartDate), :Today) <= :Today "
                       "AND COALESCE(JustTheDate(R.EndDate), :Today) >= :Today THEN 0 ELSE 1 END) = :ActiveIndex "
                       "ORDER BY COALESCE(R.EndDate, :Today), COALESCE(R.StartDate, :Today)"),
        QStringLiteral("HMSpecialRequirements"));
    // Supplies :Today for the CASE that sorts a requirement under ActiveIndex 0 or 1. Both bounds
    // are inclusive: with today the 10th, an end date on the 10th gives 0 and one on the 9th gives
    // 1. A start on the 11th also gives 1, so the second list holds requirements still to come as
    // well as past ones.
    qrySpecialRequirements->beforeOpen = today;
    // Joined from the configuration and from EmpMast, so not written back. The requirement itself
    // hangs on the UNIQUEKEY of the booking row, which is why the query goes through the view to
    // find it by booking number.
    for (const char *name : {"Description", "AddedByName", "ModifiedLastName"})
        qrySpecialRequirements->addField(QLatin1String(name), plat::DataType::String).setReadOnly(true);
    qrySpecialRequirements->addField(QStringLiteral("MealService"), plat::DataType::Boolean).setReadOnly(true);

    // The parameter here is :BookingNumber, but :BOOKNO in the two queries below, although they
    // filter the same column. A caller has to bind the name that belongs to the dataset it opens.
    qryInmateTracking = child("qryInmateTracking",
                              QStringLiteral("SELECT * FROM InmateTracking WHERE BookingNumber = :BookingNumber ORDER BY TrackedOn DESC"),
                              QStringLiteral("InmateTracking"));
    // The descending order together with LIMIT 1 gives the latest tracking row, or no row when the
    // inmate was not tracked yet.
    qryInmateTracking_Select = list("qryInmateTracking_Select",
                                    QStringLiteral("SELECT * FROM InmateTracking WHERE BookingNumber = :BOOKNO "
                                                   "ORDER BY TrackedOn DESC LIMIT 1"));
    // The full history, oldest first, the reverse of the order in qryInmateTracking.
    qryTrackingHist = list("qryTrackingHist", QStringLiteral("SELECT * FROM InmateTracking WHERE BookingNumber = :BOOKNO ORDER BY TrackedOn"));

    // --- check-in and check-out
    qryCheckInOut = search("qryCheckInOut", kCheckInOutSql, QStringLiteral("CheckInOut"));
    // The SELECT joins the reasons table twice for the texts; this names the table that an edited
    // row is written to.
    qryCheckInOut->setUpdateTable(QStringLiteral("CheckInOut"));
    // The same rows as qryCheckInOut but read only and with a cursor of its own, so browsing the
    // log does not move the row being edited.
    qryCheckInOutLog = search("qryCheckInOutLog", kCheckInOutSql, QStringLiteral("CheckInOut"));
    qryCheckInOutLog->setReadOnly(true);
    // Lists the inmates of a facility by state: CHECKEDIN bound as true gives those who are in,
    // false those who are out.
    qryGroupCheckInOut = list("qryGroupCheckInOut",
                              QStringLiteral("SELECT BOOKNO, VORNID, LNAME, FNAME, MNAME, CELLNO, CHECKEDIN, WEEKENER, UNIQUEKEY "
                                             "FROM HOLDMARK WHERE FACICODE = :FACICODE AND CHECKEDIN = :CHECKEDIN "
                                             "ORDER BY LNAME, FNAME, MNAME"));

    // --- cells and beds
    qryBedStatus = list("qryBedStatus",
                        QStringLiteral("SELECT C.FACILITYID, C.CELLNO, C.CELLKEY, B.BEDNO, B.BEDDESC, B.AVAILABLE, H.BOOKNO, H.LNAME, "
                                       "H.FNAME, H.MNAME FROM CfgCell C LEFT JOIN CFGBED B ON B.CELLKEY = C.CELLKEY "
                                       "LEFT JOIN HOLDMARK H ON H.CELLKEY = C.CELLKEY AND H.BED = B.BEDDESC "
                                       "WHERE C.FACILITYID = :FACICODE AND C.CELLNO BETWEEN :BeginCell AND :EndCell "
                                       "ORDER BY C.FACILITYID, C.CELLNO, B.BEDDESC"));
    // The inner JOIN leaves out beds without a reservation and those whose reserving booking is no
    // longer in HOLDMARK. The facility is taken from the inmate's row, not from the cell.
    qryReservedCells = list("qryReservedCells",
                            QStringLiteral("SELECT B.BEDNO, B.CELLNO, B.BEDDESC, B.ReserveDateTime, H.BOOKNO, H.LNAME, H.FNAME, H.MNAME, "
                                           "E.NAME AS ReservedByName FROM CFGBED B JOIN HOLDMARK H ON H.UNIQUEKEY = B.ReserveBookFKey "
                                           "LEFT JOIN EmpMast E ON E.UNIQUEKEY = B.ReservedByFKey "
                                           "WHERE H.FACICODE = :FACICODE ORDER BY B.CELLNO, B.BEDDESC"));

    // --- sentence adjustments, counts, priors
    qrySentenceAdjCaseList = child("qrySentenceAdjCaseList",
                                   QStringLiteral("SELECT * FROM SENTENCEADJCASELIST WHERE BookNo = :BookNo ORDER BY CaseNo"),
                                   QStringLiteral("SENTENCEADJCASELIST"));
    qrySentenceAdjustments = child("qrySentenceAdjustments",
                                   QStringLiteral("SELECT * FROM SENTENCEADJUSTMENTS WHERE BookNo = :BookNo ORDER BY AdjustmentTime"),
                                   QStringLiteral("SENTENCEADJUSTMENTS"));
    // Takes no parameter, and neither do the next two: they read their tables whole, whatever the
    // booking or facility in use.
    qryHeadCountDescrepancy = child("qryHeadCountDescrepancy", QStringLiteral("SELECT * FROM HeadCountDiscrepancy ORDER BY BookNo"),
                                    QStringLiteral("HeadCountDiscrepancy"));
    qryDOCTemp = child("qryDOCTemp", QStringLiteral("SELECT * FROM HMDOCTemp ORDER BY Juvenile"), QStringLiteral("HMDOCTemp"));
    qryDOCTotals = child("qryDOCTotals", QStringLiteral("SELECT * FROM HMDOCTotals ORDER BY Juvenile"), QStringLiteral("HMDOCTotals"));
    // Starts from the person, not from one booking, so :VORNID brings in the bookings that person
    // has in HMHISTO. Cancelled cases are left out, and the charge status decides by
    // IncludeOnPriorCharges whether a charge counts. There is a row per charge: two cases with
    // three such charges each give six rows. A booking without a matching charge does not appear,
    // because the joins are inner ones.
    qryPriorConvictions = list(
        "qryPriorConvictions",
        QStringLiteral("SELECT H.BOOKNO, H.VORNID, H.LNAME, H.FNAME, H.MNAME, H.BOOKDATE, H.RELDATE, H.JUVENILE, K.CASENO, K.OBTS, K.COURTCASENUM, "
                       "C.CHARGENO, C.FSN, C.FSDESC, C.FCICCODEV, C.COUNTS, S.CHARGE_STATUS_DESC FROM HMHISTO H "
                       "JOIN HMCASE K ON K.BOOKNO = H.BOOKNO AND K.CANCEL = 0 "
                       "JOIN HMCHARGE C ON C.BOOKNO = K.BOOKNO AND C.CASENO = K.CASENO "
                       "JOIN CFGCHRST S ON S.CHARGE_STATUS_CODE = C.CHARGESTATUS AND S.IncludeOnPriorCharges = 1 "
                       "WHERE H.VORNID = :VORNID ORDER BY H.BOOKDATE DESC, K.CASEInt, C.CHARGEInt"));

    // --- skills and state-query replies
    qryInmateSkills = child("qryInmateSkills",
                            QStringLiteral("SELECT X.UniqueKey, X.SkillFKey, X.InmateFKey, S.AvailableSkills FROM InmateSkillsXRef X "
                                           "JOIN CfgProgramAvailableSkills S ON S.UniqueKey = X.SkillFKey "
                                           "WHERE X.InmateFKey = :InmateID ORDER BY S.AvailableSkills"),
                            QStringLiteral("InmateSkillsXRef"));
    // The skill's name belongs to the configuration. Giving an inmate a skill means writing
    // SkillFKey and InmateFKey.
    qryInmateSkills->addField(QStringLiteral("AvailableSkills"), plat::DataType::String).setReadOnly(true);
    // The counterpart of qryInmateSkills: the configured skills this inmate does not have yet. A
    // skill added or removed moves from one list to the other, so both have to be reopened after a
    // change.
    qryInmateAvailibleSkills = list("qryInmateAvailibleSkills",
                                    QStringLiteral("SELECT S.UniqueKey AS SkillKey, S.AvailableSkills FROM CfgProgramAvailableSkills S "
                                                   "WHERE NOT EXISTS (SELECT 1 FROM InmateSkillsXRef X WHERE X.SkillFKey = S.UniqueKey "
                                                   "AND X.InmateFKey = :InmateID) ORDER BY S.AvailableSkills"));
    // A request without a reply still gives a row, with the placeholder text and its own message
    // type. A request with two replies gives two rows with the same request date.
    qryCicReplies = list("qryCicReplies",
                         QStringLiteral("SELECT Q.UniqueKey, Q.CICRequest_FKey, Q.Inmate_FKey, Q.EmpMast_FKey, Q.RequestDate, "
                                        "COALESCE(R.MessageType, Q.MessageType) AS MessageType, R.ReplyDate, "
                                        "COALESCE(R.CicText, '<No Reply Received from CIC>') AS CicText "
                                        "FROM CICRequest Q LEFT JOIN CicReplies R ON R.CICRequest_FKey = Q.CICRequest_FKey "
                                        "WHERE Q.Inmate_FKey = :inmateUniqueKey ORDER BY Q.RequestDate DESC"));

    // --- statements the case screens run (ExecQuerySQL)
    qryDeleteCaseVictims = newQuery(this, "qryDeleteCaseVictims", dbJAIL,
                                    QStringLiteral("DELETE FROM HMVICTIM WHERE BOOKNO = :BOOKNO AND CASENO = :CASENO"));
    qryDeleteCaseCharges = newQuery(this, "qryDeleteCaseCharges", dbJAIL,
                                    QStringLiteral("DELETE FROM HMCHARGE WHERE BOOKNO = :BOOKNO AND CASENO = :CASENO"));
    // Removes the movements by their link value alone, without a booking condition, so MOVELINK
    // must be bound to the link of the disposition meant.
    qryDeleteDispo_Movement_Link = newQuery(this, "qryDeleteDispo_Movement_Link", dbJAIL,
                                            QStringLiteral("DELETE FROM HMMOVE WHERE MOVELINK = :MOVELINK"));

    qryEvntPersonSelect = search("qryEvntPersonSelect", QStringLiteral("SELECT * FROM HMEVNPER"), QStringLiteral("HMEVNPER"));
    // Has no SQL yet; the caller sets it before opening. As with qryCalcTotalFines the connection
    // is settled here, with dbJAIL standing in when dtmJAILCFG does not exist.
    qryGetPropertyType = newQuery(this, "qryGetPropertyType",
                                  dtmJAILCFG ? static_cast<plat::Connection *>(dtmJAILCFG->dbCFG) : dbJAIL, QString());

    // --- scratch
    for (auto [member, name] : {std::pair{&qryHeadCount, "qryHeadCount"}, {&qryHighestCase, "qryHighestCase"},
                                {&qryInmateCountRefresh, "qryInmateCountRefresh"}, {&qryGetTimesInJail, "qryGetTimesInJail"},
                                {&qrySuicidalTest, "qrySuicidalTest"}, {&qryLookupWorkReleaseColor, "qryLookupWorkReleaseColor"},
                                {&qryReleasedCases, "qryReleasedCases"}, {&qryReleasedHM, "qryReleasedHM"},
                                {&qryCalculateBonds, "qryCalculateBonds"}, {&qryCalculateFines, "qryCalculateFines"},
                                {&qryHasNoBondCases, "qryHasNoBondCases"}, {&qryHasIncompleteBondInfo, "qryHasIncompleteBondInfo"}})
        *member = newQuery(this, name, dbJAIL, QString());

    // --- routines of the jail database
    spqvDeleteCheckInOutRecord = newProc(this, "spqvDeleteCheckInOutRecord", dbJAIL, QStringLiteral("spqv_DeleteCheckInOutRecord"));
    spqvProgramUnassignJMS = newProc(this, "spqvProgramUnassignJMS", dbJAIL, QStringLiteral("JAIL.dbo.spqv_ProgramUnassignJMS;1"));
    // The object's name and the routine differ: running this one calls spqv_DeleteKeepFromRecord
    // in the database.
    spqvCopyToKeepFromHistory = newProc(this, "spqvCopyToKeepFromHistory", dbJAIL, QStringLiteral("spqv_DeleteKeepFromRecord"));

    // --- data sources the screens bind
    auto source = [this](const char *name, plat::Dataset *ds) {
        auto *s = new plat::DataSource(ds, this);
        s->setObjectName(QLatin1String(name));
        return s;
    };
    dtsHoldmark = source("dtsHoldmark", tblHoldmark);
    dtsJailHistory = source("dtsJailHistory", qryHMHisto);
    dtsqryHoldmark_MainGrid = source("dtsqryHoldmark_MainGrid", qryHoldmark_MainGrid);
    dtsCases = source("dtsCases", qryCases);
    dtsCharges = source("dtsCharges", qryCharges);
    dtsEvent = source("dtsEvent", qryEvent);
    dtsProperty = source("dtsProperty", qryProperty);
    dtsPropItems = source("dtsPropItems", qryPropItems);
    dtsVisit = source("dtsVisit", qryVisit);
    dtsVstLog = source("dtsVstLog", qryVstLog);
    dtsKpFrom = source("dtsKpFrom", qryKpFrom);
    dsHMVisitRestrictionLog = source("dsHMVisitRestrictionLog", qryHMVisitRestrictionLog);
    dtsMedical = source("dtsMedical", qryMedical);
    dtsHMMove = source("dtsHMMove", qryHMMove);
    dtsVictims = source("dtsVictims", qryVictims);
    dtsEVNPer = source("dtsEVNPer", qryEvnPer);
    dtsHMDispo = source("dtsHMDispo", qryHMDispo);
    dtsSelectedCharges = source("dtsSelectedCharges", qrySelectedCharges);
    dtsHMDispln = source("dtsHMDispln", qryHMDispln);
    dtsHMTickets = source("dtsHMTickets", qryHMTickets);
    dtsDeletedKeepFrom = source("dtsDeletedKeepFrom", qryDeletedKeepFrom);
    dtsSpecialRequirements = source("dtsSpecialRequirements", qrySpecialRequirements);
    dsHMWatchLog = source("dsHMWatchLog", qryHMWatchLog);
    dsCicReplies = source("dsCicReplies", qryCicReplies);
    dtsOfficerLog = source("dtsOfficerLog", qryOfficerLog);
    dtsJL_HM_XRef = source("dtsJL_HM_XRef", qryJL_HM_XRef);
    dtsHMIssuedProp = source("dtsHMIssuedProp", qryHMIssuedProp);
    dtsInmateSkills = source("dtsInmateSkills", qryInmateSkills);
    dtsInmateAvailibleSkills = source("dtsInmateAvailibleSkills", qryInmateAvailibleSkills);
    dtsGeneric = source("dtsGeneric", qryGeneric);
    dtsGeneric2 = source("dtsGeneric2", qryGeneric2);
    dtsGeneric3 = source("dtsGeneric3", qryGeneric3);
    dtsGeneric4 = source("dtsGeneric4", qryGeneric4);
}

// Narrows the victims to one case, or widens them to the whole booking when CaseNo is empty. The
// condition is picked from two fixed texts, and the numbers are bound as parameters, so they do
// not become part of the SQL.
void TdtmHoldmark::SetVictimsWhere(const QString &BookNo, const QString &CaseNo)
{
    // Remembered before the close, which would otherwise wipe out the answer. A list that was
    // closed stays closed and uses the new condition at its next open.
    const bool wasOpen = qryVictims->isActive();
    qryVictims->close();
    qryVictims->setMacro(QStringLiteral("Where"), CaseNo.isEmpty() ? QStringLiteral("V.BOOKNO = :BOOKNO")
                                                                   : QStringLiteral("V.BOOKNO = :BOOKNO AND V.CASENO = :CASENO"));
    qryVictims->params().set(QStringLiteral("BOOKNO"), BookNo);
    // The text for the whole booking has no :CASENO, so the value is set only when the condition
    // uses it.
    if (!CaseNo.isEmpty()) qryVictims->params().set(QStringLiteral("CASENO"), CaseNo);
    // The reopening runs the beforeOpen handler again, which renews :Today. An error here goes to
    // the caller and leaves the list closed.
    if (wasOpen) qryVictims->open();
}

// Reloads the items to match the property row under the cursor. A std::exception ends here, so
// scrolling goes on and the caller is not told that the items were not renewed.
void TdtmHoldmark::PropertyAfterScroll()
{
    // Runs while the list scrolls: the user keeps the previous items on an error.
    try {
        // The active test stands first, so a closed dataset is not asked whether it is empty.
        const bool onRow = qryProperty->isActive() && !qryProperty->isEmpty();
        // The values must stand in the order of the names, booking first and property second.
        // Without a current row both are null, and as a comparison with NULL matches nothing in
        // SQL, the items come back empty instead of staying those of an earlier row.
        ReopenAllWithParam({qryPropItems}, QStringLiteral("BookNo;PropertyNo"),
                           onRow ? QVariant(QVariantList{qryProperty->value(QStringLiteral("BookNo")),
                                                         qryProperty->value(QStringLiteral("PropertyNo"))})
                                 : QVariant(QVariantList{QVariant(), QVariant()}));
    } catch (const std::exception &) {
    }
}

// Brings the event's detail lists in line with the row just posted. It runs from the afterPost of
// qryEvent, so the keys are read from the written row. Unlike in PropertyAfterScroll, errors are
// not caught here and reach the code that posted the event.
void TdtmHoldmark::EventAfterPost()
{
    const QVariant bookNo = qryEvent->value(QStringLiteral("BookNo"));
    const QVariant eventNo = qryEvent->value(QStringLiteral("EventNo"));
    ReopenAllWithParam({qryHMDispln}, QStringLiteral("BookNo;EventNo"), QVariantList{bookNo, eventNo});
    qryEvnPer->close();
    // The persons hang on the event's UNIQUEKEY, so the pair of booking and event number used for
    // the other two lists does not fit them. The dataset is closed before its parameter changes
    // and then opened again to read the new rows.
    qryEvnPer->params().set(QStringLiteral("EVNT_UNIQUEKEY"), qryEvent->value(QStringLiteral("UNIQUEKEY")));
    qryEvnPer->open();
    ReopenAllWithParam({qryHMTickets}, QStringLiteral("BookNo;EventNo"), QVariantList{bookNo, eventNo});
}

// Links the detail datasets to their masters from one table of links. The dataset in use is read
// once at the start, so after a switch to another one the method has to run again, or the details
// would keep following the old master. The details are dereferenced without a test, so they must
// have been created.
void TdtmHoldmark::SetJailMasterFields2()
{
    // Falls back on tblHoldmark when no dataset is recorded as in use.
    plat::Dataset *inUse = xsJailDataSourceInUse ? xsJailDataSourceInUse.data() : tblHoldmark;
    // One row of the table below: a detail, the index it is given, the dataset it follows and the
    // fields that tie them.
    struct Link {
        plat::Dataset *detail;
        const char *index;
        plat::Dataset *master;
        // Names separated by semicolons; an empty text means that the detail is set up without a
        // master.
        const char *fields;
    };
    // A dataset that is itself a master stands before its details: cases before charges and
    // dispositions, property before items, events before persons and tickets, visits before their
    // log. Charges thus follow the dataset in use through qryCases. The row of qryPropItems names
    // qryProperty but no fields, because PropertyAfterScroll reloads those items.
    const QList<Link> links = {
        {qryCases, "HMNNO", inUse, "BOOKNO"},
        {qryCharges, "CASEHMNMNI", qryCases, "CASENO;BOOKNO;VORNID"},
        {qryHMDispo, "CASEHMNMNI", qryCases, "CASENO;BOOKNO;VORNID"},
        {qryProperty, "HMNNO", inUse, "BOOKNO"},
        {qryPropItems, "PROHMNMNI", qryProperty, ""},
        {qryEvent, "HMNNO", inUse, "BOOKNO"},
        {qryEvnPer, "HMMNIEVN", qryEvent, "BOOKNO;VORNID;EVENTNO"},
        {qryHMTickets, "LINKTOEVNT", qryEvent, "BOOKNO;VORNID;EVENTNO"},
        {qryVictims, "HMNNO", inUse, "BOOKNO"},
        {qryKpFrom, "MNINO", inUse, "VORNID"},
        {qryMedical, "HMNNO", inUse, "BOOKNO"},
        {qryAnswer, "HMNNO", inUse, "BOOKNO"},
        {qryHMMove, "HMNNO", inUse, "BOOKNO"},
        {qryAsses, "HMNNO", inUse, "BOOKNO"},
        {qrySuiSummary, "HMNNO", inUse, "BOOKNO"},
        {qryVisit, "INM_HMNNO", inUse, "BOOKNO"},
        {qryVstLog, "HMNNO", qryVisit, "INM_BOOKNO"},
    };
    // The main table is the top of the chain, so it gets its index but no fields and no master,
    // also when another dataset is in use.
    SetupMasterDetail(*tblHoldmark, QStringLiteral("HMNNO"), QString(), nullptr);
    // The test looks at the first character of fields: for "BOOKNO" it is 'B' and the master is
    // passed, for "" it is the terminating zero and nullptr is passed instead.
    for (const Link &l : links)
        SetupMasterDetail(*l.detail, QLatin1String(l.index), QLatin1String(l.fields), l.fields[0] ? l.master : nullptr);
}
