// Victims and visitors of the booking in hand taken from the person index,
// the visitor-ban test, and the booking's copies of index data (visitor rows,
// the inmate's mug shot).
#include "booking/dmHoldmark.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmJailMNI.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

#include <QScopeGuard>

using namespace hmsupport;


// --------------------------------------------------------------- victims

bool TdtmHoldmark::AddVictimFromMNI()
{
    // LinkMasterNameIndex is given an empty number here, so the user chooses a person; an empty
    // answer means nobody was chosen and nothing is written. The visitor list is tested before the
    // victims list, because a person on it needs a right and a confirmation of its own.
    try {
        const QString picked = LinkMasterNameIndex(QString(), xsHMUserName, QStringLiteral("Inmate Victims List"), false).trimmed();
        if (picked.isEmpty()) return false;

        // The visitor query is reopened for the booking in hand, so the locate below searches this
        // inmate's visitors and not those left from another booking.
        ReopenAllWithParam({qryVisit}, QStringLiteral("BOOKNO"), xsHMNO);
        // Two gates for somebody who already visits this inmate: without the value FA in
        // xsAddVisitorAsVictim the adding stops with a warning, and with it the user must still
        // answer Yes.
        if (qryVisit->locate(QStringLiteral("VVORNID"), picked)) {
            if (xsAddVisitorAsVictim != u"FA") {
                plat::Prompt::current().warning(QStringLiteral("This person is on the visitor list of the inmate.\r\n You do not have "
                                                               "access rights to add a Visitor to the Victims list."));
                return false;
            }
            if (plat::Prompt::current().message(plat::MessageKind::Warning,
                                                QStringLiteral("This person is on the visitors list of the inmate.  Do\r\nyou still "
                                                               "wish to add this person as a victim?"),
                                                {plat::Button::Yes, plat::Button::No}, plat::Button::Yes) != plat::Button::Yes)
                return false;
            return AppendVictimFromMNI(picked);
        }

        // The where clause has to be set before the open, since it ties the list to this booking.
        // A list that is already open is taken as it stands.
        if (!qryVictims->isActive()) {
            SetVictimsWhere(xsHMNO);
            qryVictims->open();
        }
        // The lookup returns the number it searched for, so a null answer means that no row
        // matched and the person is not yet a victim here.
        if (!qryVictims->lookup(QStringLiteral("VICVORNID"), {picked}, QStringLiteral("VICVORNID")).isNull()) {
            plat::Prompt::current().warning(QStringLiteral("This person is already on the victims list."));
            return false;
        }
        return AppendVictimFromMNI(picked);
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" / Procedure : TdtmHoldmark.AddVictimFromMNI"));
        return false;
    }
}

// Builds the victim row for a person already chosen and asks for the relationship to the inmate
// before posting. Whether the person may be added is decided earlier, in AddVictimFromMNI. Returns
// true when the row is stored, and false when the user backs out or a step fails; in both of those
// cases the unfinished row is cancelled.
bool TdtmHoldmark::AppendVictimFromMNI(const QString &sVictimMNINO)
{
    try {
        xsVICMNINO = sVictimMNINO;
        if (!qryVictims->isActive()) {
            SetVictimsWhere(xsHMNO);
            qryVictims->open();
        }
        // A row already being edited is filled as it is; otherwise a new one is appended.
        if (!qryVictims->isEditing()) qryVictims->append();
        // Read once, so that date and time belong to the same moment. At 14:05 on 3 May, ENTRYDATE
        // becomes 3 May 00:00 and ENTRYTIME becomes 14:05 on the fixed day that stands for a bare
        // time.
        const QDateTime now = plat::Clock::current().now();
        // Values go in as variants so that a missing one is stored as null and not as empty text:
        // ARRESTNO when there is no open case row, CASENO when the booking has no case number.
        auto set = [this](const char *field, const QVariant &value) { qryVictims->fieldByName(QLatin1String(field)).setValue(value); };
        set("ENTRYDATE", QDateTime(now.date(), QTime(0, 0)));
        set("ENTRYTIME", QDateTime(plat::Values::timeOnlyDay(), now.time()));
        set("ARRESTNO", qryCases->isActive() && !qryCases->isEmpty() ? qryCases->value(QStringLiteral("ARRESTNO")) : QVariant());
        set("BOOKNO", xsHMNO);
        set("VORNID", xsHMMNINO);
        set("VICVORNID", xsVICMNINO);
        set("CASENO", xsHMCASENO.isEmpty() ? QVariant() : QVariant(xsHMCASENO));
        set("VIC_UPDATE", true);
        set("NOTIFYOFREL", false);

        // The new row is already pending at this point, so the exception has to reach the handler
        // below, which cancels it.
        if (!dtmJAILCFG) throw EHoldmarkError(QStringLiteral("The jail configuration is not open."));
        plat::Dataset &relationships = *dtmJAILCFG->tblCfgRelationship;
        if (!relationships.isActive()) relationships.open();
        // No relationship, no victim: a cancelled list (or one with nothing
        // to choose) ends the adding.
        const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(relationships, lkpdlgRelationship);
        // When rows were marked in the list, the last one marked is used, and it must still be
        // reachable by its bookmark. When the dialog was accepted with nothing marked, the row
        // under the cursor counts.
        if (!chosen.accepted || relationships.isEmpty() ||
            (!chosen.selected.isEmpty() && !relationships.gotoBookmark(chosen.selected.last()))) {
            qryVictims->cancel();
            return false;
        }
        const QString relationship = relationships.fieldByName(QStringLiteral("RELATIONSHIP")).asString();
        // A configuration row can exist with a blank text; it is treated like no choice at all.
        if (relationship.trimmed().isEmpty()) {
            qryVictims->cancel();
            return false;
        }
        SetText(*qryVictims, QStringLiteral("RELATIONSHIP"), relationship);
        // Remembered before the post, because the refresh rereads the rows and may leave the
        // cursor elsewhere; the locate then puts the user back on the new victim.
        const QString key = qryVictims->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        qryVictims->post();
        RefreshDataSet(*qryVictims);
        qryVictims->locate(QStringLiteral("UNIQUEKEY"), key);
        return true;
    } catch (const std::exception &e) {
        // The pending row is dropped before the message appears, so the list is not left in edit
        // mode behind it.
        cancelQuietly(qryVictims);
        plat::Prompt::current().warning(messageOf(e));
        return false;
    }
}

// Opens the index record of the victim under the cursor. An empty list and a row without a number
// are told apart, each with its own message, because LinkMasterNameIndex called with an empty
// number would offer a choice of persons instead.
void TdtmHoldmark::ViewVictimMNIRecord()
{
    if (!qryVictims->isActive() || qryVictims->isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral("There are no records available to view."));
        return;
    }
    xsVICMNINO = qryVictims->fieldByName(QStringLiteral("VICVORNID")).asString();
    if (xsVICMNINO.trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There is no MNI No on the record you want to view."));
        return;
    }
    LinkMasterNameIndex(xsVICMNINO, xsHMUserName, QStringLiteral("Booking Record"), false);
    // Read again once the index window has returned, so the list shows what is stored by then.
    RefreshDataSet(*qryVictims);
}

// --------------------------------------------------------------- visitors

void TdtmHoldmark::AddVisitorRec(const QString &sCaller, const QString &sUserName, const QString &sDescription,
                                 const QString &sInmateMNINo)
{
    Q_UNUSED(sCaller)
    THMVisitorToAdd request;
    // The request describes the booking in hand: the inmate, the cell from the current tblHoldmark
    // row and the facility. The person to add is not part of it and is passed to the service
    // separately.
    request.BookingNumber = xsHMNO;
    request.Mni = sInmateMNINo;
    request.FullName = xsInmateFullName;
    request.CellKey = int(tblHoldmark->fieldByName(QStringLiteral("CELLKEY")).asInteger());
    request.CellAssign = tblHoldmark->fieldByName(QStringLiteral("CELLNO")).asString();
    request.FacilityCode = xsFacilityID;
    request.FacilityName = xsFacilityDesc;
    request.UserName = dtmAccess ? dtmAccess->UserName() : QString();
    // The two rights travel as plain flags, so the service does not need to know the access codes
    // of this module.
    request.CanAddVictimAsVisitor = xsAddVisitorAsVictim == u"FA";
    request.CanAllowOrDisallowVisitor = xsAllowOrDisallowAccess == u"FA";

    const QString picked = LinkMasterNameIndex(QString(), sUserName, sDescription, false).trimmed();
    if (picked.isEmpty()) return;
    // Nothing is caught in this method: this error and those of the service go on to the caller.
    if (!AddVisitorService) throw EHoldmarkError(QStringLiteral("Visitors cannot be added here: the visitation desk is not installed."));
    // The index connection is open only while the person is added.
    TQvSQLDatabase *mni = personIndex().dbMNI;
    // Remembers who opened the connection. The guard closes it only when this method opened it,
    // and does so on an exception from the service as well; a connection that was open before
    // stays open.
    const bool mniWasOpen = mni->isOpen();
    if (!mniWasOpen) mni->open();
    const auto closeMni = qScopeGuard([&] {
        if (!mniWasOpen) mni->close();
    });
    if (!dbJAIL->isOpen()) dbJAIL->open();
    AddVisitorService(request, mni, dbJAIL, picked);
}

// Looks for bans of the person on visitor rows with STATUS 2, whatever booking they belong to.
// Returns false when there is none and leaves both output values untouched. When one is found,
// lbPermanentBan is set, and ldExpiredDate only for a ban that is not permanent, so the caller
// must test the flag first.
bool TdtmHoldmark::ExistOnBanList(const QString &sAddMni, QDateTime &ldExpiredDate, bool &lbPermanentBan)
{
    try {
        qryGeneric->close();
        qryGeneric->setConnection(dbJAIL);
        // The strongest ban first: a permanent one, else the one ending last.
        qryGeneric->setSql(QStringLiteral("SELECT VVORNID, PERMANENTBAN, EXPIRED FROM HMVISIT WHERE VVORNID = :VVORNID AND STATUS = 2 "
                                          "ORDER BY PERMANENTBAN DESC, (EXPIRED IS NULL), EXPIRED DESC"));
        qryGeneric->params().set(QStringLiteral("VVORNID"), sAddMni);
        qryGeneric->open();
        if (qryGeneric->isEmpty()) {
            qryGeneric->close();
            return false;
        }
        // Only the first row is read, so the ORDER BY decides the answer. With bans ending 1 May
        // and 9 May the one of 9 May comes first; a permanent ban goes ahead of both, and a row
        // without an end date comes after dated rows of its kind.
        lbPermanentBan = qryGeneric->fieldByName(QStringLiteral("PERMANENTBAN")).asBoolean();
        if (!lbPermanentBan) ldExpiredDate = qryGeneric->fieldByName(QStringLiteral("EXPIRED")).asDateTime();
        // qryGeneric is shared with other methods of the module, so it is closed as soon as the
        // values have been taken.
        qryGeneric->close();
        return true;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" On : TdtmVisit.ExistOnBanList"));
        // No answer: the command that asked is refused rather than let a banned person through.
        throw plat::AbortError();
    }
}

// Turns the strongest ban into a yes or no for today. With an end date of 10 June the answer is
// true on 9 June and false on 10 June. A failed lookup gives no answer at all, because the abort
// from ExistOnBanList passes through.
bool TdtmHoldmark::VisitorIsBanned(const QString &aPotentialVisitor)
{
    QDateTime expires;
    bool permanent = false;
    if (!ExistOnBanList(aPotentialVisitor, expires, permanent)) return false;
    if (permanent) return true;
    // On the expiry day itself the ban is over.
    return expires.isValid() && plat::Clock::current().today() < expires.date();
}

// Opens the visitor's index record and then copies person, current address and mug shot into the
// current qryVisit row. All of it is stored by one post at the end, so a failure on the way leaves
// the stored row as it was.
void TdtmHoldmark::UpdateVisitorRecordWithMNIData(const QString &sVisitorMNINo, const QString &sUserName)
{
    TdtmJailMNI *index = nullptr;
    try {
        index = &personIndex();
        // Shown first and queried afterwards, so the copy takes what the index holds once the
        // window has returned.
        LinkMasterNameIndex(sVisitorMNINo, sUserName, QStringLiteral("Inmate Visitor Record"), false);
        ReopenAllWithParam({index->qryMNI_Select}, QStringLiteral("VORNID"), sVisitorMNINo);
        TQvMSQuery *person = index->qryMNI_Select;
        // An unknown number changes nothing: the visitor row has not been put into edit mode yet.
        if (person->isEmpty()) return;

        if (!qryVisit->isEditing()) qryVisit->edit();
        auto text = [&](const char *to, const char *from) {
            SetText(*qryVisit, QLatin1String(to), person->fieldByName(QLatin1String(from)).asString());
        };
        // These columns have the same name on both sides; the ones below need their source column
        // given separately.
        for (const char *same : {"FNAME", "MNAME", "LNAME", "RACE", "SEX", "HEIGHT", "HAIR", "EYES", "SSN", "SID"}) text(same, same);
        text("PLACEOFBIRTH", "B_COUNTY");
        text("CITIZENSHIP", "CITIZEN_OF");
        // The whole text must be a number to be taken over: "180" is stored as 180, while "180 lb"
        // fails the conversion and stores null.
        bool weightIsNumber = false;
        const int weight = person->fieldByName(QStringLiteral("WEIGHT")).asString().trimmed().toInt(&weightIsNumber);
        qryVisit->fieldByName(QStringLiteral("WEIGHT")).setValue(weightIsNumber ? QVariant(weight) : QVariant());
        text("DRIVERLICENSENO", "IDNO");
        text("FBI_ID", "FBI");
        text("OCA_ID", "OCA");
        text("PRINTS", "NCIC_FPC");
        text("STATE_ID", "IDSTATE");
        const plat::Field &top = person->fieldByName(QStringLiteral("HENRY_TOP"));
        const plat::Field &bottom = person->fieldByName(QStringLiteral("HENRY_BOT"));
        // One half is enough: a top of "5" with no bottom gives "5/". With neither, the value the
        // visitor already has is kept.
        if (!top.isNull() || !bottom.isNull()) SetText(*qryVisit, QStringLiteral("HENRY"), top.asString() + u'/' + bottom.asString());
        const plat::Field &dob = person->fieldByName(QStringLiteral("DOB"));
        // Without a birth date in the index both DOB and AGE keep their present values.
        if (!dob.isNull()) {
            qryVisit->fieldByName(QStringLiteral("DOB")).setValue(dob.value());
            const QString shortDate = QStringLiteral("ddddd");
            SetText(*qryVisit, QStringLiteral("AGE"),
                    QString::number(CalcAge(FormatDateTime(shortDate, dob.asDateTime()),
                                            FormatDateTime(shortDate, QDateTime(plat::Clock::current().today(), QTime(0, 0))))));
        }

        // The current address; a person without one gets empty address columns.
        ReopenAllWithParam({index->qryMNI_Add_Select}, QStringLiteral("VORNID"), sVisitorMNINo);
        TQvMSQuery *address = index->qryMNI_Add_Select;
        const bool hasAddress = !address->isEmpty();
        // The test comes before the field access because there is no row to read from when the
        // person has no address.
        auto part = [&](const char *field) { return hasAddress ? address->fieldByName(QLatin1String(field)).asString() : QString(); };
        // The address is kept twice, as one line and in separate columns, and both are filled from
        // the same row so that they agree.
        SetText(*qryVisit, QStringLiteral("PHYSICALADDRESS"),
                hasAddress ? part("HOUSENU") + u' ' + part("QUAD").trimmed() + u' ' + part("STREET") + u' ' + part("CITY") + u' ' +
                                 part("STATE") + u' ' + part("ZIP")
                           : QString());
        for (const char *field : {"HOUSENU", "QUAD", "STREET", "CITY", "STATE", "ZIP"}) SetText(*qryVisit, QLatin1String(field), part(field));
        address->close();

        // The newest frontal mug shot; without one the visitor keeps his picture.
        ReopenAllWithParam({index->qryMNI_MUG_Select}, QStringLiteral("VORNID"), sVisitorMNINo);
        if (!index->qryMNI_MUG_Select->isEmpty())
            qryVisit->fieldByName(QStringLiteral("VPICTURE")).setValue(index->qryMNI_MUG_Select->value(QStringLiteral("IMAGE01")));
        index->qryMNI_MUG_Select->close();

        qryVisit->post();
    } catch (const std::exception &e) {
        // The pointer is still null when personIndex() itself failed, and then there are no index
        // queries to close.
        if (index) {
            closeQuietly(index->qryMNI_Add_Select);
            closeQuietly(index->qryMNI_MUG_Select);
        }
        // Nothing half-copied stays in hand.
        cancelQuietly(qryVisit);
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" / On Procedure : TdtmHoldmark.UpdateVisitorRecordWithMNIData"));
    }
}

// --------------------------------------------------------------- the inmate's mug shot

QByteArray TdtmHoldmark::GoGetPersonMugShot(const QString &sMNINo, const QString &sMug_Type)
{
    // Fetches one picture of the wanted type, the one with the latest date and, within a day, the
    // latest time; undated pictures come last. An empty result means either that there is none or
    // that the read failed, which was then shown here.
    try {
        qryGeneric->close();
        qryGeneric->setConnection(dbJAIL);
        qryGeneric->setSql(QStringLiteral("SELECT VORNID, IMAGE01 FROM MNI_Mug WHERE VORNID = :VORNID AND IMAGE_TYPE = :IMAGE_TYPE "
                                          "ORDER BY (DATE IS NULL), DATE DESC, (TIME IS NULL), TIME DESC LIMIT 1"));
        qryGeneric->params().set(QStringLiteral("VORNID"), sMNINo);
        qryGeneric->params().set(QStringLiteral("IMAGE_TYPE"), sMug_Type);
        qryGeneric->open();
        // The bytes are taken out before the close, since the row is gone afterwards.
        const QByteArray picture = qryGeneric->isEmpty() ? QByteArray() : qryGeneric->fieldByName(QStringLiteral("IMAGE01")).asBlob();
        qryGeneric->close();
        return picture;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        plat::Prompt::current().error(messageOf(e));
        return QByteArray();
    }
}

// Brings the booking's picture into line with the newest index picture of the given type. True
// means the booking row now holds that picture, even if it already did and nothing had to be
// written. sMessage is the readable name of the type in the message; bShowMessage silences the two
// "nothing to copy" messages but not errors.
bool TdtmHoldmark::Synch_MUG_W_MNI(const QString &sMNINO, const QString &sImageType, const QString &sMessage, bool bShowMessage)
{
    // Declared outside the try so that the handler cancels only an edit started here and never the
    // caller's own changes.
    bool ownEdit = false;
    try {
        if (sMNINO.trimmed().isEmpty()) {
            if (bShowMessage) plat::Prompt::current().warning(QStringLiteral("An inmate has not been assigned to this Booking Record."));
            return false;
        }
        const QByteArray picture = GoGetPersonMugShot(sMNINO, sImageType);
        if (picture.isEmpty()) {
            if (bShowMessage)
                plat::Prompt::current().information(QStringLiteral("There is no mugshot of Type [ ") + sMessage + QStringLiteral(" ] available."));
            return false;
        }
        // A row the caller is editing is left to the caller to post.
        ownEdit = !tblHoldmark->isEditing();
        if (ownEdit) tblHoldmark->edit();
        // Compared byte by byte, so an unchanged picture causes no write; IMAGE_TYPE is changed
        // only together with the picture.
        if (tblHoldmark->fieldByName(QStringLiteral("INMPICTURE")).asBlob() != picture) {
            tblHoldmark->fieldByName(QStringLiteral("INMPICTURE")).setValue(picture);
            tblHoldmark->fieldByName(QStringLiteral("IMAGE_TYPE")).setValue(sImageType);
            if (ownEdit) tblHoldmark->post();
        } else if (ownEdit) {
            // The edit opened above has to be ended as well when there is nothing to store.
            tblHoldmark->cancel();
        }
        return true;
    } catch (const std::exception &e) {
        if (ownEdit) cancelQuietly(tblHoldmark);
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral("/ Procedure : TdtmHoldmark.Synch_MUG_W_MNI"));
        return false;
    }
}
