// Expungement: the booking in hand handed from the inmate's person record to
// an expungement record of the person index.
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/DbError.h"
#include "platform/db/Metadata.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// Picks the most telling text for a failure. The three error types that have their own message()
// are tried first, and what() of the standard base class is the fallback, so a new error type with
// a message() of its own needs a line here or its text is lost.
QString expungementError(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    if (const auto *hm = dynamic_cast<const EHoldmarkError *>(&e)) return hm->message();
    if (const auto *link = dynamic_cast<const ELinkDllError *>(&e)) return link->message();
    return QString::fromStdString(e.what());
}

// The comparison is exact: upper case, no surrounding blanks, the whole name. "EXPUNGED" passes,
// while "Expunged" and "EXPUNGED JOHN" do not.
bool isExpungementName(const QString &name)
{
    return name == u"EXPUNGE" || name == u"EXPUNGED" || name == u"EXPUNGEMENT";
}

// A null that still carries the text type, so a missing value is bound as NULL and not as an empty
// string. The byte array, integer and date parameters further down build their typed nulls in the
// same way.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// Whole years from the birth day to today.
int ageOn(const QDate &birth, const QDate &today)
{
    int age = today.year() - birth.year();
    // The year difference is one too high until the birthday has come round. Born 15 June 2000,
    // the person is 24 - 1 = 23 on 14 June 2024 and 24 on 15 June. Someone born on 29 February
    // turns a year older on 1 March in a common year.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day())) --age;
    return age;
}

// The statement that re-keys one table of the list (after "UPDATE " + table).
QString expungeStatement(const QString &table)
{
    // The table name is compared in upper case, so the spelling in the list does not matter. Each
    // branch exists because its table names the columns differently or copies other personal data.
    // Whatever the branch, the WHERE part asks for the old person number and the booking number
    // together, so the person's other bookings keep their number.
    const QString t = table.toUpper();
    // Shared column list for a table that spells its columns this way. It has neither a leading
    // SET nor a trailing comma, so the text around it must supply both.
    const QString personColumns = QStringLiteral(
        " STATE = :NEW_STATE, ZIP = :NEW_ZIPCODE, ADDRESS = :NEW_ADDRESS, PHONE = :NEW_PHONENO, CITY = :NEW_CITY,"
        " HAIR = :NEW_HAIR, EYES = :NEW_EYES, SEX = :NEW_SEX, RACE = :NEW_RACE, SSN = :NEW_SSN,"
        " HEIGHT = :NEW_HEIGHT, WEIGHT = :NEW_WEIGHT");
    // The visit table holds the inmate under INM_ columns and gets only the new number; no name is
    // rewritten here.
    if (t == u"HMVISIT")
        return QStringLiteral(" SET INM_VORNID = :NEW_VORNID WHERE INM_VORNID = :SELECTED_MNINO AND INM_BOOKNO = :ACTUAL_BOOKNO");
    if (t == u"HMTICKET" || t == u"HMASSES")
        return QStringLiteral(" SET VORNID = :NEW_VORNID, LNAME = :NEW_LNAME, FNAME = :NEW_FNAME, MNAME = :NEW_MNAME"
                              " WHERE VORNID = :SELECTED_MNINO AND BOOKNO = :ACTUAL_BOOKNO");
    // Same change as for the tickets, but the inmate's name stands in ILNAME, IFNAME and IMNAME in
    // this table.
    if (t == u"HMVSTLOG")
        return QStringLiteral(" SET VORNID = :NEW_VORNID, ILNAME = :NEW_LNAME, IFNAME = :NEW_FNAME, IMNAME = :NEW_MNAME"
                              " WHERE VORNID = :SELECTED_MNINO AND BOOKNO = :ACTUAL_BOOKNO");
    if (t == u"HMMOVE")
        return QStringLiteral(" SET VORNID = :NEW_VORNID, APPROX_AGE = :NEW_APPROX_AGE WHERE VORNID = :SELECTED_MNINO AND BOOKNO = :ACTUAL_BOOKNO");
    if (t == u"HMMEDI")
        return QStringLiteral(" SET VORNID = :NEW_VORNID, LNAME = :NEW_LNAME, FNAME = :NEW_FNAME, MNAME = :NEW_MNAME, STATE = :NEW_STATE,"
                              " ZIPCODE = :NEW_ZIPCODE, ADDRESS = :NEW_ADDRESS, PHONENO = :NEW_PHONENO"
                              " WHERE VORNID = :SELECTED_MNINO AND BOOKNO = :ACTUAL_BOOKNO");
    if (t == u"HMDISPO") return QStringLiteral(" SET MNINO = :NEW_VORNID WHERE MNINO = :SELECTED_MNINO AND BOOKNO = :ACTUAL_BOOKNO");
    // VICIMAGE is bound to a null byte array by the caller, so the picture held in these rows is
    // cleared and not replaced.
    if (t == u"HMVICTIM")
        return QStringLiteral(" SET VORNID = :NEW_VORNID, VICLNAME = :NEW_LNAME, VICFNAME = :NEW_FNAME, VICMNAME = :NEW_MNAME,") +
               personColumns + QStringLiteral(", VICIMAGE = :VICIMAGE WHERE VORNID = :SELECTED_MNINO AND BOOKNO = :ACTUAL_BOOKNO");
    // The booking row and its history counterpart take the full set: identity, address,
    // description, identification numbers, employer, picture and warning flags. A column left out
    // here would go on showing the former person's data under the new number.
    if (t == u"HOLDMARK" || t == u"HMHISTO")
        return QStringLiteral(
            " SET VORNID = :NEW_VORNID, LNAME = :NEW_LNAME, FNAME = :NEW_FNAME, MNAME = :NEW_MNAME, AGE = :NEW_APPROX_AGE,"
            " DOB = :NEW_DOB, INMPICTURE = :NEW_INMPICTURE, IMAGE_TYPE = :NEW_INMPICTURETYPE,"
            " HOUSENO = :NEW_HOUSENO, QUAD = :NEW_QUAD, STREET = :NEW_STREET, PHYSICALADDRESS = :NEW_ADDRESS,"
            " PHONE = :NEW_PHONENO, CITY = :NEW_CITY, STATE = :NEW_STATE, ZIP = :NEW_ZIPCODE,"
            " SEX = :NEW_SEX, RACE = :NEW_RACE, SSN = :NEW_SSN, HEIGHT = :NEW_HEIGHT, WEIGHT = :NEW_WEIGHT,"
            " HAIR = :NEW_HAIR, EYES = :NEW_EYES, ADULT = :NEW_ADULT, JUVENILE = :NEW_JUVENILE,"
            " PLACEOFBIRTH = :NEW_PLACEOFBIRTH, CITIZENSHIP = :NEW_CITIZENSHIP, PRINTS = :NEW_PRINTS,"
            " STATE_ID = :NEW_STATE_ID, HENRY = :NEW_HENRY, SID = :NEW_SID, FBI_ID = :NEW_FBI_ID,"
            " OCA_ID = :NEW_OCA_ID, EMPLOYERPHONE = :NEW_EMPLOYERPHONE, EMPLOYER = :NEW_EMPLOYER,"
            " OCCUPATION = :NEW_OCCUPATION, SUICIDEW = :NEW_SUICIDEW, SEXOFFENDER = :NEW_SEXOFFENDER, VIOLENT = :NEW_VIOLENT"
            " WHERE VORNID = :SELECTED_MNINO AND BOOKNO = :ACTUAL_BOOKNO");
    // A table without a branch of its own gets just the new number. It must have VORNID and BOOKNO
    // columns, otherwise the update fails and takes the whole expungement with it.
    return QStringLiteral(" SET VORNID = :NEW_VORNID WHERE VORNID = :SELECTED_MNINO AND BOOKNO = :ACTUAL_BOOKNO");
}

// The event and incident person tables take two statements: the link to
// the booking, then the inmate's own person rows (of every booking).
QStringList personTableStatements()
{
    // The two statements filter on different columns, so neither depends on the other having run.
    // The second has no booking condition and is held to inmate rows by PERSONTYPE, which the
    // caller binds to "I".
    return {QStringLiteral(" SET LINKINMNI = :NEW_VORNID WHERE LINKINMNI = :SELECTED_MNINO AND LINKTOHM = :ACTUAL_BOOKNO"),
            QStringLiteral(" SET PERVORNID = :NEW_VORNID, LNAME = :NEW_LNAME, FNAME = :NEW_FNAME, MNAME = :NEW_MNAME, STATE = :NEW_STATE,"
                           " ZIP = :NEW_ZIPCODE, ADDRESS = :NEW_ADDRESS, PHONE = :NEW_PHONENO, CITY = :NEW_CITY,"
                           " HAIR = :NEW_HAIR, EYES = :NEW_EYES, SEX = :NEW_SEX, RACE = :NEW_RACE, SSN = :NEW_SSN,"
                           " HEIGHT = :NEW_HEIGHT, WEIGHT = :NEW_WEIGHT WHERE PERVORNID = :SELECTED_MNINO"
                           " AND PERSONTYPE = :ACTUAL_PERSONTYPE")};
}

// The parameters of one statement, texts cut to the columns they are written to.
plat::ParamList boundFor(plat::Session &session, const QString &table, const QString &statement, const plat::ParamList &values)
{
    // The lengths differ from table to table, so the same value may be cut in one and whole in
    // another. That is why the parameters are prepared anew for each statement and the caller's
    // list is left untouched.
    const QHash<QString, int> lengths = plat::columnLengths(session, table);
    plat::ParamList bound = values;
    // Pairs each column with the parameter written to it. From "LNAME = :NEW_LNAME" it captures
    // LNAME, whose length is looked up, and NEW_LNAME, whose value is cut.
    static const QRegularExpression assignment(QStringLiteral("(\\w+)\\s*=\\s*:(\\w+)"));
    // Only the SET part is searched. The keys in the WHERE part must stay whole, because a
    // shortened key would select other rows or none. The split relies on " WHERE " being written
    // in capitals with a blank on both sides, as all the statements above have it.
    const QString setPart = statement.left(statement.indexOf(QStringLiteral(" WHERE ")));
    for (auto it = assignment.globalMatch(setPart); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int length = lengths.value(m.captured(1).toUpper());
        const plat::Param *p = values.find(m.captured(2));
        // Nulls, numbers, dates and pictures pass unchanged, and so does a text whose column has
        // no known length, since value() then yields 0. With a length of 10, a text of 14
        // characters keeps its first 10.
        if (length > 0 && p && p->value.typeId() == QMetaType::QString && !p->value.isNull())
            bound.set(m.captured(2), p->value.toString().left(length));
    }
    return bound;
}

} // namespace

// The guarded entry to the expungement: it checks the user's right, lets the user pick the target
// record, and checks that the record is fit to receive a booking before GoExpungeInmateRecords
// changes anything. The argument is ignored; the target is the one picked here. Refusals and
// errors are told to the user and end in false.
bool TdtmHoldmark::ExpungmentOfInmate(const QString &sMNINo)
{
    Q_UNUSED(sMNINo)
    TdtmJailMNI *index = dtmJailMNI;
    try {
        // Has to come first, because the access level below is looked up under the user's name.
        RequireUser();
        // An expungement cannot be undone: only a user with the right runs it.
        xsExpungementAccess = dtmAccess ? dtmAccess->GetAccessLevel(xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"),
                                                                   QStringLiteral("EXPUNGEMENT"))
                                        : QStringLiteral("XX");
        // Only the level "FA" opens the way. Without an access module the level was set to "XX"
        // above, so the answer is then a refusal too.
        if (xsExpungementAccess != u"FA") {
            plat::Prompt::current().warning(QStringLiteral("You do not have the right to expunge an inmate's records."));
            return false;
        }
        if (!index) throw EHoldmarkError(QStringLiteral("The person index is not open."));
        const QString picked = LinkMasterNameIndex(QString(), xsHMUserName, QStringLiteral("Expungement Of Inmate"), false).trimmed();
        if (picked.isEmpty()) {
            plat::Prompt::current().warning(QStringLiteral("Expungement canceled by user."));
            return false;
        }
        ReopenWithParam(*index->qryMNI_Select, QStringLiteral("VORNID"), picked);
        TQvMSQuery *person = index->qryMNI_Select;
        const auto closePerson = qScopeGuard([person] {
            try {
                person->close();
            } catch (...) {
            }
        });
        // An unknown number leaves the query empty. The name then reads as blank, fails the next
        // test and ends in the ordinary refusal, so the birth date test further down only runs
        // with a row present.
        auto name = [person](const char *field) { return person->isEmpty() ? QString() : person->fieldByName(QLatin1String(field)).asString(); };
        // One matching name part is enough, whichever of the three it is. This keeps a booking
        // from being moved onto an ordinary person's record by a wrong pick.
        if (!isExpungementName(name("FNAME")) && !isExpungementName(name("MNAME")) && !isExpungementName(name("LNAME"))) {
            plat::Prompt::current().warning(
                QStringLiteral("You need to be sure you expunge inmate with an MNI expungement record.  Please select another record."));
            return false;
        }
        // The birth date decides the adult and juvenile flags written to the booking, so a record
        // without one is turned away, whether the field is null or merely blank.
        if (person->fieldByName(QStringLiteral("DOB")).isNull() || person->fieldByName(QStringLiteral("DOB")).asString().trimmed().isEmpty()) {
            plat::Prompt::current().warning(QStringLiteral(
                "You need to be sure you expunge inmate with an MNI expungement record that have a Date of Birth.  Please select "
                "another record or update and retry the selected record from the MNI."));
            return false;
        }
        // The person query is still open here. The called method opens it again for the same
        // number, and the scope guard closes it once that method has returned or thrown.
        return GoExpungeInmateRecords(picked);
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(expungementError(e) + QStringLiteral(" / Procedure: TdtmHoldmark.ExpugmentOfInmate"));
        return false;
    }
}

// Moves the booking in hand to the given record. It first gathers all new values from the person
// index, then updates the listed tables in one transaction, and only after the commit changes the
// person number held in memory. Missing prerequisites are thrown as errors; a number that is not
// in the index gives a message and false.
bool TdtmHoldmark::GoExpungeInmateRecords(const QString &sSelectedMNINo)
{
    RequireUser();
    if (!dtmJailMNI) throw EHoldmarkError(QStringLiteral("The person index is not open."));
    TdtmJailMNI &index = *dtmJailMNI;
    // E is the expungement record that receives the booking, P the person it is taken from, B the
    // booking number. All three are trimmed because they are used as keys in the statements.
    const QString E = sSelectedMNINo.trimmed();
    const QString P = xsHMMNINO.trimmed();
    const QString B = xsHMNO.trimmed();
    // P and B are the keys of the updates. With either one blank the statements could no longer
    // single out a booking, so the work stops before anything is read or written.
    if (P.isEmpty() || B.isEmpty()) throw EHoldmarkError(QStringLiteral("There is no booking in hand to expunge."));

    // Closed before any message, a failure's too.
    HoldmarkProgressWindow progress(HoldmarkProgress, QStringLiteral("Please Wait While Expungement Of Inmate Is Completed..."));
    progress.Show(QStringLiteral("Initializing..."), 35, 1);
    const QString validating = QStringLiteral("Validating Data Structure ");
    progress.SetText(validating + u'1');
    ReopenWithParam(*index.qryMNI_Select, QStringLiteral("VORNID"), E);
    TQvMSQuery &person = *index.qryMNI_Select;
    if (person.isEmpty()) {
        progress.Close();
        plat::Prompt::current().error(QStringLiteral("Process Abort, MNI No not found on MNI table"));
        return false;
    }
    progress.SetText(validating + u'2');
    ReopenWithParam(*index.qryMNI_Add_Select, QStringLiteral("VORNID"), E);
    progress.SetText(validating + u'3');
    ReopenWithParam(*index.qryMNI_OCCU_Select, QStringLiteral("VORNID"), E);
    progress.SetText(validating + u'4');
    // Two ways to read a field: this one turns a null or a missing row into blank text, for values
    // that are joined together. The next one keeps them null, so an unknown value is stored as
    // NULL.
    auto text = [](plat::Dataset &ds, const char *field) {
        return ds.isEmpty() ? QString() : ds.fieldByName(QLatin1String(field)).asString().trimmed();
    };
    auto textOrNull = [&text](plat::Dataset &ds, const char *field) {
        if (ds.isEmpty() || ds.fieldByName(QLatin1String(field)).isNull()) return nullText();
        return QVariant(text(ds, field));
    };
    plat::Dataset &address = *index.qryMNI_Add_Select;
    plat::Dataset &occupation = *index.qryMNI_OCCU_Select;
    // A record may have several addresses or occupations; the values come from the first row in
    // the order of each query.
    address.first();
    occupation.first();

    // The earliest frontal mug shot of the record; the shared mug query keeps
    // its own order (the latest) for its other users.
    QVariant picture(QMetaType::fromType<QByteArray>()), pictureType = nullText();
    {
        QSqlQuery mug = dbJAIL->exec(QStringLiteral("SELECT IMAGE01, IMAGE_TYPE FROM MNI_Mug WHERE VORNID = :V AND IMAGE_TYPE = 'F' "
                                                    "ORDER BY VORNID, DATE, TIME LIMIT 1"),
                                     {{QStringLiteral("V"), E}});
        // Without a frontal picture both values stay null and are written as such, which removes
        // the former person's picture from the booking.
        if (mug.next()) {
            picture = mug.value(0).isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(mug.value(0).toByteArray());
            pictureType = mug.value(1).isNull() ? nullText() : QVariant(mug.value(1).toString());
        }
    }

    const plat::Field &dobField = person.fieldByName(QStringLiteral("DOB"));
    const bool hasDob = !dobField.isNull();
    const QDateTime dob = hasDob ? dobField.value().toDateTime() : QDateTime();
    // Used only for the two age flags: 18 and over sets NEW_ADULT to 1 and NEW_JUVENILE to 0, 17
    // the other way round. Without a birth date the age is 0, but hasDob then keeps both flags at
    // 0, so 0 is not taken for a newborn.
    const int age = hasDob ? ageOn(dob.date(), plat::Clock::current().today()) : 0;
    const QString henryTop = text(person, "HENRY_TOP"), henryBottom = text(person, "HENRY_BOT");
    // Tested on the fields and not on the texts, so that two missing halves give no value at all
    // instead of a lone slash. One half is enough: a top of "12" without a bottom gives "12/".
    const bool hasHenry = !person.fieldByName(QStringLiteral("HENRY_TOP")).isNull() || !person.fieldByName(QStringLiteral("HENRY_BOT")).isNull();
    // One line for the tables that hold the address in a single column. The booking row gets it as
    // PHYSICALADDRESS and the separate parts besides.
    const QString fullAddress = QStringList{text(address, "HOUSENU"), text(address, "QUAD"), text(address, "STREET"),
                                            text(address, "CITY"), text(address, "STATE"), text(address, "ZIP")}
                                    .join(u' ');
    // A missing weight stays null, so it cannot be mistaken for a recorded number.
    const QVariant weight = person.fieldByName(QStringLiteral("WEIGHT")).isNull() ? QVariant(QMetaType::fromType<int>())
                                                                                  : QVariant(person.fieldByName(QStringLiteral("WEIGHT")).asInt());
    // The age stored in the tables is the one entered on the person record, not the one worked out
    // from the birth date above.
    const QVariant approxAge = person.fieldByName(QStringLiteral("APPROX_AGE")).isNull()
                                   ? QVariant(QMetaType::fromType<int>())
                                   : QVariant(person.fieldByName(QStringLiteral("APPROX_AGE")).asInt());

    // One list serves all statements, and each uses the part it names. The names must match the
    // placeholders in expungeStatement and personTableStatements exactly, so a new placeholder
    // there needs an entry here. The three warning flags at the end are set to 0, so no warning
    // about the former person remains.
    plat::ParamList values{{QStringLiteral("NEW_VORNID"), E},
                           {QStringLiteral("SELECTED_MNINO"), P},
                           {QStringLiteral("ACTUAL_BOOKNO"), B},
                           {QStringLiteral("ACTUAL_PERSONTYPE"), QStringLiteral("I")},
                           {QStringLiteral("NEW_LNAME"), textOrNull(person, "LNAME")},
                           {QStringLiteral("NEW_FNAME"), textOrNull(person, "FNAME")},
                           {QStringLiteral("NEW_MNAME"), textOrNull(person, "MNAME")},
                           {QStringLiteral("NEW_STATE"), textOrNull(address, "STATE")},
                           {QStringLiteral("NEW_ZIPCODE"), textOrNull(address, "ZIP")},
                           {QStringLiteral("NEW_CITY"), textOrNull(address, "CITY")},
                           {QStringLiteral("NEW_ADDRESS"), fullAddress},
                           {QStringLiteral("NEW_PHONENO"), index.GetMNIMainPhone(E)},
                           {QStringLiteral("NEW_HAIR"), textOrNull(person, "HAIR")},
                           {QStringLiteral("NEW_EYES"), textOrNull(person, "EYES")},
                           {QStringLiteral("NEW_SEX"), textOrNull(person, "SEX")},
                           {QStringLiteral("NEW_RACE"), textOrNull(person, "RACE")},
                           {QStringLiteral("NEW_SSN"), textOrNull(person, "SSN")},
                           {QStringLiteral("NEW_HEIGHT"), textOrNull(person, "HEIGHT")},
                           {QStringLiteral("NEW_WEIGHT"), weight},
                           {QStringLiteral("NEW_APPROX_AGE"), approxAge},
                           {QStringLiteral("VICIMAGE"), QVariant(QMetaType::fromType<QByteArray>())},
                           {QStringLiteral("NEW_DOB"), hasDob ? QVariant(dob) : QVariant(QMetaType::fromType<QDateTime>())},
                           {QStringLiteral("NEW_INMPICTURE"), picture},
                           {QStringLiteral("NEW_INMPICTURETYPE"), pictureType},
                           {QStringLiteral("NEW_HOUSENO"), textOrNull(address, "HOUSENU")},
                           {QStringLiteral("NEW_QUAD"), textOrNull(address, "QUAD")},
                           {QStringLiteral("NEW_STREET"), textOrNull(address, "STREET")},
                           {QStringLiteral("NEW_ADULT"), hasDob && age >= 18 ? 1 : 0},
                           {QStringLiteral("NEW_JUVENILE"), hasDob && age < 18 ? 1 : 0},
                           {QStringLiteral("NEW_PLACEOFBIRTH"), textOrNull(person, "B_COUNTY")},
                           {QStringLiteral("NEW_CITIZENSHIP"), textOrNull(person, "CITIZEN_OF")},
                           {QStringLiteral("NEW_PRINTS"), textOrNull(person, "NCIC_FPC")},
                           {QStringLiteral("NEW_STATE_ID"), textOrNull(person, "IDSTATE")},
                           {QStringLiteral("NEW_HENRY"), hasHenry ? henryTop + u'/' + henryBottom : QString()},
                           {QStringLiteral("NEW_SID"), textOrNull(person, "SID")},
                           {QStringLiteral("NEW_FBI_ID"), textOrNull(person, "FBI")},
                           {QStringLiteral("NEW_OCA_ID"), textOrNull(person, "OCA")},
                           {QStringLiteral("NEW_EMPLOYERPHONE"), index.GetMNIBusinessPhone(E)},
                           {QStringLiteral("NEW_EMPLOYER"), textOrNull(occupation, "BUSINESS")},
                           {QStringLiteral("NEW_OCCUPATION"), textOrNull(occupation, "TITLE")},
                           {QStringLiteral("NEW_SUICIDEW"), 0},
                           {QStringLiteral("NEW_SEXOFFENDER"), 0},
                           {QStringLiteral("NEW_VIOLENT"), 0}};

    bool processed = false;
    {
        // Every table or none: a failure part way leaves the booking as it was.
        plat::Transaction transaction(*dbJAIL);
        plat::Session &session = dbJAIL->session();
        for (const QString &table : aTablesToBeExpungment) {
            // An empty name marks the end of the list; entries after it are not reached.
            if (table.isEmpty()) break;
            progress.SetText(QStringLiteral("Expungment Of Inmate Record On Table ") + table);
            progress.StepIt();
            const QString upper = table.toUpper();
            const QStringList statements =
                upper == u"HMINCPER" || upper == u"HMEVNPER" ? personTableStatements() : QStringList{expungeStatement(table)};
            for (const QString &statement : statements) {
                // A table name cannot be bound as a parameter, so it is joined into the text. It
                // comes from the program's own list, while the values are all bound.
                const QString sql = QStringLiteral("UPDATE ") + table + statement;
                dbJAIL->exec(sql, boundFor(session, table, statement, values));
            }
            // Says that a table was worked on, not that rows were changed: a table without rows
            // for this booking counts as well.
            processed = true;
        }
        // Who handed which booking to which record stays on file.
        WriteHoldmarkTransLogInTransaction(B, P, E, QStringLiteral("Expungement Of Inmate"), QStringLiteral("HOLDMARK"), etExpunge);
        // The log entry belongs to the same transaction, so there is neither an expungement
        // without its entry nor an entry for one that failed.
        transaction.commit();
    }
    // Only now do the rows carry the new number. Changing it before the commit would leave the
    // module pointing at the wrong person after a failure, and keeping the old one would make
    // later queries miss the booking.
    xsHMMNINO = E;
    // The person query is left out because the calling method's scope guard closes it. The casts
    // give the braced list one common element type.
    for (plat::Dataset *ds : {static_cast<plat::Dataset *>(index.qryMNI_Add_Select), static_cast<plat::Dataset *>(index.qryMNI_OCCU_Select)})
        ds->close();
    // The grid still holds the former name and number, so it is read again, but only if it is
    // open.
    if (qryHoldmark_MainGrid->isActive()) RefreshDataSet(*qryHoldmark_MainGrid);
    progress.SetText(QStringLiteral("Expungment Completed"));
    progress.Close();
    plat::Prompt::current().information(QStringLiteral("Expungment Completed"));
    return processed;
}
