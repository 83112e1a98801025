/*
 * Sets up the person, mug shot, occupation, address and telephone queries on the index database
 * and answers single questions about a person through some of them. The constructor makes the
 * connection and the queries, hangs a guard on three of them and finally records whether the
 * connection was already open. A question closes its query, sets the person number, opens it and
 * reads the first row. The queries are shared members, so a question discards whatever rows its
 * query held before. Most questions turn an error into a message and an empty or false answer.
 */
#include "booking/dmJailMNI.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>

TdtmJailMNI *dtmJailMNI = nullptr;

namespace {

// Shared by qryMNI_Select and tblMNI, so both offer the same fields; a column added here appears
// in both.
const QString kPersonColumns = QStringLiteral(
    "VORNID, CREATEDATE, CREATEDBY, LNAME, FNAME, MNAME, FullName, DOB, APPROX_AGE, SEX, RACE, HEIGHT, WEIGHT, "
    "HAIR, EYES, SSN, IDNO, IDSTATE, IDTYPE, OCA, SID, FBI, NCIC_FPC, HENRY_TOP, HENRY_BOT, B_CITY, B_COUNTY, "
    "B_STATE, B_NATION, CITIZEN_OF, I_SUICIDE, I_UNIVPRE, I_REGSXPR, I_CONSXOF, I_VIOLENT, HOLDMARK, JAILHIST, "
    "WARACT, UNIQUEKEY");
// Newest first, rows without a date last on both engines.
const QString kMugOrder = QStringLiteral("(DATE IS NULL), DATE DESC, (TIME IS NULL), TIME DESC");
// The IS NULL test sorts false before true, which puts dated rows first. Without it PostgreSQL
// would begin a descending order with the undated rows, while SQLite would end with them.
const QString kDateOrder = QStringLiteral("(Date IS NULL), Date DESC");

// Telephone types of MNI_Phone.PhoneType.
constexpr int kHomePhone = 104000;
constexpr int kWorkPhone = 104001;
constexpr int kCellPhone = 104002;

// For use in error handlers: the query may fail again on closing, and that second exception must
// not replace the error about to be shown. As the function is noexcept, one that got out would end
// the program.
void closeQuietly(TQvMSQuery *query) noexcept
{
    try {
        query->close();
    } catch (...) {
    }
}

} // namespace

TdtmJailMNI::TdtmJailMNI(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmJailMNI"));
    QvConfigInfo = new TQvConfigInfo(this);
    QvConfigInfo->setObjectName(QStringLiteral("QvConfigInfo"));
    dbMNI = new TQvSQLDatabase(this, QStringLiteral("dbMNI"), QvConfigInfo, QStringLiteral("MNI"));

    qryMNI_Select = newQuery(this, "qryMNI_Select", dbMNI, QStringLiteral("SELECT %1 FROM MNI WHERE VORNID = :VORNID").arg(kPersonColumns));
    tblMNI = newQuery(this, "tblMNI", dbMNI, QStringLiteral("SELECT %1 FROM MNI").arg(kPersonColumns));
    tblMNI_MUG = newQuery(this, "tblMNI_MUG", dbMNI, QStringLiteral("SELECT * FROM MNI_Mug ORDER BY %1").arg(kMugOrder));
    // A person with images of other types only gets no row here.
    qryMNI_MUG_Select = newQuery(
        this, "qryMNI_MUG_Select", dbMNI,
        QStringLiteral("SELECT MUGID, VORNID, IMAGE01, IMAGE_TYPE, DATE, TIME, DOB, DESCRIPTION, SIGNATURE, UNIQUEKEY "
                       "FROM MNI_Mug WHERE VORNID = :VORNID AND IMAGE_TYPE = 'F' ORDER BY %1 LIMIT 1")
            .arg(kMugOrder));
    qryMNI_All_MUGS_Specific_Person = newQuery(
        this, "qryMNI_All_MUGS_Specific_Person", dbMNI,
        QStringLiteral("SELECT MUGID, VORNID, DATE, TIME, IMAGE01, IMAGE_TYPE, DOB, UNIQUEKEY FROM MNI_Mug "
                       "WHERE VORNID = :VORNID ORDER BY %1")
            .arg(kMugOrder));
    tblMNI_OCCU = newQuery(this, "tblMNI_OCCU", dbMNI, QStringLiteral("SELECT * FROM MNI_Occu ORDER BY %1").arg(kDateOrder));
    qryMNI_OCCU_Select = newQuery(this, "qryMNI_OCCU_Select", dbMNI,
                                  QStringLiteral("SELECT * FROM MNI_Occu WHERE VORNID = :VORNID ORDER BY %1").arg(kDateOrder));
    tblMNI_ADD = newQuery(this, "tblMNI_ADD", dbMNI, QStringLiteral("SELECT * FROM MNI_Add ORDER BY %1").arg(kDateOrder));
    // Several addresses may be marked current; the order puts the newest on the first row, the one
    // GetMNIPersonAddress reads.
    qryMNI_Add_Select = newQuery(
        this, "qryMNI_Add_Select", dbMNI,
        QStringLiteral("SELECT * FROM MNI_Add WHERE VORNID = :VORNID AND CurrentAdd = 1 ORDER BY %1").arg(kDateOrder));
    qryMNI_ActiveWarrant = newQuery(this, "qryMNI_ActiveWarrant", dbMNI, QStringLiteral("SELECT WarAct FROM MNI WHERE VORNID = :VORNID"));
    // The primary telephone first, then home, cell, work and others, the newest first.
    qryMNI_Main_Phone = newQuery(
        this, "qryMNI_Main_Phone", dbMNI,
        QStringLiteral("SELECT COALESCE(Phone, '') AS Phone, "
                       "CASE PhoneType WHEN %1 THEN 1 WHEN %3 THEN 2 WHEN %2 THEN 3 ELSE 4 END AS TypeOrder "
                       "FROM MNI_Phone WHERE MNINo = :MNINo AND PhoneType IN (%1, %2, %3) "
                       "ORDER BY PrimaryNumber DESC, TypeOrder, %4 LIMIT 1")
            .arg(kHomePhone)
            .arg(kWorkPhone)
            .arg(kCellPhone)
            .arg(kDateOrder));
    // Each arg() call fills the lowest marker left, so the order of the calls must follow the
    // numbers: the type goes to %1 and the sort order to %2.
    qryMNI_Business_Phone = newQuery(this, "qryMNI_Business_Phone", dbMNI,
                                     QStringLiteral("SELECT COALESCE(Phone, '') AS Phone FROM MNI_Phone "
                                                    "WHERE MNINo = :MNINo AND PhoneType = %1 "
                                                    "ORDER BY PrimaryNumber DESC, %2 LIMIT 1")
                                         .arg(kWorkPhone)
                                         .arg(kDateOrder));
    // Has no text of its own; a user sets the SQL before opening it.
    qryGeneric = newQuery(this, "qryGeneric", dbMNI, QString());

    for (TQvMSQuery *guarded : {qryMNI_Select, tblMNI, qryMNI_ActiveWarrant})
        guarded->afterScroll = [this](plat::Dataset &ds) { BuiltWithDBConnectedGuard(ds); };

    DataModuleCreate();
}

void TdtmJailMNI::DataModuleCreate()
{
    // Taken once, at the end of construction. Opening dbMNI later does not change it, so in
    // ordinary use the guard stays silent.
    xbBuiltWithDBConnected = dbMNI->isOpen();
}

void TdtmJailMNI::BuiltWithDBConnectedGuard(plat::Dataset &)
{
    if (!xbBuiltWithDBConnected || m_guardShown) return;
    // Set before the warning, because a message box can let further events run and another scroll
    // would then show it a second time.
    m_guardShown = true;
    plat::Prompt::current().warning(QStringLiteral(
        "You built the Application with the DB connected, please close \r\nand rebuild with DB disconnected."));
    // Only asks the event loop to end; the code that moved the cursor still runs on after this
    // returns.
    QCoreApplication::quit();
}

void TdtmJailMNI::ShowError(const std::exception &e, const char *routine)
{
    // A DbError gives its own message text; for other exceptions what() is read as UTF-8.
    const auto *db = dynamic_cast<const plat::DbError *>(&e);
    const QString text = db ? db->message() : QString::fromStdString(e.what());
    plat::Prompt::current().error(text + QStringLiteral(" / Procedure: TdtmJailMNI.") + QLatin1String(routine));
}

// Works for any query with a parameter MNINo and a column Phone. A row with a NULL telephone gives
// the same empty text as no row, since both queries replace NULL by ''.
QString TdtmJailMNI::ReadPhone(TQvMSQuery *query, const QString &sMNINO, const char *routine)
{
    QString result;
    try {
        query->close();
        query->paramByName(QStringLiteral("MNINo")).value = sMNINO;
        query->open();
        if (!query->isEmpty()) result = query->fieldByName(QStringLiteral("Phone")).asString();
        query->close();
    } catch (const std::exception &e) {
        // Closed before the message, so the query is not left open while the user reads it.
        closeQuietly(query);
        ShowError(e, routine);
        // The number may have been read already when the last close fails; it is dropped, so an
        // error always gives empty.
        result.clear();
    }
    return result;
}

// The primary mark is compared before the type: with 1 for marked and 0 for not, a marked work
// number comes before an unmarked home number. With equal marks, home comes before cell.
QString TdtmJailMNI::GetMNIMainPhone(const QString &sMNINO) { return ReadPhone(qryMNI_Main_Phone, sMNINO, "GetMNIMainPhone"); }

QString TdtmJailMNI::GetMNIBusinessPhone(const QString &sMNINO)
{
    return ReadPhone(qryMNI_Business_Phone, sMNINO, "GetMNIBusinessPhone");
}

void TdtmJailMNI::GetMNIPersonAddress(const QString &sMNINO, QString &sHouseNum, QString &sQuad, QString &sStreet,
                                      QString &sCity, QString &sState, QString &sZip)
{
    // Cleared first, so a person without a current address does not keep the parts of the one
    // asked about before.
    sHouseNum.clear();
    sQuad.clear();
    sStreet.clear();
    sCity.clear();
    sState.clear();
    sZip.clear();
    try {
        qryMNI_Add_Select->close();
        qryMNI_Add_Select->paramByName(QStringLiteral("VORNID")).value = sMNINO;
        qryMNI_Add_Select->open();
        qryMNI_Add_Select->first();
        if (!qryMNI_Add_Select->isEmpty()) {
            sHouseNum = qryMNI_Add_Select->fieldByName(QStringLiteral("HOUSENU")).asString();
            sQuad = qryMNI_Add_Select->fieldByName(QStringLiteral("QUAD")).asString();
            sStreet = qryMNI_Add_Select->fieldByName(QStringLiteral("STREET")).asString();
            sCity = qryMNI_Add_Select->fieldByName(QStringLiteral("CITY")).asString();
            sState = qryMNI_Add_Select->fieldByName(QStringLiteral("STATE")).asString();
            sZip = qryMNI_Add_Select->fieldByName(QStringLiteral("ZIP")).asString();
        }
        qryMNI_Add_Select->close();
    } catch (const std::exception &e) {
        closeQuietly(qryMNI_Add_Select);
        // A failure halfway, say at CITY, would otherwise leave a house number and street without
        // a town.
        for (QString *part : {&sHouseNum, &sQuad, &sStreet, &sCity, &sState, &sZip}) part->clear();
        ShowError(e, "GetMNIPersonAddress");
    }
}

// False means either that the flag is off or that the person has no row. A failed read is neither:
// its exception leaves the method.
bool TdtmJailMNI::GetUniversalPrecautionsStatus(const QString &InmateId)
{
    qryGeneric->close();
    // The text is set before the value, because the parameter comes from the text. It replaces
    // whatever another user of qryGeneric had set.
    qryGeneric->setSql(QStringLiteral("SELECT I_UNIVPRE FROM MNI WHERE VORNID = :InmateId"));
    qryGeneric->paramByName(QStringLiteral("InmateId")).value = InmateId;
    qryGeneric->open();
    if (qryGeneric->isEmpty()) return false;
    return qryGeneric->fieldByName(QStringLiteral("I_UnivPre")).asBoolean();
}

// Runs on qryMNI_Select and leaves it closed, so a caller showing a person through that query has
// to open it again. False also follows an error and does not prove that the number is unknown.
bool TdtmJailMNI::InmateIsInMNITable(const QString &sMNINO)
{
    bool result = false;
    try {
        qryMNI_Select->close();
        qryMNI_Select->paramByName(QStringLiteral("VORNID")).value = sMNINO;
        qryMNI_Select->open();
        result = !qryMNI_Select->isEmpty();
        qryMNI_Select->close();
    } catch (const std::exception &e) {
        closeQuietly(qryMNI_Select);
        ShowError(e, "InmateIsInMNITable");
        result = false;
    }
    return result;
}
