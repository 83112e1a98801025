#include "visitation/commands/PXBanVisitor.h"

#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Connection.h"
#include "platform/seam/Prompt.h"
#include "visitation/AddVisitorDataModule.h"
#include "visitation/commands/PXBanRules.h"
#include "visitation/dmVisit.h"

#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// "Last, First Middle" of a table alias, as the confirmation lists the inmates.
QString listedNameOf(const QString &alias)
{
    return QStringLiteral("TRIM(COALESCE(%1.LNAME, '')) || ', ' || TRIM(COALESCE(%1.FNAME, '')) || ' ' || TRIM(COALESCE(%1.MNAME, ''))")
        .arg(alias);
}

// The officer confirms the inmates whose lists the person is on. A person
// whose rows all belong to no inmate (a ban of his own, since lifted) has no
// inmate to confirm: nothing is banned.
bool DisplayVisitorsToBeBanned(TdtmVisit &visit, const TVisitorCommandDialogs &dialogs, const TIndexPerson &person)
{
    std::unique_ptr<TQvMSQuery> inmates(newQuery(
        nullptr, "qryBanInmates", visit.dbJail,
        QStringLiteral("SELECT V.INM_BOOKNO, V.CELLASSIGN, %1 AS FullName FROM HMVISIT V LEFT OUTER JOIN MNI M ON V.INM_VORNID = M.VORNID "
                       "WHERE V.VVORNID = :VVORNID AND V.INM_VORNID IS NOT NULL ORDER BY V.VISITNO")
            .arg(listedNameOf(QStringLiteral("M")))));
    inmates->setReadOnly(true);
    inmates->params().set(QStringLiteral("VVORNID"), person.Vornid);
    inmates->open();
    if (inmates->isEmpty()) return false;
    const QString name = QStringList{person.LName.trimmed() + u',', person.FName.trimmed(), person.MName.trimmed()}.join(u' ').trimmed();
    return dialogs.ConfirmVisitorBan && dialogs.ConfirmVisitorBan(name, *inmates);
}

} // namespace

int TagVisitorRecsForBan(TdtmVisit &visit, const QString &sVisitorMNINo, const QDateTime &dExpire, bool bPermanentBan)
{
    return TPXBanRules(*visit.dbJail).Ban(sVisitorMNINo, TBanTerms{bPermanentBan, bPermanentBan ? QDateTime() : dExpire},
                                          visit.xsPXLoginName, GetLoginPERNO(visit.xsPXLoginName));
}

QString SelectRelationship(TdtmVisit &visit)
{
    std::unique_ptr<TQvMSQuery> relationships(newQuery(nullptr, "tblCfgRelationship", visit.dbJail,
                                                       QStringLiteral("SELECT RELATIONSHIP FROM CfgRelationship ORDER BY RELATIONSHIP")));
    relationships->setReadOnly(true);
    relationships->open();
    if (relationships->isEmpty()) return {};
    while (!visit.ExecuteLookupDialog(visit.lkpdlgRelationship, *relationships)) {
    }
    return relationships->fieldByName(QStringLiteral("RELATIONSHIP")).asString();
}

TBanOutcome AddBanVisitorRec(TdtmVisit &visit, const TVisitorCommandDialogs &dialogs, const QString &sCaller,
                             const QString &sUserName, const QString &sDescription, const QString &sInmateVORNID,
                             const std::function<void(const TBanOutcome &)> &inTransaction)
{
    Q_UNUSED(sCaller);
    Q_UNUSED(sInmateVORNID);
    plat::Prompt &prompt = plat::Prompt::current();
    const QString picked =
        (dialogs.PickPerson ? dialogs.PickPerson(sUserName, sDescription) : LinkMasterNameIndex(QString(), sUserName, sDescription, false))
            .trimmed();
    if (picked.isEmpty()) return {};

    const bool wasOpen = visit.dbMNI->isOpen();
    if (!wasOpen) visit.dbMNI->open();
    std::optional<TIndexPerson> person;
    try {
        person = ReadIndexPerson(*visit.dbMNI, picked);
    } catch (...) {
        if (!wasOpen) visit.dbMNI->close();
        throw;
    }
    if (!wasOpen) visit.dbMNI->close();
    if (!person) {
        prompt.warning(QStringLiteral("Problems finding Visitor MNI."));
        return {};
    }
    if (visit.ExistOnInmatesList(person->Vornid)) {
        prompt.warning(QStringLiteral("The person you selected is currently an inmate ") + kCrLf +
                       QStringLiteral("and cannot be banned as a visitor."));
        return {};
    }

    // Every choice first: no dialog waits inside the transaction.
    const bool onLists = visit.ExistOnVisitListForBan(person->Vornid);
    QString relationship;
    if (onLists) {
        if (!DisplayVisitorsToBeBanned(visit, dialogs, *person)) return {};
    } else {
        relationship = SelectRelationship(visit);
    }
    const std::optional<TBanTerms> terms = dialogs.BanDuration ? dialogs.BanDuration() : std::nullopt;
    if (!terms) return {};
    visit.xbPermanentBan = terms->Permanent;
    visit.xdExpiredDate = terms->Expires;
    if (!onLists && person->Warrant)
        prompt.warning(QStringLiteral("VISITOR ") + person->LName + QStringLiteral(", ") + person->FName + QStringLiteral(" ") +
                       person->MName + QStringLiteral(" HAS A WARRANT PENDING!!!"));

    TBanOutcome outcome;
    outcome.VisitorMni = person->Vornid;
    plat::Transaction transaction(*visit.dbJail);
    // The person is held, and what another desk did meanwhile is read again:
    // a person who became an inmate is refused; one who got a row since (a
    // ban of another desk, or a list) gets no second row of his own, the ban
    // covering every row he has.
    plat::holdRows(visit.dbJail->session(), QStringLiteral("MNI"), QStringLiteral("VORNID"), person->Vornid);
    if (visit.ExistOnInmatesList(person->Vornid)) {
        transaction.rollback();
        prompt.warning(QStringLiteral("The person you selected is currently an inmate ") + kCrLf +
                       QStringLiteral("and cannot be banned as a visitor."));
        return {};
    }
    if (!visit.ExistOnVisitListForBan(person->Vornid)) {
        // A row of his own, of no booking, at the desk's facility.
        TNewVisitorRow row;
        row.Facility = visit.xsFACIDESC;
        row.FaciCode = visit.xsFACICODE;
        row.Relationship = relationship;
        row.UserName = visit.xsPXLoginName;
        row.Status = 2;
        row.PermanentBan = terms->Permanent;
        row.Expired = terms->Expires;
        outcome.NewKey = InsertVisitorRow(*visit.dbJail, *person, row);
    }
    TagVisitorRecsForBan(visit, person->Vornid, terms->Expires, terms->Permanent);
    outcome.Banned = true;
    if (inTransaction) inTransaction(outcome);
    transaction.commit();
    return outcome;
}
