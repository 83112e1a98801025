/*
 * Adds and deletes keep-from entries and holds the booking's KPFROM mark in step with them. A
 * deletion puts its questions to the officer first; then, in one transaction, it checks the rights
 * and the entry again and passes the entry, and its mirror entry if there is one, through
 * DeleteKeepFromRow. An add is run by the booking module, which gets a callback that checks the
 * rights and sets the mark. KeepFromAdded is the step after it, bringing the stored mark into the
 * open booking row.
 */
#include "recordview/KeepFromList.h"

#include "booking/BookingIniProvider.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "recordview/ChildRecordActions.h"
#include "recordview/InmateRecord.h"

#include <QSqlQuery>

const QString TKeepFromList::kReasonInstruction = QStringLiteral("Reason for Deleting Keep From");
const QString TKeepFromList::kReasonTooLong = QStringLiteral("Comment cannot be longer than 8000 characters");

namespace {

const QString kTable = QStringLiteral("HMKPFROM");

bool hasKeepFromRow(const plat::Dataset *list) { return list && list->isActive() && !list->isEmpty(); }

QString keepFromText(const plat::Dataset &row, const char *field) { return row.fieldByName(QLatin1String(field)).asString().trimmed(); }

// The lists show what the database holds, whatever happened.
void readAgain(plat::Dataset *list)
{
    // A failed reload is swallowed because this also runs while DeleteKeepFrom handles an error: a
    // second exception here would take the place of the one the caller must see.
    try {
        if (list && list->isActive()) RefreshDataSet(*list);
    } catch (...) {
    }
}

} // namespace

TKeepFromList::TKeepFromList(TInmateRecord &Record, std::function<std::shared_ptr<void>()> ShowBusy)
    : FRecord(Record), FShowBusy(std::move(ShowBusy))
{
}

bool TKeepFromList::MayAddKeepFrom() const
{
    const TdtmHoldmark &m = FRecord.Module();
    const auto full = [this](const char *section) {
        return FRecord.AccessLevel(QStringLiteral("HOLDMARK"), QLatin1String(section)) == QLatin1String("FA");
    };
    if (m.xbViewMode || !full("ADD_KEEP_FROM") || !full("RUN")) return false;
    // The condition covers both tests before the "?": a current booking that is not being released
    // needs no more than the rights above, and any other booking needs EDIT_RELEASED as well.
    return FRecord.IsCurrent() && !m.xbIsRelease ? true : full("EDIT_RELEASED");
}

void TKeepFromList::AddKeepFrom()
{
    plat::BusyCursor busy;
    TdtmHoldmark &m = FRecord.Module();
    // Number and table are settled before the add starts, so the callback marks the booking that
    // was in view at that moment: in HOLDMARK for a current booking, otherwise in HMHISTO.
    const QString bookNo = FRecord.Value(QStringLiteral("BOOKNO")).toString().trimmed();
    const QString table = FRecord.IsCurrent() ? QStringLiteral("HOLDMARK") : QStringLiteral("HMHISTO");
    m.AddKpFromFromMNI([&] {
        // The rights are asked again inside the add; the booking's "Enable
        // Keep From" is set with the rows, and nothing else of the booking row
        // (the officer's other unsaved changes stay his to save).
        if (!MayAddKeepFrom()) throw EHoldmarkError(QStringLiteral("Insufficient rights to add Keep From records."));
        if (!bookNo.isEmpty())
            m.dbJAIL->exec(QStringLiteral("UPDATE %1 SET KPFROM = 1 WHERE BOOKNO = :bookNo").arg(table), {{QStringLiteral("bookNo"), bookNo}});
    });
}

void TKeepFromList::KeepFromAdded()
{
    plat::Dataset &row = FRecord.Booking();
    if (!row.isActive() || row.isEmpty()) return;
    // With no edit pending the whole row can be read again. A row under edit goes on below, where
    // KPFROM alone is fetched and set.
    if (!row.isEditing()) {
        row.refreshCurrentRow();
        return;
    }
    // Pending changes of the row stay as they are; the mark shows what is stored.
    const bool stored = FRecord.Module()
                            .dbJAIL
                            ->scalar(QStringLiteral("SELECT KPFROM FROM %1 WHERE BOOKNO = :bookNo")
                                         .arg(FRecord.IsCurrent() ? QStringLiteral("HOLDMARK") : QStringLiteral("HMHISTO")),
                                     {{QStringLiteral("bookNo"), row.fieldByName(QStringLiteral("BOOKNO")).asString()}})
                            .toInt() != 0;
    plat::Field &mark = row.fieldByName(QStringLiteral("KPFROM"));
    // Written only when it differs, so that a mark already right adds no change to the row under
    // edit.
    if (mark.asBoolean() != stored) mark.setBoolean(stored);
}

std::optional<QString> TKeepFromList::AskDeleteKeepFromReason()
{
    std::optional<QString> reason = plat::Prompt::current().inputText(QString(), kReasonInstruction);
    if (!reason) return std::nullopt;
    // A text of exactly 8000 characters passes. A longer one answers an empty string, distinct
    // from the nullopt of a cancel, though DeleteKeepFrom stops on both.
    if (reason->size() > kMaxReasonLength) {
        plat::Prompt::current().warning(kReasonTooLong);
        return QString();
    }
    return reason;
}

bool TKeepFromList::DeleteKeepFrom()
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &list = *m.qryKpFrom;
    // Every entry can go, with or without a booking of its own.
    if (!hasKeepFromRow(&list)) {
        plat::Prompt::current().information(TChildRecordActions::NoRecordsToView);
        return false;
    }
    const QString name = FormatPersonName(keepFromText(list, "FNAME"), keepFromText(list, "MNAME"), keepFromText(list, "LNAME"), QString());
    if (!plat::Prompt::current().confirm(QStringLiteral("Delete ") + name + QStringLiteral(" from Keep From list?"))) return false;

    // Taken once, so that the entry and its mirror go into the history with the same time.
    const QDateTime when = plat::Clock::current().now();
    plat::Dataset &booking = FRecord.Booking();
    // Pending booking changes are stored here, outside the transaction below: they stay stored
    // when the officer gives no reason or the deletion is rolled back. It also means that the
    // refresh at the end meets no row under edit.
    if (booking.isEditing()) booking.post();

    QString reason;
    // Where the site does not demand a reason, no question is asked and the history gets an empty
    // comment. Where it does, a cancel, a blank text and one that is too long all end the deletion
    // here.
    if (BookingIniProvider::GetKeepFromDeleteCommentMandatory()) {
        const std::optional<QString> asked = AskDeleteKeepFromReason();
        if (!asked || asked->trimmed().isEmpty()) return false;
        reason = *asked;
    }

    // The entry and the booking in use, as they stand now.
    const QString key = keepFromText(list, "UNIQUEKEY");
    // The person this entry names; the mirror entry is looked for on that person's list.
    const QString other = keepFromText(list, "KPF_MNINO");
    const QString otherBookNo = keepFromText(list, "KPF_BOOKNO");
    const QString ownBookNo = booking.fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
    const QString own = booking.fieldByName(QStringLiteral("VORNID")).asString().trimmed();

    // The token is held until the method returns or throws, so the display also covers the reloads
    // after the transaction.
    const std::shared_ptr<void> display = FShowBusy ? FShowBusy() : nullptr;
    plat::BusyCursor busy;
    try {
        plat::Transaction transaction(*m.dbJAIL);
        // The right and the entry are asked again here: another workstation
        // may have changed either since the list was read.
        if (FRecord.AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("DELETE_KEEPFROM")) != u"FA" ||
            FRecord.AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("RUN")) != u"FA")
            throw EHoldmarkError(QStringLiteral("Insufficient rights to delete Keep From records."));
        const plat::ParamList ofEntry{{QStringLiteral("Key"), key}};
        // The list on screen may be older than the table: a count of 0 means the entry has gone
        // since it was read, and the throw ends the transaction before anything is written.
        if (m.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMKPFROM WHERE UNIQUEKEY = :Key"), ofEntry).toInt() != 1)
            throw EHoldmarkError(QStringLiteral("The Keep From record was deleted by another user."));
        // The last entry of the owner's list, counted in the transaction.
        const bool last = m.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMKPFROM WHERE VORNID = :Person"),
                                           {{QStringLiteral("Person"), own}})
                              .toInt() == 1;
        // The count was taken while the entry was still there: 1 means that the list becomes empty
        // and KPFROM is cleared, 2 means that one entry stays and so does the mark.
        DeleteKeepFromRow(key, ownBookNo, own, otherBookNo, reason, last, when);

        // The mirror entry: the other person's list naming the inmate.
        struct Mirror {
            QString key, bookNo, person, otherBookNo;
        };
        std::optional<Mirror> mirror;
        // Counts the other person's whole list, not only the matches, which is why the loop runs
        // on after the mirror is found. One row in all means that the mirror was the last entry
        // and that person's mark is cleared; with two rows it stays.
        int rows = 0;
        QSqlQuery scratch = m.dbJAIL->exec(QStringLiteral("SELECT UNIQUEKEY, BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO FROM HMKPFROM "
                                                          "WHERE VORNID = :Person ORDER BY KPF_MNINO"),
                                           {{QStringLiteral("Person"), other}});
        while (scratch.next()) {
            ++rows;
            // The first entry naming the inmate is taken; numbers are compared trimmed and without
            // regard to case. Its values are copied, as they are needed after the query has been
            // closed.
            if (!mirror && scratch.value(4).toString().trimmed().compare(own, Qt::CaseInsensitive) == 0)
                mirror = Mirror{scratch.value(0).toString().trimmed(), scratch.value(1).toString().trimmed(),
                                scratch.value(2).toString().trimmed(), scratch.value(3).toString().trimmed()};
        }
        // Frees the result set before further statements run on the same connection.
        scratch.finish();
        // An entry without a mirror is no error: the officer's entry is then deleted alone.
        if (mirror) DeleteKeepFromRow(mirror->key, mirror->bookNo, mirror->person, mirror->otherBookNo, reason, rows < 2, when);
        transaction.commit();
    } catch (...) {
        // The lists are read again on failure too, since another workstation's change may be the
        // very reason for it; the error then goes on to the caller.
        readAgain(m.qryKpFrom);
        readAgain(m.qryDeletedKeepFrom);
        throw;
    }
    readAgain(m.qryKpFrom);
    readAgain(m.qryDeletedKeepFrom);
    // KPFROM may have been cleared on the server: the row shows it, and a later save keeps it.
    FRecord.RefreshBookingRow();
    return true;
}

void TKeepFromList::DeleteKeepFromRow(const QString &Key, const QString &BookNo, const QString &PersonNo, const QString &OtherBookNo,
                                      const QString &Reason, bool Last, const QDateTime &When)
{
    TdtmHoldmark &m = FRecord.Module();
    const QString perNo = GetLoginPERNO(m.xsHMUserName);
    TQvMSStoredProc &history = *m.spqvCopyToKeepFromHistory;
    history.prepare();
    history.params().set(QStringLiteral("DeletedByPerno"), perNo);
    history.params().set(QStringLiteral("KeepFromKey"), Key);
    history.params().set(QStringLiteral("Comment"), Reason);
    history.params().set(QStringLiteral("DeleteDate"), When);
    // The procedure is given the key and not the entry's fields, so it has to run while the row
    // still exists; the DELETE comes after it.
    history.execProc();
    m.dbJAIL->exec(QStringLiteral("DELETE FROM HMKPFROM WHERE UNIQUEKEY = :deleteKey"), {{QStringLiteral("deleteKey"), Key}});
    // An entry without a booking number has no booking row to clear. Otherwise both tables are
    // updated without asking which one holds the booking; the update simply matches nothing in a
    // table that lacks it.
    if (Last && !BookNo.isEmpty()) {
        // The owner's "Enable Keep From", in whichever table holds the booking.
        for (const char *table : {"HOLDMARK", "HMHISTO"})
            m.dbJAIL->exec(QStringLiteral("UPDATE %1 SET KPFROM = 0 WHERE BOOKNO = :bookNo").arg(QLatin1String(table)),
                           {{QStringLiteral("bookNo"), BookNo}});
    }
    m.WriteHoldmarkTransLogInTransaction(BookNo, PersonNo, OtherBookNo, QStringLiteral("Delete Keep From Record"), kTable, etDelete);
}
