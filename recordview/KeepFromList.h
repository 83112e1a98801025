#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TInmateRecord;

// The keep-from list of the record window's Classification tab, its add and
// delete. An entry is deleted together with its mirror entry on the other
// person's list: both go to the history with the deleting officer, the same
// time and the same reason, the owner's "Enable Keep From" (KPFROM) is
// cleared when the list becomes empty, and a log row is written for each;
// all of it in one transaction on the jail connection, or none of it.
// Widget-free: the questions go through the prompt, the busy display comes in
// as a function.
class TKeepFromList {
public:
    // ShowBusy shows the "Working..." display over the window until the
    // answered token goes (none: no display).
    explicit TKeepFromList(TInmateRecord &Record, std::function<std::shared_ptr<void>()> ShowBusy = {});

    // "Add Record": a person from the person index on the inmate's list (the
    // booking module's AddKpFromFromMNI, which tells its own refusals). In the
    // add's transaction the rights are asked again (ADD_KEEP_FROM and the
    // booking's own "FA", EDIT_RELEASED for a released booking) and the
    // booking's "Enable Keep From" (KPFROM) is set; nothing else of the
    // booking row is stored.
    void AddKeepFrom();
    // After an add: the booking row shows the stored "Enable Keep From"; the
    // officer's pending changes of the row stay pending.
    void KeepFromAdded();

    // "Delete Record" on the current entry of the list: the question, the
    // reason where the site makes it mandatory (Booking /
    // KeepFromDeletedCommentsMandatory), then the deletion. True when deleted;
    // false when there was nothing to delete or the officer stopped. A
    // database error rolls everything back, the lists are read again and the
    // error is raised.
    bool DeleteKeepFrom();
    // One entry into the history (by the signed-in officer, at When, for
    // Reason) and off the list; with Last and a booking number the booking's
    // KPFROM is cleared in HOLDMARK and HMHISTO; then its log row. Runs inside
    // the caller's transaction.
    void DeleteKeepFromRow(const QString &Key, const QString &BookNo, const QString &PersonNo, const QString &OtherBookNo,
                           const QString &Reason, bool Last, const QDateTime &When);
    // The reason for deleting: up to 8000 characters; a longer text is told
    // and gives an empty reason. Nullopt when the officer cancelled.
    std::optional<QString> AskDeleteKeepFromReason();

    static constexpr int kMaxReasonLength = 8000;
    static const QString kReasonInstruction, kReasonTooLong;

private:
    // The rights to add an entry, as granted now.
    bool MayAddKeepFrom() const;

    TInmateRecord &FRecord;
    std::function<std::shared_ptr<void>()> FShowBusy;
};
