/*
 * Adds a person from the name index to an inmate's visitor list. AddVisitorRec gathers the inmate,
 * facility and user rights from the visit module, lets the user pick a person and hands over to
 * AddVisitor, which drives one TdmAddVisitor through connecting, loading the person, checking and
 * inserting. That order is required: the checks use the loaded person, and they leave the ban
 * state that the insert starts from. Questions are put to the user before the transaction begins,
 * and the conditions that could have changed meanwhile are tested again inside it. An empty key
 * means that nothing was added, while bad arguments, closed connections and an unknown person
 * throw.
 */
#include "visitation/AddVisitorDataModule.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "visitation/commands/PXBanRules.h"
#include "visitation/desk/PXDeskEnabling.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

#include <QSqlQuery>
#include <memory>
#include <stdexcept>

namespace {

// A NULL column comes back as empty text, so callers cannot tell the two apart. Where the
// difference matters, the variant itself is tested, as for the two HENRY columns.
QString str(const QSqlQuery &q, const char *field) { return q.value(QString::fromLatin1(field)).toString(); }

// Empty text is bound as a typed NULL, so the column holds NULL and not an empty string.
QVariant orNull(const QString &text) { return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text); }
// The same for dates: an invalid one is bound as NULL.
QVariant orNull(const QDateTime &at) { return at.isValid() ? QVariant(at) : QVariant(QMetaType::fromType<QDateTime>()); }

// Whole years from the birth date to the day.
int WholeYears(const QDate &born, const QDate &on)
{
    // A missing birth date, or one after the day asked for, gives 0. Otherwise the difference of
    // the years is lowered by one until the birthday is reached: born 29 February 2004, the result
    // is 18 on 28 February 2023 and 19 on 1 March.
    if (!born.isValid() || on < born) return 0;
    int years = on.year() - born.year();
    if (on.month() < born.month() || (on.month() == born.month() && on.day() < born.day())) --years;
    return years;
}

} // namespace

// ---------------------------------------------------------------- the person and the new row

std::optional<TIndexPerson> ReadIndexPerson(plat::Connection &mni, const QString &vornid)
{
    // Takes the person from three tables: the index row, the current address and the newest
    // picture. Only the index row is required; without an address or a picture those parts stay
    // unset.
    QSqlQuery q = mni.exec(QStringLiteral("SELECT VORNID, LNAME, FNAME, MNAME, FullName, DOB, RACE, SEX, HEIGHT, WEIGHT, HAIR, EYES, SSN, "
                                          "IDNO, IDSTATE, SID, FBI, OCA, B_COUNTY, CITIZEN_OF, NCIC_FPC, HENRY_TOP, HENRY_BOT, WARACT "
                                          "FROM MNI WHERE VORNID = :VORNID"),
                           {{QStringLiteral("VORNID"), vornid}});
    if (!q.next()) return std::nullopt;
    TIndexPerson p;
    p.Vornid = str(q, "VORNID");
    p.LName = str(q, "LNAME");
    p.FName = str(q, "FNAME");
    p.MName = str(q, "MNAME");
    p.FullName = str(q, "FullName").trimmed();
    // When no full name is stored it is put together as last, first, middle. Simplifying removes
    // the gap left by a missing part, so DOE, JOHN and no middle name give "DOE JOHN".
    if (p.FullName.isEmpty()) p.FullName = QStringList{p.LName, p.FName, p.MName}.join(u' ').simplified();
    p.Dob = q.value(QStringLiteral("DOB")).toDate();
    p.Race = str(q, "RACE");
    p.Sex = str(q, "SEX");
    p.Height = str(q, "HEIGHT");
    bool whole = false;
    // The weight is text in the index but a number in the visitor row. Text that is not a whole
    // number, such as "180 lbs", leaves Weight invalid, and it is then stored as NULL.
    const int weight = str(q, "WEIGHT").trimmed().toInt(&whole);
    if (whole) p.Weight = weight;
    p.Hair = str(q, "HAIR");
    p.Eyes = str(q, "EYES");
    p.Ssn = str(q, "SSN");
    p.IdNo = str(q, "IDNO");
    p.IdState = str(q, "IDSTATE");
    p.Sid = str(q, "SID");
    p.Fbi = str(q, "FBI");
    p.Oca = str(q, "OCA");
    p.BirthCounty = str(q, "B_COUNTY");
    p.CitizenOf = str(q, "CITIZEN_OF");
    p.NcicFpc = str(q, "NCIC_FPC");
    const QVariant top = q.value(QStringLiteral("HENRY_TOP")), bottom = q.value(QStringLiteral("HENRY_BOT"));
    // One half is enough to build the value, and the slash is kept, so a lone bottom part still
    // reads as a bottom part.
    if (!top.isNull() || !bottom.isNull()) p.Henry = top.toString() + u'/' + bottom.toString();
    p.Warrant = q.value(QStringLiteral("WARACT")).toInt() != 0;
    // A second row means the number does not identify one person, and it is answered like an
    // unknown number. This test must follow the reading of the fields, because it moves the query
    // off the first row.
    if (q.next()) return std::nullopt;

    // The newest current address wins, and the key settles ties on the date so that the choice is
    // repeatable.
    QSqlQuery a = mni.exec(QStringLiteral("SELECT HouseNu, Quad, Street, City, State, Zip FROM MNI_Add "
                                          "WHERE VORNID = :VORNID AND CurrentAdd = 1 ORDER BY Date DESC, UNIQUEKEY DESC LIMIT 1"),
                           {{QStringLiteral("VORNID"), vornid}});
    if (a.next()) {
        p.HasAddress = true;
        p.HouseNu = str(a, "HouseNu");
        p.Quad = str(a, "Quad");
        p.Street = str(a, "Street");
        p.City = str(a, "City");
        p.State = str(a, "State");
        p.Zip = str(a, "Zip");
        // HasAddress and this text are set together; InsertVisitorRow writes the text only when
        // the flag is set. Empty parts keep their separating space here.
        p.PhysicalAddress = QStringList{p.HouseNu, p.Quad.trimmed(), p.Street, p.City, p.State, p.Zip}.join(u' ');
    }
    // The newest image of type F is taken, by date, then time, then key.
    QSqlQuery m = mni.exec(QStringLiteral("SELECT IMAGE01 FROM MNI_Mug WHERE VORNID = :VORNID AND IMAGE_TYPE = 'F' "
                                          "ORDER BY DATE DESC, TIME DESC, UNIQUEKEY DESC LIMIT 1"),
                           {{QStringLiteral("VORNID"), vornid}});
    if (m.next()) p.Picture = m.value(0).toByteArray();
    return p;
}

// Writes one HMVISIT row from the person and the caller's decisions, and returns its new key. It
// opens no transaction and checks nothing, so the caller must have settled the status and must
// hold the transaction.
QString InsertVisitorRow(plat::Connection &jail, const TIndexPerson &person, const TNewVisitorRow &row)
{
    // Read once, so that the date, the time and the age in the row belong to the same moment even
    // around midnight.
    const QDateTime now = plat::Clock::current().now();
    const QString key = GetUniqueID();
    // Status 2 is the banned state. The ban columns are filled only for it, so leftover ban terms
    // in the row structure cannot reach a visitor with another status.
    const bool banned = row.Status == 2;
    // ACTIVE, COMPLETED, VIC_UPDATE and WARRANT start at 0 whatever the person's data say. The
    // moment is split in two: TIME carries the clock time on the base date 30 December 1899, and
    // DATE carries the day at midnight. A permanent ban is stored without an expiry. The comment
    // and the name for a disallowed visitor are stored only together with a valid expiration date.
    jail.exec(
        QStringLiteral(
            "INSERT INTO HMVISIT (UNIQUEKEY, INM_BOOKNO, INM_VORNID, VVORNID, TIME, DATE, CELLKEY, CELLASSIGN, FNAME, MNAME, LNAME, "
            "PLACEOFBIRTH, CITIZENSHIP, RACE, SEX, HEIGHT, WEIGHT, HAIR, EYES, SSN, DRIVERLICENSENO, SID, FBI_ID, OCA_ID, PRINTS, "
            "STATE_ID, ALLOWED, ACTIVE, COMPLETED, VIC_UPDATE, WARRANT, STATUS, EXPIRED, PERMANENTBAN, HENRY, DOB, AGE, "
            "PHYSICALADDRESS, HOUSENU, QUAD, STREET, CITY, STATE, ZIP, VPICTURE, FACILITY, FACICODE, RELATIONSHIP, USERNAME, "
            "DisAllowedExpirationDate, DisAllowedComment, DisallowedBy) VALUES (:UniqueKey, :Inm_BookNo, :Inm_VornId, :VVornId, "
            ":Time, :Date, :CellKey, :CellAssign, :FName, :MName, :LName, :PlaceOfBirth, :Citizenship, :Race, :Sex, :Height, "
            ":Weight, :Hair, :Eyes, :Ssn, :DriverLicenseNo, :Sid, :Fbi_Id, :Oca_Id, :Prints, :State_Id, :Allowed, 0, 0, 0, 0, "
            ":Status, :Expired, :PermanentBan, :Henry, :Dob, :Age, :PhysicalAddress, :HouseNu, :Quad, :Street, :City, :State, "
            ":Zip, :vPicture, :Facility, :FaciCode, :Relationship, :UserName, :DisallowedExpirationDate, :DisallowedComment, "
            ":DisallowedBy)"),
        {{QStringLiteral("UniqueKey"), key},
         {QStringLiteral("Inm_BookNo"), orNull(row.BookNo)},
         {QStringLiteral("Inm_VornId"), orNull(row.InmateMni)},
         {QStringLiteral("VVornId"), person.Vornid},
         {QStringLiteral("Time"), QDateTime(QDate(1899, 12, 30), now.time())},
         {QStringLiteral("Date"), QDateTime(now.date(), QTime(0, 0))},
         {QStringLiteral("CellKey"), row.CellKey.isValid() ? row.CellKey : QVariant(QMetaType::fromType<int>())},
         {QStringLiteral("CellAssign"), orNull(row.CellAssign)},
         {QStringLiteral("FName"), person.FName},
         {QStringLiteral("MName"), person.MName},
         {QStringLiteral("LName"), person.LName},
         {QStringLiteral("PlaceOfBirth"), orNull(person.BirthCounty)},
         {QStringLiteral("Citizenship"), orNull(person.CitizenOf)},
         {QStringLiteral("Race"), orNull(person.Race)},
         {QStringLiteral("Sex"), orNull(person.Sex)},
         {QStringLiteral("Height"), orNull(person.Height)},
         {QStringLiteral("Weight"), person.Weight.isValid() ? person.Weight : QVariant(QMetaType::fromType<int>())},
         {QStringLiteral("Hair"), orNull(person.Hair)},
         {QStringLiteral("Eyes"), orNull(person.Eyes)},
         {QStringLiteral("Ssn"), orNull(person.Ssn)},
         {QStringLiteral("DriverLicenseNo"), orNull(person.IdNo)},
         {QStringLiteral("Sid"), orNull(person.Sid)},
         {QStringLiteral("Fbi_Id"), orNull(person.Fbi)},
         {QStringLiteral("Oca_Id"), orNull(person.Oca)},
         {QStringLiteral("Prints"), orNull(person.NcicFpc)},
         {QStringLiteral("State_Id"), orNull(person.IdState)},
         {QStringLiteral("Allowed"), row.Allowed ? 1 : 0},
         {QStringLiteral("Status"), row.Status},
         {QStringLiteral("Expired"), banned && !row.PermanentBan ? orNull(row.Expired) : QVariant(QMetaType::fromType<QDateTime>())},
         {QStringLiteral("PermanentBan"), banned && row.PermanentBan ? 1 : 0},
         {QStringLiteral("Henry"), orNull(person.Henry)},
         {QStringLiteral("Dob"), person.Dob.isValid() ? QVariant(QDateTime(person.Dob, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>())},
         {QStringLiteral("Age"), person.Dob.isValid() ? QVariant(QString::number(WholeYears(person.Dob, now.date())))
                                                      : QVariant(QMetaType::fromType<QString>())},
         {QStringLiteral("PhysicalAddress"), person.HasAddress ? QVariant(person.PhysicalAddress) : QVariant(QMetaType::fromType<QString>())},
         {QStringLiteral("HouseNu"), orNull(person.HouseNu)},
         {QStringLiteral("Quad"), orNull(person.Quad)},
         {QStringLiteral("Street"), orNull(person.Street)},
         {QStringLiteral("City"), orNull(person.City)},
         {QStringLiteral("State"), orNull(person.State)},
         {QStringLiteral("Zip"), orNull(person.Zip)},
         {QStringLiteral("vPicture"), person.Picture.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(person.Picture)},
         {QStringLiteral("Facility"), orNull(row.Facility)},
         {QStringLiteral("FaciCode"), orNull(row.FaciCode)},
         {QStringLiteral("Relationship"), orNull(row.Relationship)},
         {QStringLiteral("UserName"), orNull(row.UserName)},
         {QStringLiteral("DisallowedExpirationDate"), orNull(row.DisallowedExpiration)},
         {QStringLiteral("DisallowedComment"), row.DisallowedExpiration.isValid() ? orNull(row.DisallowedComment) : QVariant(QMetaType::fromType<QString>())},
         {QStringLiteral("DisallowedBy"), row.DisallowedExpiration.isValid() ? orNull(row.DisallowedBy) : QVariant(QMetaType::fromType<QString>())}});
    return key;
}

// False when the shared settings are not loaded or the entry is missing, so people on the
// keep-from list are refused unless a site has switched this on.
bool GetAllowKeepFromPeopleOnVisitorList()
{
    return dtmSharedINI && dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QStringLiteral("AllowKeepFromPeopleOnVisitorList"), false);
}

void ShowAddVisitorMessage(const QString &Text)
{
    // There is only an OK button and the answer is ignored; the caller decides whether adding goes
    // on.
    plat::Prompt::current().message(plat::MessageKind::Confirmation, Text, {plat::Button::Ok}, plat::Button::Ok);
}

// ---------------------------------------------------------------- TdmAddVisitor

TdmAddVisitor::TdmAddVisitor(const TVisitorCommandDialogs &dialogs) : m_dialogs(dialogs) {}

// Must succeed before the other methods are called, since they use the two pointers without
// testing them. The databases remain the caller's and must outlive this object.
void TdmAddVisitor::SetConnections(TQvSQLDatabase *mni, TQvSQLDatabase *jail)
{
    // Tested before the members are assigned, so a failed call leaves the earlier connections as
    // they were.
    if (!mni || !jail || !mni->isOpen() || !jail->isOpen()) throw std::runtime_error("Invalid database connection.");
    m_mni = mni;
    m_jail = jail;
}

// Has to return true before CanAddVisitor or InsertVisitor is called, because both read the person
// without a test. A failed load also clears the person loaded before.
bool TdmAddVisitor::OpenPerson(const QString &visitorMni)
{
    m_person = ReadIndexPerson(*m_mni, visitorMni);
    return m_person.has_value();
}

// Only the presence of a first row counts; the selected column is never read.
bool TdmAddVisitor::Exists(const QString &sql, const plat::ParamList &params) { return m_jail->exec(sql, params).next(); }

// A row with NULL in NAMERELEAS counts as not released, so a booking whose flag was never filled
// in still marks the person as an inmate.
bool TdmAddVisitor::IsInmate(const QString &visitorId)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE COALESCE(NAMERELEAS, 0) = 0 AND VORNID = :visitorId"),
                  {{QStringLiteral("visitorId"), visitorId}});
}

// Looks in the history table, whereas IsInmate looks in the current bookings. A match here leads
// only to a warning.
bool TdmAddVisitor::WasInmate(const QString &visitorId)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMHISTO WHERE VORNID = :visitorId"), {{QStringLiteral("visitorId"), visitorId}});
}

// Looks in one direction: the inmate's own entries that name the visitor. An entry held under the
// visitor's number is not found.
bool TdmAddVisitor::IsOnKeepFrom(const QString &inmateMni, const QString &visitorMni)
{
    return Exists(QStringLiteral("SELECT BOOKNO FROM HMKPFROM WHERE VORNID = :inmateMni AND KPF_MNINO = :visitorMni LIMIT 1"),
                  {{QStringLiteral("inmateMni"), inmateMni}, {QStringLiteral("visitorMni"), visitorMni}});
}

// Matches by person and not by booking, so a victim from an earlier case of the same inmate is
// found too.
bool TdmAddVisitor::IsOnVictimsList(const QString &inmateMni, const QString &visitorMni)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMVICTIM WHERE VICVORNID = :visitorMni AND VORNID = :inmateMni"),
                  {{QStringLiteral("visitorMni"), visitorMni}, {QStringLiteral("inmateMni"), inmateMni}});
}

// Matches by booking number, so someone listed for an earlier booking of the same inmate can be
// added again for the new one.
bool TdmAddVisitor::IsOnVisitorsList(const QString &bookingNumber, const QString &visitorId)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE INM_BOOKNO = :bookingNumber AND VVORNID = :visitorId"),
                  {{QStringLiteral("bookingNumber"), bookingNumber}, {QStringLiteral("visitorId"), visitorId}});
}

// Besides the answer it leaves the status and the terms of the ban in the members, which
// InsertVisitor copies into the row. They are cleared first, so the result for a person checked
// earlier cannot carry over.
bool TdmAddVisitor::CheckIsBanned(const QString &visitorId)
{
    // Only a ban that counts now: an expired one is no ban (permanent wins, else the latest expiry).
    FStatus = 0;
    FBanExpirationDate = {};
    FIsPermanentBan = false;
    const std::optional<TBanTerms> ban = TPXBanRules(*m_jail).CurrentBan(visitorId);
    if (!ban) return false;
    FStatus = 2;
    FIsPermanentBan = ban->Permanent;
    FBanExpirationDate = ban->Expires;
    return true;
}

// Goes from firm refusals to matters the user may accept. The first refusal that applies shows its
// message and ends the checks; what remains is put to the user in a single warning dialog.
bool TdmAddVisitor::CanAddVisitor(const TInmateInfo &Inmate, const TUserInfo &User)
{
    const TIndexPerson &person = *m_person;
    // A pending warrant is only announced. It does not refuse the visitor and does not count among
    // the warnings below.
    if (person.Warrant) ShowAddVisitorMessage(QStringLiteral("VISITOR ") + person.FullName + QStringLiteral(" HAS A WARRANT PENDING!!!"));
    if (Inmate.Mni == person.Vornid) {
        ShowAddVisitorMessage(QStringLiteral("Inmate can't visit himself."));
        return false;
    }
    if (IsOnVisitorsList(Inmate.BookingNumber, person.Vornid)) {
        ShowAddVisitorMessage(QStringLiteral("This person is already on the visitors list."));
        return false;
    }
    if (IsInmate(person.Vornid)) {
        ShowAddVisitorMessage(QStringLiteral("The person you selected is currently an inmate and cannot be added as a visitor."));
        return false;
    }
    const bool onKeepFrom = IsOnKeepFrom(Inmate.Mni, person.Vornid);
    const bool onVictims = IsOnVictimsList(Inmate.Mni, person.Vornid);
    // These become true only when the person is on the list and adding is permitted all the same;
    // without permission the method has already returned.
    bool keepFrom = false, victim = false;
    if (onKeepFrom) {
        if (!GetAllowKeepFromPeopleOnVisitorList()) {
            ShowAddVisitorMessage(QStringLiteral("Visitor currently on Keep From list of Inmate. Visitation not allowed."));
            return false;
        }
        keepFrom = true;
    }
    if (onVictims) {
        // The right to add a victim belongs to the user, unlike the keep-from exception above,
        // which is a setting of the site.
        if (!User.CanAddVictimAsVisitor) {
            ShowAddVisitorMessage(
                QStringLiteral("This person is or was a victim on one of the inmates cases. You do not have access to add the victim!"));
            return false;
        }
        victim = true;
    }
    const bool wasIncarcerated = WasInmate(person.Vornid);
    // Also fills the ban members for InsertVisitor. A ban does not refuse the entry: the person
    // can be listed, but with the banned status.
    const bool banned = CheckIsBanned(person.Vornid);
    // With nothing to warn about, the dialog is skipped.
    if (!(keepFrom || victim || banned || wasIncarcerated)) return true;
    // If no warning dialog was supplied the answer is no, so a visitor with warnings is not added
    // without someone having confirmed it.
    return m_dialogs.ShowAddVisitorWarnings &&
           m_dialogs.ShowAddVisitorWarnings(Inmate.FullName, person.FullName, keepFrom, victim, banned, wasIncarcerated);
}

// Returns nothing when the user cancels, which InsertVisitor takes as giving up the whole
// addition.
std::optional<QString> TdmAddVisitor::SelectRelationship()
{
    // Created without a parent, so the smart pointer is the only owner and frees the query on each
    // way out.
    std::unique_ptr<TQvMSQuery> relationships(newQuery(nullptr, "qryRelationships", m_jail,
                                                       QStringLiteral("SELECT RELATIONSHIP FROM CfgRelationship ORDER BY RELATIONSHIP")));
    relationships->setReadOnly(true);
    relationships->open();
    plat::LookupRequest lkpdlgRelationship{QStringLiteral("Select Relationship To Inmate"),
                                           {{QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), 20}}};
    lkpdlgRelationship.upperCase = true;
    const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(*relationships, lkpdlgRelationship);
    // An accepted dialog over an empty list has no row to read, so it is treated as a cancel.
    if (!chosen.accepted || relationships->isEmpty()) return std::nullopt;
    // The dialog may leave the cursor elsewhere, so the chosen row is found by its bookmark.
    // Without a bookmark the current row is used.
    if (!chosen.selected.isEmpty()) relationships->gotoBookmark(chosen.selected.last());
    return relationships->fieldByName(QStringLiteral("RELATIONSHIP")).asString();
}

// Starts from disallowed, and only a clear choice to allow changes that. Each early return
// therefore leaves a disallowed row that can be stored as it is.
void TdmAddVisitor::AskAllowOrDisallowVisitor(const TInmateInfo &Inmate, const TUserInfo &User, TNewVisitorRow &row)
{
    row.Allowed = false;
    row.Status = 0;
    plat::Prompt &prompt = plat::Prompt::current();
    // A user without the right is told the outcome instead of being asked; the visitor is still
    // added, as disallowed.
    if (!User.CanAllowOrDisallowVisitor) {
        prompt.information(QStringLiteral("You do not have access to allow or disallow visitors, therefore this visitor will be marked as "
                                          "Disallowed. If this visitor should be allowed to visit, please contact your supervisor."));
        return;
    }
    const int choice = ButtonMessageDlg(QStringLiteral("Inmate Visitors List"),
                                        QStringLiteral("Allow or disallow visitor ") + m_person->FullName + QStringLiteral(" to visit inmate: ") +
                                            Inmate.FullName + QStringLiteral("?"),
                                        plat::MessageKind::Confirmation, {QStringLiteral(" Allow Visitor "), QStringLiteral(" Disallow Visitor ")});
    // Answers are numbered from 1 in the order of the buttons: 1 allows, 2 disallows. Another
    // value, such as from closing the dialog, keeps the visitor disallowed and skips the question
    // about an expiration.
    if (choice == 1) {
        row.Allowed = true;
        row.Status = 1;
        return;
    }
    if (choice != 2) return;
    if (prompt.message(plat::MessageKind::Information,
                       QStringLiteral("Do you want to set an expiration time for disallowed visitation privileges ? "),
                       {plat::Button::Yes, plat::Button::No}, plat::Button::Yes) != plat::Button::Yes)
        return;
    const QDateTime now = plat::Clock::current().now();
    // The dialog starts from the present date and time with an empty comment.
    const TDisallowProperties props{now.date(), now.time(), QString()};
    // A missing dialog counts as a cancelled one: the visitor stays disallowed, without an end
    // date.
    const std::optional<TDisallowProperties> chosen =
        m_dialogs.ShowDisallowedExpiration ? m_dialogs.ShowDisallowedExpiration(props) : std::nullopt;
    if (!chosen) return;
    // Set together, because InsertVisitorRow drops the comment and the name when this date is not
    // valid.
    row.DisallowedExpiration = QDateTime(chosen->ExpirationDate, chosen->ExpirationTime);
    row.DisallowedComment = chosen->Comments;
    row.DisallowedBy = User.UserName;
}

// Asks the user first and opens the transaction afterwards, so no rows are held while a dialog
// waits. Returns the new key, or an empty string when the user cancelled or a repeated check
// refused.
QString TdmAddVisitor::InsertVisitor(const TInmateInfo &Inmate, const TFacilityInfo &Facility, const TUserInfo &User,
                                     const std::function<void(const QString &key)> &inTransaction)
{
    TNewVisitorRow row;
    row.BookNo = Inmate.BookingNumber;
    row.InmateMni = Inmate.Mni;
    // A cell key of 0 means no cell; the value is left invalid and is stored as NULL.
    if (Inmate.CellKey != 0) row.CellKey = Inmate.CellKey;
    row.CellAssign = Inmate.CellAssign;
    row.Facility = Facility.FacilityName;
    row.FaciCode = Facility.FacilityCode;
    // The ban state found by CanAddVisitor. It is tested once more under the transaction, because
    // the dialogs below can take a long time.
    row.Status = FStatus;
    row.PermanentBan = FIsPermanentBan;
    row.Expired = FBanExpirationDate;
    // A cancelled relationship adds nothing, without a message.
    const std::optional<QString> relationship = SelectRelationship();
    if (!relationship) return {};
    row.Relationship = *relationship;
    row.UserName = User.UserName;
    // For a banned person the status is already decided, so the question is left out.
    if (FStatus != 2) AskAllowOrDisallowVisitor(Inmate, User, row);

    plat::Transaction transaction(*m_jail);
    // The inmate's booking and the person are held, and the refusals that
    // another desk may have brought about since the checks are checked again:
    // the person added meanwhile, or become an inmate. A ban placed meanwhile
    // makes the new row banned too, as every row of a banned person is.
    plat::Session &session = m_jail->session();
    plat::holdRows(session, QStringLiteral("HOLDMARK"), QStringLiteral("BOOKNO"), Inmate.BookingNumber);
    plat::holdRows(session, QStringLiteral("MNI"), QStringLiteral("VORNID"), m_person->Vornid);
    QString refusal;
    if (IsOnVisitorsList(Inmate.BookingNumber, m_person->Vornid))
        refusal = QStringLiteral("This person is already on the visitors list.");
    else if (IsInmate(m_person->Vornid))
        refusal = QStringLiteral("The person you selected is currently an inmate and cannot be added as a visitor.");
    if (!refusal.isEmpty()) {
        // Rolled back before the message appears, so that the held rows are free again while the
        // user reads it.
        transaction.rollback();
        ShowAddVisitorMessage(refusal);
        return {};
    }
    // The ban is looked up again only if the row is not banned yet. The call renews the ban
    // members, which are then copied over the choice just made, so even a visitor the user has
    // allowed is stored as banned.
    const bool bannedMeanwhile = row.Status != 2 && CheckIsBanned(m_person->Vornid);
    if (bannedMeanwhile) {
        row.Status = 2;
        row.Allowed = false;
        row.PermanentBan = FIsPermanentBan;
        row.Expired = FBanExpirationDate;
    }
    const QString key = InsertVisitorRow(*m_jail, *m_person, row);
    // The caller's own work runs once the row exists and before the commit, so what it writes
    // through the same connection is committed together with the row. If it throws, the commit is
    // not reached.
    if (inTransaction) inTransaction(key);
    transaction.commit();
    // Shown only after the commit, so the message speaks of a stored row and does not hold the
    // transaction open.
    if (bannedMeanwhile) ShowAddVisitorMessage(QStringLiteral("This person is banned from visitation. The status will be Banned."));
    return key;
}

// ---------------------------------------------------------------- the routines

QString AddVisitor(const TInmateInfo &Inmate, const TFacilityInfo &Facility, const TUserInfo &User, TQvSQLDatabase *mni,
                   TQvSQLDatabase *jail, const QString &VisitorMni, const TVisitorCommandDialogs &dialogs,
                   const std::function<void(const QString &key)> &inTransaction)
{
    // Tested before a connection is used. These throw, while a refusal or a cancel returns an
    // empty key, so a caller can tell misuse from a user's decision.
    if (Inmate.BookingNumber.isEmpty() || Inmate.Mni.isEmpty() || VisitorMni.isEmpty() || !mni || !jail)
        throw std::invalid_argument("Invalid arguments");
    TdmAddVisitor module(dialogs);
    module.SetConnections(mni, jail);
    if (!module.OpenPerson(VisitorMni)) throw std::runtime_error("Problems finding Visitor MNI.");
    // Cannot be left out or moved after the insert: it finds the ban that InsertVisitor writes.
    // The user has already seen the reason for a refusal or has declined the warning.
    if (!module.CanAddVisitor(Inmate, User)) return {};
    return module.InsertVisitor(Inmate, Facility, User, inTransaction);
}

// Entry point for the desk. The inmate is the current row of tblHoldmark, so the caller must have
// placed the cursor on the right booking. An empty booking or person number is not caught here;
// AddVisitor throws for it after the pick.
QString AddVisitorRec(TdtmVisit &visit, const TVisitorCommandDialogs &dialogs, const QString &sCaller, const QString &sUserName,
                      const QString &sDescription, const QString &sInmateMNINo,
                      const std::function<void(const QString &key)> &inTransaction)
{
    Q_UNUSED(sCaller);
    Q_UNUSED(sInmateMNINo);
    const plat::Dataset *inmates = visit.tblHoldmark;
    TInmateInfo inmate;
    inmate.BookingNumber = currentValue(inmates, QStringLiteral("BOOKNO")).toString();
    inmate.Mni = currentValue(inmates, QStringLiteral("VORNID")).toString();
    inmate.FullName = currentValue(inmates, QStringLiteral("FullName")).toString();
    inmate.CellKey = currentValue(inmates, QStringLiteral("CELLKEY")).toInt();
    inmate.CellAssign = currentValue(inmates, QStringLiteral("CELLNO")).toString();
    // Set before the person is picked, so it stays on this inmate even if the pick is cancelled.
    if (dtmHoldmark) dtmHoldmark->xsHMMNINO = inmate.Mni;

    // A supplied picker takes the place of the link to the name index. A result of blanks only
    // counts as a cancel, and it is caught before a connection is opened.
    const QString picked =
        (dialogs.PickPerson ? dialogs.PickPerson(sUserName, sDescription) : LinkMasterNameIndex(QString(), sUserName, sDescription, false))
            .trimmed();
    if (picked.isEmpty()) return {};

    // The index connection is open only while the person is added.
    const bool wasOpen = visit.dbMNI->isOpen();
    if (!wasOpen) visit.dbMNI->open();
    // Closes the index connection on a normal return and on an exception alike, but only if it was
    // opened here. A connection the module already had open stays open.
    struct CloseAfter {
        TQvSQLDatabase *db;
        bool close;
        ~CloseAfter()
        {
            if (close) db->close();
        }
    } closeAfter{visit.dbMNI, !wasOpen};
    // Unlike the index connection, this one is left open afterwards.
    if (!visit.dbJail->isOpen()) visit.dbJail->open();

    const TFacilityInfo facility{visit.xsFACICODE, visit.xsFACIDESC};
    TUserInfo user;
    user.UserName = visit.xsPXLoginName;
    // Only the level FA grants this right. Without the access module the test stops at once and
    // the right is denied.
    user.CanAddVictimAsVisitor =
        dtmAccess && KnownAccessLevel(dtmAccess->GetAccessLevel(visit.xsPXLoginName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"),
                                                           QStringLiteral("AddVisitorAsVic"))) == u"FA";
    // Uses the level already held by the visit module, whereas the right above is looked up for
    // the login name at this moment.
    user.CanAllowOrDisallowVisitor = KnownAccessLevel(visit.xsAllowOrDisallowAccess) == u"FA";
    return AddVisitor(inmate, facility, user, visit.dbMNI, visit.dbJail, picked, dialogs, inTransaction);
}
