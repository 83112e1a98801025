// The property of a booking: the occupancy of storage locations and
// containers, the completeness check of an item before it is saved, and the
// release of items and records to a person of the person index.
//
// A location's count (ONLOC) and its availability (AVAILABLE: fewer on it
// than its capacity ALLOW) change together in one transaction, and the count
// never goes above the capacity nor below empty, whatever another
// workstation does meanwhile (each change is one guarded statement).
#include "booking/dmHoldmark.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmJailMNI.h"

#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

using namespace hmsupport;

namespace {

// Availability follows the count; a location without a count keeps its flag.
const QString kRecomputeAvailable = QStringLiteral(
    "UPDATE CFGPROPL SET AVAILABLE = CASE WHEN ONLOC < ALLOW THEN 1 ELSE 0 END WHERE LOCKEY = :LOCKEY AND ONLOC IS NOT NULL");

// One more on the location when it has room. False when a counted location is full.
bool addOne(TQvSQLDatabase &db, int locKey)
{
    const plat::ParamList key{{QStringLiteral("LOCKEY"), locKey}};
    // Count, flag and check belong to one transaction, so no other desk sees the new count with
    // the old flag.
    plat::Transaction transaction(db);
    // The test for room and the increment are one statement, so two desks asking for the last
    // place cannot both get it. With ALLOW 4 and ONLOC 3 the first call makes it 4; the second
    // changes no row.
    const int added = db.exec(QStringLiteral("UPDATE CFGPROPL SET ONLOC = ONLOC + 1 "
                                             "WHERE LOCKEY = :LOCKEY AND ONLOC < ALLOW AND ONLOC IS NOT NULL"),
                              key)
                          .numRowsAffected();
    // Runs even when nothing was added, which also corrects a flag that no longer fits the count.
    db.exec(kRecomputeAvailable, key);
    // No changed row can mean a full location, or one that is unknown or keeps no count. Only a
    // row with a count makes it full; the other two return true, because there is no limit to
    // enforce.
    const bool full = added == 0 &&
                      db.scalar(QStringLiteral("SELECT COUNT(*) FROM CFGPROPL WHERE LOCKEY = :LOCKEY AND ONLOC IS NOT NULL"), key)
                              .toInt() > 0;
    // Committed in the full case too, so the recomputed flag is kept.
    transaction.commit();
    return !full;
}

} // namespace

// Answers from the current row of the configuration table as it was loaded, without asking the
// database again. It can therefore be out of date, and addOne makes the binding decision when the
// place is taken. With ALLOW 5, a count of 4 gives true and 5 gives false; a missing count or
// capacity gives false.
bool TdtmHoldmark::PropLocationAvailable()
{
    try {
        if (!dtmJAILCFG) throw EHoldmarkError(QStringLiteral("The jail configuration is not open."));
        plat::Dataset &location = *dtmJAILCFG->tblCFGPROPL;
        if (!location.isActive() || location.isEmpty()) return false;
        const plat::Field &allow = location.fieldByName(QStringLiteral("ALLOW"));
        const plat::Field &onLoc = location.fieldByName(QStringLiteral("ONLOC"));
        if (allow.isNull() || onLoc.isNull()) return false;
        return allow.asInteger() >= 1 && onLoc.asInteger() < allow.asInteger();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.PropLocationAvailable")));
        return false;
    }
}

// Takes a place on the location for an item. False has two meanings: the location is full, which
// is not reported here, or the update failed, which has already been shown to the user.
bool TdtmHoldmark::AddToNewPropertyLocation(int iLocKey)
{
    try {
        return addOne(*dbJAIL, iLocKey);
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" Procedure : TdtmHoldmark.AddToNewPropertyLocation")));
        return false;
    }
}

// Gives a place back. The condition ONLOC > 0 keeps the count from going negative, and a location
// at zero or without a count still returns true. With ALLOW 3 and ONLOC 3 the count drops to 2 and
// AVAILABLE goes from 0 to 1.
bool TdtmHoldmark::SubtractFromLocation(int iLocKey)
{
    try {
        const plat::ParamList key{{QStringLiteral("LOCKEY"), iLocKey}};
        plat::Transaction transaction(*dbJAIL);
        dbJAIL->exec(QStringLiteral("UPDATE CFGPROPL SET ONLOC = ONLOC - 1 WHERE LOCKEY = :LOCKEY AND ONLOC > 0 AND ONLOC IS NOT NULL"),
                     key);
        dbJAIL->exec(kRecomputeAvailable, key);
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure: TdtmHoldmark.SubtractFromLocation")));
        return false;
    }
}

// Counts on the location through addOne, with the same limit. There is no return value, so a full
// location simply stays as it is.
void TdtmHoldmark::IncrementContainersInUse(int iLockey)
{
    try {
        addOne(*dbJAIL, iLockey);
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
    }
}

// Marks the container as available again. This is a flag and not a count: one call frees it, and
// calling again changes nothing. The count of the location is not touched; that is the work of
// SubtractFromLocation.
void TdtmHoldmark::SubstracItemFromContainer(int iLockey, int iContainerKey)
{
    try {
        dbJAIL->exec(QStringLiteral("UPDATE CFGPROPC SET AVAILABLE = :AVAILABLE WHERE LOCKEY = :LOCKEY AND CONTAINERID = :CONTAINERID"),
                     {{QStringLiteral("AVAILABLE"), true},
                      {QStringLiteral("LOCKEY"), iLockey},
                      {QStringLiteral("CONTAINERID"), iContainerKey}});
    } catch (const std::exception &e) {
        plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" On TdtmHoldmark.SubstracItemFromContainer")));
    }
}

// Detaches every item of the current property record from its location and container. It works on
// the row under the cursor of qryProperty, so that row must be the right one. The counts in
// CFGPROPL and the flags in CFGPROPC are not changed here.
void TdtmHoldmark::ClearAsignContainersFromPropItems()
{
    try {
        dbJAIL->exec(QStringLiteral("UPDATE HMPITEMS SET LOCKEY = :LOCKEY, LOCATION = :LOCATION, CONTAINERID = :CONTAINERID "
                                    "WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                     {{QStringLiteral("LOCKEY"), 0},
                      {QStringLiteral("LOCATION"), QStringLiteral("")},
                      {QStringLiteral("CONTAINERID"), 0},
                      {QStringLiteral("BOOKNO"), xsHMNO},
                      {QStringLiteral("PROPERTYNO"), qryProperty->value(QStringLiteral("PROPERTYNO"))}});
    } catch (const std::exception &e) {
        // Inside the caller's transaction the failure is the caller's: its
        // other writes roll back with it.
        if (dbJAIL->inTransaction()) throw;
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" Location : TdtmHoldmark.ClearAsignContainersFromPropItems")));
    }
}

// Decides whether an item may be saved. The checks run in a fixed order and the first gap ends
// them, so the user sees one message at a time. False means do not save; a field that cannot be
// read also gives false, without a message.
bool TdtmHoldmark::CheckForCompletePropertyItemInformation(int iQty, const QString &sDescription)
{
    try {
        // Only a user who holds FA in both rights is asked to complete an item; for others the
        // check passes.
        if (xsHMAccessLevel != u"FA" || xsAddProperty != u"FA") return true;
        const plat::Field &released = qryProperty->fieldByName(QStringLiteral("PROPRELEASE"));
        // Once the whole property record is released, its items are no longer held to these rules.
        if (!released.isNull() && released.asBoolean()) return true;
        auto missing = [](const QString &text) {
            plat::Prompt::current().information(text);
            return false;
        };
        // A flag column that was never filled counts as not set.
        auto flag = [this](const char *name) {
            const plat::Field &f = qryPropItems->fieldByName(QLatin1String(name));
            return !f.isNull() && f.asBoolean();
        };
        // Cash needs an amount and nothing else from this block: container, item type and quantity
        // are asked only of other items. A missing amount and an amount of zero are both refused.
        if (flag("CASH")) {
            const plat::Field &amount = qryPropItems->fieldByName(QStringLiteral("CASHAMOUNT"));
            if (amount.isNull() || amount.asMoney() == plat::Money()) return missing(QStringLiteral("You must enter a Cash Amount."));
        } else {
            // What the inmate keeps himself is not stored, so it needs no container.
            if (!flag("KeptByInmate") && qryPropItems->fieldByName(QStringLiteral("LOCATION")).asString().trimmed().isEmpty())
                return missing(QStringLiteral("You must enter a Container."));
            if (qryPropItems->fieldByName(QStringLiteral("GROUPID")).asString().trimmed().isEmpty())
                return missing(QStringLiteral("You must enter an Item Type."));
            if (iQty == 0) return missing(QStringLiteral("You must enter a Quantity."));
        }
        // The description is required only when the setting reads exactly "1"; a missing setting,
        // or a configuration that is not open, makes it optional. This applies to cash and other
        // items alike.
        const bool mandatory =
            dtmSharedINI &&
            dtmSharedINI->GetStringValue(QStringLiteral("Booking"), QStringLiteral("PropertyDescriptionMandatory"), QString()) == u"1";
        // An item that is already released is let through without a description.
        if (mandatory && !flag("RELEASE") && sDescription.isEmpty()) return missing(QStringLiteral("You must enter a Description."));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Tells whether the property record holds at least one cash item. It runs on the shared
// qryGeneric, so a result another method still has open there would be lost. After a shown error
// the answer is false.
bool TdtmHoldmark::CheckForCashPropertyItemOnInmatePropertyRecord(const QString &sBookno, const QString &sPropertyNo)
{
    try {
        return CountOf(*qryGeneric,
                       QStringLiteral("SELECT COUNT(BOOKNO) FROM HMPITEMS WHERE CASH = :CASH AND PROPERTYNO = :PROPERTYNO AND BOOKNO = :BOOKNO"),
                       {{QStringLiteral("CASH"), true}, {QStringLiteral("PROPERTYNO"), sPropertyNo}, {QStringLiteral("BOOKNO"), sBookno}}) > 0;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.CheckForCashPropertyItemOnInmatePropertyRecord")));
        return false;
    }
}

void TdtmHoldmark::GoReleasePropertyItems(const QString &sBookno, const QString &sPropertyNo, const QString &sName,
                                          const QString &sMNINO)
{
    // The busy cursor lasts as long as this object, so it goes away on an exception too.
    plat::BusyCursor busy;
    // Items already released keep who took them and when. A failure reaches
    // the caller, whose transaction then leaves the record unreleased too.
    dbJAIL->exec(QStringLiteral("UPDATE HMPITEMS SET RELEASE = :RELEASE, RELEASENAME = :RELEASENAME, RELEASETOMNI = :RELEASETOMNI, "
                                "ReleasedDateTime = :NOW WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO AND COALESCE(RELEASE, 0) = 0"),
                 {{QStringLiteral("RELEASE"), true},
                  {QStringLiteral("RELEASENAME"), sName},
                  {QStringLiteral("RELEASETOMNI"), sMNINO},
                  {QStringLiteral("NOW"), plat::Clock::current().now()},
                  {QStringLiteral("BOOKNO"), sBookno},
                  {QStringLiteral("PROPERTYNO"), sPropertyNo}});
}

// Lets the user choose who receives the property and passes the choice on to be written. When
// nobody is chosen, the number comes back empty and the name keeps what the caller had in it.
void TdtmHoldmark::AddPropertyReleasePerson(const QString &sCaller, QString &sPropertyReleasePersonName,
                                            QString &sPropertyReleasePersonMNINo)
{
    const QString picked = LinkMasterNameIndex(QString(), xsHMUserName, QStringLiteral("Booking Record"), false).trimmed();
    if (!picked.isEmpty()) AppendFromMNIForPropertyRelease(sCaller, picked, sPropertyReleasePersonName);
    sPropertyReleasePersonMNINo = picked;
}

// Writes the receiving person to the property record or to one item, depending on sSender, and
// returns the composed name in sName. With any other sender nothing is written and sName stays as
// it was, yet the result is true.
bool TdtmHoldmark::AppendFromMNIForPropertyRelease(const QString &sSender, const QString &sMNINo, QString &sName)
{
    // Both pointers live outside the try so that the handler knows how far the work got: what was
    // opened is closed, and only the dataset being changed is cancelled.
    TQvMSQuery *person = nullptr;
    plat::Dataset *edited = nullptr;
    try {
        if (!dtmJailMNI) throw EHoldmarkError(QStringLiteral("The person index is not open."));
        person = dtmJailMNI->qryMNI_Select;
        // Closed first, because the query may still be open for another person and must run again
        // with the new number.
        person->close();
        person->params().set(QStringLiteral("VORNID"), sMNINo);
        person->open();
        auto name = [person](const char *field) { return person->fieldByName(QLatin1String(field)).asString().trimmed(); };
        const QString vornid = person->fieldByName(QStringLiteral("VORNID")).asString();
        if (sSender == u"PROPRELTO") {
            // Noted before the edit starts, so a failure in any of the following steps ends in a
            // cancel.
            edited = qryProperty;
            qryProperty->edit();
            qryProperty->fieldByName(QStringLiteral("RELEASETOMNINO")).setValue(vornid);
            sName = name("LNAME") + u' ' + name("FNAME") + u' ' + name("MNAME");
            SetText(*qryProperty, QStringLiteral("RELEASETONAME"), sName);
            // This flag releases the record as a whole; from then on
            // CheckForCompletePropertyItemInformation accepts its items as they are.
            qryProperty->fieldByName(QStringLiteral("PROPRELEASE")).setValue(true);
            qryProperty->post();
        } else if (sSender == u"PROPITEMRELTO") {
            edited = qryPropItems;
            qryPropItems->edit();
            qryPropItems->fieldByName(QStringLiteral("RELEASETOMNI")).setValue(vornid);
            sName = (name("LNAME") + u' ' + name("FNAME") + u' ' + name("MNAME")).trimmed();
            SetText(*qryPropItems, QStringLiteral("RELEASENAME"), sName);
            qryPropItems->fieldByName(QStringLiteral("RELEASE")).setValue(true);
            // A single item carries its own release time, which the record branch does not set.
            qryPropItems->fieldByName(QStringLiteral("ReleasedDateTime")).setValue(plat::Clock::current().now());
            qryPropItems->post();
        }
        person->close();
        return true;
    } catch (const std::exception &e) {
        if (edited) cancelQuietly(edited);
        if (person) closeQuietly(person);
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.AppendFromMNIForPropertyRelease")));
        return false;
    }
}

// Deletes the images that refer to the item by its unique key. True means the statement ran, also
// when the item had no images.
bool TdtmHoldmark::DeletePropItemImage(const QString &sPropItemUniqueKey)
{
    try {
        dbJAIL->exec(QStringLiteral("DELETE FROM HMIMAGES WHERE FK_UNIQUEKEY = :FK_UNIQUEKEY"),
                     {{QStringLiteral("FK_UNIQUEKEY"), sPropItemUniqueKey}});
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On : TdtmHoldmark.DeletePropItemImage")));
        return false;
    }
}
