/*
 * Carries the logic behind one visitor's record: who may change it, its pictures, the copy of the
 * person's details from the name index, and the ban values. Everything works on the current row of
 * tblVisit, and writes depend on FullAccess. RefreshPicture stores the person number in
 * xsPXVISMNI, which PersonInIndex and CopyFromMNI read, so it has to run for the row first.
 * RememberBan likewise has to come before CloseBanPage, which compares against the remembered
 * values. Failed posts cancel the edit and pass the error to the caller.
 */
#include "visitation/commands/PXVisitorRecord.h"

#include "booking/dmJailMNI.h"
#include "foundation/GraphicSupport.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "visitation/commands/PXBanRules.h"
#include "visitation/desk/PXDeskEnabling.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

#include <QScopeGuard>

namespace {

// Two nulls are equal and a null differs from any value, so a missing picture compared with a
// missing picture causes no write.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull() || !a.isValid(), bNull = b.isNull() || !b.isValid();
    if (aNull || bNull) return aNull == bNull;
    return a == b;
}

// Counts completed years. Born 15 June 2000, the result on 14 June 2024 is 24 - 1 = 23, and a day
// later 24. An invalid date or a birth after asOf gives 0.
int wholeYears(const QDate &birth, const QDate &asOf)
{
    if (!birth.isValid() || !asOf.isValid()) return 0;
    int years = asOf.year() - birth.year();
    if (asOf.month() < birth.month() || (asOf.month() == birth.month() && asOf.day() < birth.day())) --years;
    return qMax(0, years);
}

// The newest frontal mug shot of a person, empty when there is none.
QByteArray newestFrontal(TdtmJailMNI &mni, const QString &person)
{
    plat::Dataset &mugs = *mni.qryMNI_MUG_Select;
    // The query belongs to the shared data module, so the guard closes it on every way out, also
    // when open() throws.
    const auto closeMugs = qScopeGuard([&] { mugs.close(); });
    mugs.close();
    mugs.paramByName(QStringLiteral("VORNID")).value = person;
    mugs.open();
    return mugs.isEmpty() ? QByteArray() : mugs.fieldByName(QStringLiteral("IMAGE01")).asBlob();
}

} // namespace

TPXVisitorRecord::TPXVisitorRecord(TdtmVisit &visit, TdtmJailMNI &mni, bool BannedPage, const QString &Caller, QObject *owner)
    : QObject(owner), m_visit(visit), m_mni(mni), FBannedPage(BannedPage), xsPXCaller(Caller)
{
    // Sorting on IS NULL first puts undated entries last; the others run newest first, and
    // UNIQUEKEY settles ties so the order is stable. The query gets its parameters in
    // OpenVisitHistory.
    qryVisitHistory = newQuery(this, "qryVisitHistory", visit.dbJail,
                               QStringLiteral("SELECT L.UNIQUEKEY, L.LOGENTRYDATE, L.LOGENTRYTIME, L.DATE, L.TIMEIN, L.TIMEOUT, L.BOOTH, "
                                              "L.PASSID, L.COMPLETED FROM HMVSTLOG L WHERE L.BOOKNO = :BOOKNO AND L.VVORNID = :VVORNID "
                                              "ORDER BY (L.LOGENTRYDATE IS NULL), L.LOGENTRYDATE DESC, (L.LOGENTRYTIME IS NULL), "
                                              "L.LOGENTRYTIME DESC, L.UNIQUEKEY"));
    qryVisitHistory->setReadOnly(true);
    // The field types are declared explicitly, so COMPLETED reads as a boolean and the date and
    // time columns as date-times.
    qryVisitHistory->addField(QStringLiteral("COMPLETED"), plat::DataType::Boolean);
    for (const char *f : {"LOGENTRYDATE", "LOGENTRYTIME", "DATE", "TIMEIN", "TIMEOUT"})
        qryVisitHistory->addField(QLatin1String(f), plat::DataType::DateTime);
}

QString TPXVisitorRecord::Text(const char *field) const { return currentValue(m_visit.tblVisit, QLatin1String(field)).toString(); }

// Needs access level FA and a current visitor. For the HOLDMARK caller the inmate must also not be
// a release; for other callers the table in use must not be the jail history.
bool TPXVisitorRecord::FullAccess() const
{
    if (KnownAccessLevel(m_visit.xsPXAccessLevel) != u"FA" || !hasRows(m_visit.tblVisit)) return false;
    if (xsPXCaller == u"HOLDMARK") return !m_visit.xbIsRelease;
    // The null test comes first so that two null pointers do not count as a match and take the
    // access away.
    return !(m_visit.xtTableInUse && m_visit.xtTableInUse == m_visit.qryJailHistory);
}

// The buttons follow FullAccess, so what is enabled agrees with what the methods below accept. The
// save buttons are set only for HOLDMARK; other callers keep the defaults of TButtons.
TPXVisitorRecord::TButtons TPXVisitorRecord::Buttons() const
{
    TButtons b;
    const bool full = FullAccess();
    b.viewOtherMugshots = b.loadDLPicture = b.editVisitor = full;
    if (xsPXCaller == u"HOLDMARK") {
        b.visitorHistoryVisible = false;
        b.saveSoFar = b.saveAndExit = full;
    }
    if (!full) {
        // Tests the conditions in the order FullAccess does, so the reason shown is the first one
        // that failed.
        if (KnownAccessLevel(m_visit.xsPXAccessLevel) != u"FA") b.fullAccessWhy = QStringLiteral("Changing a visitor takes full access (FA) to the desk.");
        else if (!hasRows(m_visit.tblVisit)) b.fullAccessWhy = QStringLiteral("No visitor is selected.");
        else b.fullAccessWhy = QStringLiteral("A released inmate's visitor is kept as it is.");
    }
    return b;
}

// On failure the row leaves edit mode before the same exception goes on, so no half-made edit
// waits for a later post.
void TPXVisitorRecord::PostRow()
{
    plat::Dataset &row = *m_visit.tblVisit;
    try {
        row.post();
    } catch (...) {
        if (row.isEditing()) row.cancel();
        throw;
    }
}

// Posts the pending edit and writes its event as one unit: an error in either leaves before
// commit(). The caller must have put the row in edit mode.
void TPXVisitorRecord::PostRowLogged(const QString &note, const QString &table, int event)
{
    plat::Transaction transaction(*m_visit.dbJail);
    PostRow();
    WriteTransLogInTransaction(*m_visit.qryJailTransLog, m_visit.ParlaneTransEvent(Text("VVORNID"), Text("INM_BOOKNO"), Text("INM_VORNID"),
                                                                                   note, table, TqvTransEventType(event)));
    transaction.commit();
}

// Returns the newest frontal picture in any case, and brings VPICTURE in line with it only under
// full access.
QByteArray TPXVisitorRecord::RefreshPicture()
{
    // Set before the access check, as the index lookups need the number for a read-only view too.
    m_visit.xsPXVISMNI = Text("VVORNID");
    const QByteArray picture = newestFrontal(m_mni, m_visit.xsPXVISMNI);
    if (!FullAccess()) return picture;
    plat::Dataset &row = *m_visit.tblVisit;
    const QVariant stored = row.fieldByName(QStringLiteral("VPICTURE")).value();
    // No picture is compared as null, so a stored picture is cleared when the person has none any
    // more.
    const QVariant wanted = picture.isEmpty() ? QVariant() : QVariant(picture);
    // Only a picture that differs is written: a view takes no lock otherwise.
    if (!sameValue(stored, wanted)) {
        // An edit already pending is joined, not restarted; the PostRow below then writes its
        // other changes as well.
        if (!row.isEditing()) row.edit();
        plat::Field &field = row.fieldByName(QStringLiteral("VPICTURE"));
        if (picture.isEmpty()) ClearPicture(field);
        else field.setValue(picture);
        PostRow();
    }
    return picture;
}

// True only when a pending edit was posted, with its event. Without a pending edit no event is
// written, and without full access the edit is dropped.
bool TPXVisitorRecord::SaveSoFar()
{
    plat::Dataset &row = *m_visit.tblVisit;
    if (!row.isEditing()) return false;
    if (!FullAccess()) {
        row.cancel();
        return false;
    }
    PostRowLogged(QStringLiteral("Save So Far"), QStringLiteral("HMVISIT"), etUpdate);
    return true;
}

// As SaveSoFar decides, but without an event: a pending edit is posted under full access and
// cancelled otherwise.
void TPXVisitorRecord::PostPending()
{
    plat::Dataset &row = *m_visit.tblVisit;
    if (!row.isEditing()) return;
    if (FullAccess()) PostRow();
    else row.cancel();
}

void TPXVisitorRecord::TakeMugShot(const QByteArray &Picture)
{
    if (!FullAccess()) return;
    plat::Dataset &row = *m_visit.tblVisit;
    if (!row.isEditing()) row.edit();
    plat::Field &field = row.fieldByName(QStringLiteral("MNIIMAGE"));
    // An empty picture clears the column instead of storing an empty value.
    if (Picture.isEmpty()) ClearPicture(field);
    else field.setValue(Picture);
    // The picture lands in the visitor's row, but the event is logged as a view of MNI_MUG, where
    // it was chosen from.
    PostRowLogged(QStringLiteral("View Other Mugshots"), QStringLiteral("MNI_MUG"), etView);
}

void TPXVisitorRecord::LoadDLPicture(const QString &FileName)
{
    if (!FullAccess()) return;
    // The file is read before edit(), so an error here leaves the row untouched.
    const QByteArray picture = PictureFileForStorage(FileName);
    plat::Dataset &row = *m_visit.tblVisit;
    if (!row.isEditing()) row.edit();
    row.fieldByName(QStringLiteral("DLIMAGE")).setValue(picture);
    PostRow();
}

// Looks the person up by xsPXVISMNI, not by the current row, and shows a warning when the index
// has no such number.
bool TPXVisitorRecord::PersonInIndex()
{
    plat::Dataset &person = *m_mni.qryMNI_Select;
    const auto closePerson = qScopeGuard([&] { person.close(); });
    person.close();
    person.paramByName(QStringLiteral("VORNID")).value = m_visit.xsPXVISMNI;
    person.open();
    if (!person.isEmpty()) return true;
    plat::Prompt::current().warning(QStringLiteral("The related Master Name Index visitor record not found."));
    return false;
}

// Overwrites the visitor's details with those of the index person, cut to the column lengths, and
// marks the row not completed under the login name. It returns silently without full access or
// when the person is not found.
void TPXVisitorRecord::CopyFromMNI()
{
    if (!FullAccess()) return;
    plat::Dataset &person = *m_mni.qryMNI_Select;
    // The query must stay open while the row is filled, as the lambdas below read from its current
    // record; the guard closes it at the end.
    const auto closePerson = qScopeGuard([&] { person.close(); });
    // Read after the index picker: what the officer corrected there is copied.
    person.close();
    person.paramByName(QStringLiteral("VORNID")).value = m_visit.xsPXVISMNI;
    person.open();
    if (person.isEmpty()) return;
    // The column names stand in the same order as the parts fetched below; the loop further down
    // pairs them by index.
    const QString address[6] = {QStringLiteral("HOUSENU"), QStringLiteral("QUAD"), QStringLiteral("STREET"),
                                QStringLiteral("CITY"), QStringLiteral("STATE"), QStringLiteral("ZIP")};
    QString parts[6];
    m_mni.GetMNIPersonAddress(m_visit.xsPXVISMNI, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    // The last read before edit(): an error up to here leaves the visitor's row as it was.
    const QByteArray picture = newestFrontal(m_mni, m_visit.xsPXVISMNI);

    plat::Dataset &row = *m_visit.tblVisit;
    if (!row.isEditing()) row.edit();
    try {
        // A value longer than its column is cut to it, as the index allows longer ones.
        const auto set = [&row](const QString &field, const QVariant &value) {
            QVariant v = value;
            // Only strings are cut; dates, numbers and booleans pass unchanged. A 12-character
            // value for a column of 10 keeps its first 10, and a length of 0 or less means no cut.
            if (v.metaType().id() == QMetaType::QString) {
                const int length = row.columnLength(field);
                if (length > 0) v = v.toString().left(length);
            }
            row.fieldByName(field).setValue(v);
        };
        const auto from = [&person](const char *field) { return person.fieldByName(QLatin1String(field)).value(); };
        const auto text = [&person](const char *field) { return person.fieldByName(QLatin1String(field)).asString(); };
        // These columns carry the same name in both tables; the ones that differ are mapped one by
        // one below.
        for (const char *f : {"FNAME", "MNAME", "LNAME", "RACE", "SEX", "HEIGHT", "HAIR", "EYES", "SSN", "SID"})
            set(QLatin1String(f), from(f));
        set(QStringLiteral("PLACEOFBIRTH"), from("B_COUNTY"));
        set(QStringLiteral("CITIZENSHIP"), from("CITIZEN_OF"));
        set(QStringLiteral("WEIGHT"), person.fieldByName(QStringLiteral("WEIGHT")).isNull() ? QVariant() : QVariant(text("WEIGHT").toInt()));
        set(QStringLiteral("DRIVERLICENSENO"), from("IDNO"));
        set(QStringLiteral("FBI_ID"), from("FBI"));
        set(QStringLiteral("OCA_ID"), from("OCA"));
        set(QStringLiteral("PRINTS"), from("NCIC_FPC"));
        set(QStringLiteral("STATE_ID"), from("IDSTATE"));
        set(QStringLiteral("HENRY"), text("HENRY_TOP") + u'/' + text("HENRY_BOT"));
        // Without a birth date in the index, the row keeps its DOB and AGE.
        if (!person.fieldByName(QStringLiteral("DOB")).isNull()) {
            const QDate dob = person.fieldByName(QStringLiteral("DOB")).asDateTime().date();
            set(QStringLiteral("DOB"), QDateTime(dob, QTime(0, 0)));
            // The age is counted as of the row's own DATE, or as of today when that is missing.
            // Born 1 March 1990 with DATE 28 February 2020, AGE becomes "29".
            const QDate asOf = row.fieldByName(QStringLiteral("DATE")).asDateTime().date();
            set(QStringLiteral("AGE"), QString::number(wholeYears(dob, asOf.isValid() ? asOf : plat::Clock::current().today())));
        }
        // One pass fills the six address columns and collects the same trimmed parts for
        // PHYSICALADDRESS.
        QStringList joined;
        for (int i = 0; i < 6; ++i) {
            set(address[i], parts[i].trimmed());
            joined << parts[i].trimmed();
        }
        set(QStringLiteral("PHYSICALADDRESS"), joined.join(u' '));
        if (picture.isEmpty()) ClearPicture(row.fieldByName(QStringLiteral("VPICTURE")));
        else row.fieldByName(QStringLiteral("VPICTURE")).setValue(picture);
        set(QStringLiteral("COMPLETED"), false);
        set(QStringLiteral("USERNAME"), m_visit.xsPXLoginName);
    } catch (...) {
        // Throws away the partly copied fields, including any edit that was pending before the
        // copy.
        row.cancel();
        throw;
    }
    // Outside the try, since PostRow cancels and rethrows on its own.
    PostRow();
    RefreshDataSet(row);
}

// Takes the starting values that CloseBanPage compares with, so it has to run on the same row
// before the officer edits the ban. It does nothing off the banned page or without a row.
void TPXVisitorRecord::RememberBan()
{
    if (!FBannedPage || !hasRows(m_visit.tblVisit)) return;
    FBanExpireDate = m_visit.tblVisit->fieldByName(QStringLiteral("EXPIRED")).asDateTime();
    FBanned = m_visit.tblVisit->fieldByName(QStringLiteral("PERMANENTBAN")).asBoolean();
    FBanComment = m_visit.tblVisit->fieldByName(QStringLiteral("BANCOMMENT")).asString();
    FBanCommentsChanged = false;
}

// Decides what leaving the ban page means: a lift, changed ban terms for the person, or just a
// pending edit to post. True only when the ban was written; errors go on to the caller after the
// row is restored.
bool TPXVisitorRecord::CloseBanPage()
{
    plat::Dataset &row = *m_visit.tblVisit;
    if (!FBannedPage || !hasRows(&row)) return false;
    if (!FullAccess()) {
        if (row.isEditing()) row.cancel();
        return false;
    }
    const QDateTime expired = row.fieldByName(QStringLiteral("EXPIRED")).asDateTime();
    const bool permanent = row.fieldByName(QStringLiteral("PERMANENTBAN")).asBoolean();
    // A ban with neither an expire date nor the permanent mark is no ban any more. Clearing the
    // date on a non-permanent ban therefore lifts it, while a permanent one without a date stays.
    const bool lift = !expired.isValid() && !permanent;
    // Typing in the ban comments counts as a change, and so does a comment that differs.
    FBanCommentsChanged = FBanCommentsChanged || row.fieldByName(QStringLiteral("BANCOMMENT")).asString() != FBanComment;
    const bool changed = expired != FBanExpireDate || permanent != FBanned || FBanCommentsChanged;
    // A lift goes on even when nothing changed since RememberBan. Otherwise unchanged terms leave
    // only other edits, which PostPending posts without touching the person's other rows.
    if (!lift && !changed) {
        PostPending();
        return false;
    }
    const QString person = Text("VVORNID");
    TdtmVisit &v = m_visit;
    try {
        plat::Transaction transaction(*v.dbJail);
        if (!row.isEditing()) row.edit();
        // Set before the post so that the UPDATE below, which takes STATUS from this row, spreads
        // the 1 too. Without a lift the row's present status is spread.
        if (lift) row.fieldByName(QStringLiteral("STATUS")).setValue(1);
        // Posted inside the transaction, so this row and the person's other rows change together
        // or not at all.
        row.post();
        // The ban values of this row on every row of the person.
        v.dbJail->exec(QStringLiteral("UPDATE HMVISIT SET EXPIRED = :EXPIRED, PERMANENTBAN = :PERMANENTBAN, BANCOMMENT = :BANCOMMENT, "
                                      "STATUS = :STATUS WHERE VVORNID = :VVORNID"),
                       {{QStringLiteral("EXPIRED"), expired.isValid() ? QVariant(expired) : QVariant(QMetaType::fromType<QDateTime>())},
                        {QStringLiteral("PERMANENTBAN"), permanent ? 1 : 0},
                        {QStringLiteral("BANCOMMENT"), row.fieldByName(QStringLiteral("BANCOMMENT")).value()},
                        {QStringLiteral("STATUS"), row.fieldByName(QStringLiteral("STATUS")).asInt()},
                        {QStringLiteral("VVORNID"), person}});
        if (lift) {
            // Lifted on every row of the person, the open history closed with it.
            TPXBanRules(*v.dbJail).Lift(person, QStringLiteral("Ban expiration cleared"), GetLoginPERNO(v.xsPXLoginName));
            WriteTransLogInTransaction(*v.qryJailTransLog,
                                       v.ParlaneTransEvent(person, Text("INM_BOOKNO"), Text("INM_VORNID"),
                                                           QStringLiteral("Remove Ban from Visitor"), QStringLiteral("HMVISIT"), etDelete));
        }
        transaction.commit();
    } catch (...) {
        // The restore has its own try so that an error in it does not replace the one that caused
        // it; the throw after it passes on the original.
        try {
            if (row.isEditing()) row.cancel();
            RefreshDataSet(row);
        } catch (...) {
        }
        throw;
    }
    // The UPDATE went past the dataset, so the rows are read again to show the new ban values.
    RefreshDataSet(row);
    return true;
}

// Reopens the query for the current visitor, limited to visits under the row's booking. It must be
// called again after moving to another visitor, as the parameters are copied at this moment.
void TPXVisitorRecord::OpenVisitHistory()
{
    qryVisitHistory->close();
    qryVisitHistory->paramByName(QStringLiteral("BOOKNO")).value = Text("INM_BOOKNO");
    qryVisitHistory->paramByName(QStringLiteral("VVORNID")).value = Text("VVORNID");
    qryVisitHistory->open();
}
