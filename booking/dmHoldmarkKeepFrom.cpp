// The keep-from lists of the booking module: whom an inmate must be kept
// from, added from the jail, from the person index or as a known enemy.
#include "booking/dmHoldmark.h"
#include "booking/HoldmarkSupport.h"

#include "booking/dmJailMNI.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/utJailDateTimeLib.h"
#include "foundation/utQVLinkDll.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QScopeGuard>

using namespace hmsupport;

namespace {

// "LAST, FIRST MIDDLE", as the keep-from questions name a person.
QString keepFromName(const QString &last, const QString &first, const QString &middle)
{
    // The separators are added whatever the parts hold: "SMITH", "JOHN" and "A" give "SMITH, JOHN
    // A", and without a middle name the text ends in a blank.
    return last + QStringLiteral(", ") + first + u' ' + middle;
}

// Takes the name from the row the dataset currently stands on, so the caller must have positioned
// it first.
QString keepFromName(const plat::Dataset &row)
{
    return keepFromName(row.fieldByName(QStringLiteral("LNAME")).asString(), row.fieldByName(QStringLiteral("FNAME")).asString(),
                        row.fieldByName(QStringLiteral("MNAME")).asString());
}

// Yes is the preset button, and any answer other than Yes counts as no.
bool askYesNo(const QString &text)
{
    return plat::Prompt::current().message(plat::MessageKind::Information, text, {plat::Button::Yes, plat::Button::No},
                                           plat::Button::Yes) == plat::Button::Yes;
}

} // namespace

// Tells whether the second person is already on the first one's list. It works through the shared
// qryGeneric, so whatever that query held is lost, and a caller must ask before loading it with
// rows of its own. An error does not come back as false, which would read as "not on the list"; it
// ends in an AbortError.
bool TdtmHoldmark::EnemyExistOnInmateKeepFromList(const QString &sInmateMNINo, const QString &sEnemyMNINo)
{
    try {
        qryGeneric->close();
        qryGeneric->setSql(
            QStringLiteral("SELECT BOOKNO FROM HMKPFROM WHERE VORNID = :VORNID AND KPF_MNINO = :KPF_MNINO LIMIT 1"));
        qryGeneric->params().set(QStringLiteral("VORNID"), sInmateMNINo);
        qryGeneric->params().set(QStringLiteral("KPF_MNINO"), sEnemyMNINo);
        qryGeneric->open();
        // The answer is taken while the query is open, because closing it discards the row it
        // rests on.
        const bool found = !qryGeneric->isEmpty();
        qryGeneric->close();
        return found;
    } catch (const plat::AbortError &) {
        // An abort passes through without a message. The branch stands before the general one so
        // that it is not reported and replaced there.
        closeQuietly(qryGeneric);
        throw;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On : TdtmHoldmark.EnemyExistOnInmateKeepFromList")));
        // No answer: the admission that asked is refused.
        throw plat::AbortError();
    }
}

void TdtmHoldmark::OpenKeepFromOfInmateInHand()
{
    // A list already open for this person is left alone, which keeps its position and spares a
    // read. After a change of the inmate in hand the numbers differ and the list is opened anew.
    if (qryKpFrom->isActive() && qryKpFrom->params().value(QStringLiteral("VORNID")).toString() == xsHMMNINO) return;
    qryKpFrom->close();
    qryKpFrom->params().set(QStringLiteral("VORNID"), xsHMMNINO);
    qryKpFrom->open();
}

// Lets the user pick another inmate and adds him to the list of the one in hand. True does not
// mean that a row was added: an empty selection, a cancelled dialog and a refused duplicate return
// true as well. False stands for a declined cell question or an error.
bool TdtmHoldmark::AppendToKPFROMList()
{
    try {
        RequireUser();
        qryHoldmarkInm->close();
        qryHoldmarkInm->params().set(QStringLiteral("BOOKNO"), xsHMNO);
        qryHoldmarkInm->open();
        bool result = true;
        if (qryHoldmarkInm->isEmpty()) {
            plat::Prompt::current().warning(QStringLiteral("There are no inmates, other than this one, available to show."));
        } else {
            dlstKpFromInm.caption = QStringLiteral("Select Inmate For Keep From List");
            const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(*qryHoldmarkInm, dlstKpFromInm);
            // If the dialog returns several rows, only the last one is used. The query must stand
            // on it, because AppendChosenInmate reads the person from the current row.
            if (chosen.accepted && !chosen.selected.isEmpty() && qryHoldmarkInm->gotoBookmark(chosen.selected.last()))
                result = AppendChosenInmate();
        }
        qryHoldmarkInm->close();
        return result;
    } catch (const std::exception &e) {
        // A failure may leave a half-filled new row in the list; it is cancelled so that it cannot
        // be posted later by accident. An abort is not reported here.
        closeQuietly(qryHoldmarkInm);
        cancelQuietly(qryKpFrom);
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On: TdtmHoldmark.AppendToKPFROMList")));
        return false;
    }
}

// Expects qryHoldmarkInm on the chosen row and tblHoldmark on the inmate in hand. It writes one
// row only, on the list of the inmate in hand; the mirror row for the other person is made only by
// AddKpFromFromMNI.
bool TdtmHoldmark::AppendChosenInmate()
{
    const QString bookNo = qryHoldmarkInm->fieldByName(QStringLiteral("BOOKNO")).asString();
    if (bookNo.trimmed().isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral("An empty value is not allowed."));
        return true;
    }
    // The duplicate test below searches the rows of this list, so the list must belong to the
    // inmate in hand before the search.
    OpenKeepFromOfInmateInHand();
    // The lookup gives null when no row has this booking number. The test goes by booking, whereas
    // the way through the person index compares person numbers.
    if (!qryKpFrom->lookup(QStringLiteral("KPF_BOOKNO"), {bookNo}, QStringLiteral("KPF_BOOKNO")).isNull()) {
        plat::Prompt::current().warning(QStringLiteral("This person is already on the Keep From List. Can't be added."));
        return true;
    }
    // Cell key 0 (or none) on both sides counts as the same cell here, as long
    // as the inmate in hand has a cell number.
    const QString cellNo = qryHoldmarkInm->fieldByName(QStringLiteral("CELLNO")).asString();
    // With key 0 on both sides and a cell number on the inmate in hand, the question is asked.
    // AddKpFromFromMNI decides differently and leaves key 0 out.
    if (qryHoldmarkInm->fieldByName(QStringLiteral("CELLKEY")).asInteger() == tblHoldmark->fieldByName(QStringLiteral("CELLKEY")).asInteger() &&
        !tblHoldmark->fieldByName(QStringLiteral("CELLNO")).asString().isEmpty()) {
        const QString chosenName = keepFromName(*qryHoldmarkInm);
        const QString ownName = keepFromName(*tblHoldmark);
        if (!askYesNo(QStringLiteral("Inmate [") + chosenName + QStringLiteral("] is actually living in Cell [") + cellNo +
                      QStringLiteral("] wich is the same\r\n Cell where Inmate [ ") + ownName +
                      QStringLiteral("] is actually living.\r\n\r\nNOTE: If you continue be sure you take necesary considerations "
                                     "\r\n            to either reassign new cell to Inmate [") +
                      chosenName + QStringLiteral("] or Inmate [") + ownName +
                      QStringLiteral("].\r\n\r\n                                          Do You Want To Continue ?")))
            return false;
    }
    // Fetched before the append, so an error here leaves no unfinished row behind.
    const QString perNo = LoginPerNo(xsHMUserName);
    const QDateTime now = plat::Clock::current().now();
    auto set = [this](const char *field, const QVariant &value) { qryKpFrom->fieldByName(QLatin1String(field)).setValue(value); };
    qryKpFrom->append();
    set("KPF_BOOKNO", bookNo);
    set("KPF_MNINO", qryHoldmarkInm->value(QStringLiteral("VORNID")));
    set("BOOKNO", xsHMNO);
    set("VORNID", xsHMMNINO);
    // These columns describe the person to be kept away from, while BOOKNO and VORNID name the
    // inmate whose list it is.
    for (const char *field : {"LNAME", "FNAME", "MNAME", "CELLNO", "FACILITY"}) set(field, qryHoldmarkInm->value(QLatin1String(field)));
    set("VIC_UPDATE", false);
    set("KPFROM_INM_PIC", qryHoldmarkInm->value(QStringLiteral("INMPICTURE")));
    set("AddedByPerno", perNo);
    set("AddedOn", now);
    qryKpFrom->post();
    return true;
}

// Adds a person from the index to the list of the inmate in hand and the inmate to that person's
// list. All choices and questions come before the transaction, so it is never held open while a
// dialog waits. The optional function runs inside it, and only if the user has gone through with
// the addition.
void TdtmHoldmark::AddKpFromFromMNI(const std::function<void()> &InTransaction)
{
    try {
        RequireUser();
        const QString ownName = keepFromName(*tblHoldmark);
        const QString picked =
            LinkMasterNameIndex(QString(), xsHMUserName, QStringLiteral("Inmate Keep From List"), false).trimmed();
        if (picked.isEmpty()) return;

        // Must precede the booking query below, since both use qryGeneric. If the test fails, its
        // AbortError goes to the catch at the end, which stays silent about it.
        if (EnemyExistOnInmateKeepFromList(xsHMMNINO, picked)) {
            plat::Prompt::current().information(QStringLiteral("Enemy is already on Keep From list of Inmate."));
            return;
        }

        // The person's current booking, if any.
        qryGeneric->close();
        // Should the person have several bookings, the one that sorts first by number is taken. No
        // row means that the person is not booked, which is allowed here.
        qryGeneric->setSql(QStringLiteral("SELECT BOOKNO, VORNID, CELLKEY, LNAME, FNAME, MNAME, TITLE, DOB, RACE, SEX, AGE, CELLNO, "
                                          "KPFROMCOMMENTS, KPFROM, INMPICTURE, IMAGE_TYPE, FACILITY FROM HOLDMARK "
                                          "WHERE VORNID = :MNINO ORDER BY BOOKNO LIMIT 1"));
        qryGeneric->params().set(QStringLiteral("MNINO"), picked);
        qryGeneric->open();
        const bool booked = !qryGeneric->isEmpty();
        const QString bookNo = booked ? qryGeneric->fieldByName(QStringLiteral("BOOKNO")).asString() : QString();
        // The inmate in hand is never his own enemy, whichever booking of his is in hand.
        if ((booked && bookNo == xsHMNO) || picked.compare(xsHMMNINO, Qt::CaseInsensitive) == 0) {
            plat::Prompt::current().information(QStringLiteral("You can't add Inmate to themself as an enemy."));
            qryGeneric->close();
            return;
        }

        if (!dtmJailMNI) throw EHoldmarkError(QStringLiteral("The person index is not open."));
        TQvMSQuery *person = dtmJailMNI->qryMNI_Select;
        TQvMSQuery *mugShot = dtmJailMNI->qryMNI_MUG_Select;
        // From here on each way out closes the three queries, including the return after a No. The
        // booking query is still needed for the cell below, so it cannot be closed earlier.
        const auto closeIndex = qScopeGuard([&] {
            closeQuietly(person);
            closeQuietly(mugShot);
            closeQuietly(qryGeneric);
        });
        ReopenAllWithParam({person, mugShot}, QStringLiteral("VORNID"), picked);
        // If the index has no row for the number, the names stay empty values and the entry rests
        // on the person number alone.
        const bool known = !person->isEmpty();
        const QVariant last = known ? person->value(QStringLiteral("LNAME")) : QVariant();
        const QVariant first = known ? person->value(QStringLiteral("FNAME")) : QVariant();
        const QVariant middle = known ? person->value(QStringLiteral("MNAME")) : QVariant();
        const QVariant picture = mugShot->isEmpty() ? QVariant() : mugShot->value(QStringLiteral("IMAGE01"));

        // Both remain empty for a person without a booking, so the new row then shows no cell and
        // no facility.
        QVariant cellNo, facility;
        if (booked) {
            cellNo = qryGeneric->value(QStringLiteral("CELLNO"));
            facility = qryGeneric->value(QStringLiteral("FACILITY"));
            const qlonglong cellKey = qryGeneric->fieldByName(QStringLiteral("CELLKEY")).asInteger();
            const qlonglong ownCellKey = tblHoldmark->fieldByName(QStringLiteral("CELLKEY")).asInteger();
            // Key 0 means no shared cell here: 14 and 14 lead to the question, 0 and 0 do not.
            if (cellKey == ownCellKey && cellKey != 0) {
                const QString pickedName = keepFromName(last.toString(), first.toString(), middle.toString());
                if (!askYesNo(QStringLiteral("Inmate [") + pickedName + QStringLiteral("] is actually living in Cell [") +
                              cellNo.toString() + QStringLiteral("] which is the same\r\n Cell where Inmate [ ") + ownName +
                              QStringLiteral("] is actually living.\r\n\r\nNOTE: If you continue be sure you take necessary "
                                             "considerations \r\nto either reassign new cell to Inmate [") +
                              pickedName + QStringLiteral("] or Inmate [") + ownName +
                              QStringLiteral("].\r\n\r\nDo You Want To Continue ?")))
                    return;
            }
        }

        // The mirror row describes the inmate in hand from his booking row.
        plat::Dataset *inHand = xsJailTableInUse ? xsJailTableInUse.data() : tblHoldmark;
        QVariantList own;
        // The order counts: the mirror row below takes these values by position, 0 for LNAME up to
        // 5 for INMPICTURE. A field added in the middle would shift the ones after it.
        for (const char *field : {"LNAME", "FNAME", "MNAME", "CELLNO", "FACILITY", "INMPICTURE"})
            own << inHand->value(QLatin1String(field));
        const QString perNo = LoginPerNo(xsHMUserName);
        const QDateTime now = plat::Clock::current().now();
        auto set = [this](const char *field, const QVariant &value) { qryKpFrom->fieldByName(QLatin1String(field)).setValue(value); };

        OpenKeepFromOfInmateInHand();
        QString firstKey;
        {
            // Both rows and the mark, or none of them.
            plat::Transaction transaction(*dbJAIL);
            // Called first and within the transaction, so its writes on this connection stand or
            // fall with the two rows. If it throws, nothing is added.
            if (InTransaction) InTransaction();
            // Both keys are given, so only the booking found above is marked and not another one
            // of the same person.
            if (booked)
                dbJAIL->exec(QStringLiteral("UPDATE HOLDMARK SET KPFROM = 1 WHERE BOOKNO = :BOOKNO AND VORNID = :VORNID"),
                             {{QStringLiteral("BOOKNO"), bookNo}, {QStringLiteral("VORNID"), picked}});

            // The two rows mirror each other. With inmate 100 in hand and person 200 picked, the
            // first has VORNID 100 and KPF_MNINO 200, the second VORNID 200 and KPF_MNINO 100.
            qryKpFrom->append();
            set("BOOKNO", xsHMNO);
            set("VORNID", xsHMMNINO);
            if (booked) set("KPF_BOOKNO", bookNo);
            set("KPF_MNINO", picked);
            set("CELLNO", cellNo);
            set("FACILITY", facility);
            set("LNAME", last);
            set("FNAME", first);
            set("MNAME", middle);
            set("AddedOn", now);
            set("KPFROM_INM_PIC", picture);
            set("AddedByPerno", perNo);
            // Read while this row is still the current one; after the second append the dataset
            // stands on the mirror row and the key could no longer be had this way.
            firstKey = qryKpFrom->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
            qryKpFrom->post();

            // The person's list names the inmate in hand; its own booking
            // number stays empty.
            qryKpFrom->append();
            set("KPF_MNINO", xsHMMNINO);
            if (booked) set("BOOKNO", bookNo);
            set("VORNID", picked);
            set("LNAME", own.at(0));
            set("FNAME", own.at(1));
            set("MNAME", own.at(2));
            set("CELLNO", own.at(3));
            set("FACILITY", own.at(4));
            set("KPFROM_INM_PIC", own.at(5));
            set("AddedByPerno", perNo);
            set("AddedOn", now);
            qryKpFrom->post();
            transaction.commit();
        }
        // The mirror row was added through the same dataset although it belongs to the other
        // person's list. Reading again brings the view back to what the query selects, and the
        // saved key then finds the first row.
        RefreshQuery(*qryKpFrom, true);
        qryKpFrom->locate(QStringLiteral("UNIQUEKEY"), firstKey);
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        // The rows the list shows may have been rolled back: read it again.
        cancelQuietly(qryKpFrom);
        // Whatever goes wrong while reading again is swallowed, so that the user is told of the
        // original error and not of this one.
        try {
            if (qryKpFrom->isActive()) qryKpFrom->refresh();
        } catch (...) {
        }
        // A refusal of the enemy test has been shown already.
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.AddKpFromFromMNI")));
    }
}

// Uses qryGeneric2 and not qryGeneric, because the calculated field of the list calls it and may
// do so while another method is reading from qryGeneric. The query stays open after the answer and
// is closed by the next call.
bool TdtmHoldmark::PersonHasCurrentBooking(const QString &MNINo)
{
    qryGeneric2->close();
    qryGeneric2->setSql(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE VORNID = :MNINO"));
    qryGeneric2->params().set(QStringLiteral("MNINO"), MNINo);
    qryGeneric2->open();
    return !qryGeneric2->isEmpty();
}

// The booking number is ignored; any booking of the person counts. False can also mean that the
// query failed, in which case a warning has been shown.
bool TdtmHoldmark::CurrentlyInJail(const QString &BookNo, const QString &MNINo)
{
    Q_UNUSED(BookNo)
    try {
        return PersonHasCurrentBooking(MNINo);
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric2);
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.CurrentlyInJail")));
        return false;
    }
}

void TdtmHoldmark::qryKpFromCalcFields(plat::Dataset &DataSet)
{
    plat::Field &inJail = DataSet.fieldByName(QStringLiteral("calcInJail"));
    try {
        // Looks up the person to be kept away from, not the owner of the list. It costs one query
        // for each row calculated.
        inJail.setValue(PersonHasCurrentBooking(DataSet.fieldByName(QStringLiteral("KPF_MNINO")).asString()));
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric2);
        // A failed lookup shows the person as not in jail. The error goes to the log instead of a
        // message, since this runs while rows are being calculated and a box could appear for one
        // row after another.
        inJail.setValue(false);
        WriteErrorLog(xsHMUserName, messageOf(e) + QStringLiteral(" / Procedure : TdtmHoldmark.qryKpFromCalcFields"), 0,
                      QStringLiteral("TdtmHoldmark.qryKpFromCalcFields"));
    }
}
