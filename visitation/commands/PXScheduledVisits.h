#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <functional>

class TdtmHoldmark;
namespace plat {
class Dataset;
}

// The site's rule for a second scheduled visit (shared setting Holdmark /
// ScheduleMultipleVisitsOptions): one per person and day over all his
// visitor-list rows (0); one per visitor-list row and day (1, and any value
// other than 0 and 2); one per visitor-list row, day and time (2).
enum class TScheduleRule { PerPersonDay = 0, PerListRowDay = 1, PerListRowTime = 2 };
TScheduleRule ScheduleRuleOf(int setting);
// The setting as the site holds it (the rule PerListRowDay without one).
TScheduleRule SiteScheduleRule();

// The proposal of a new scheduled visit: the next whole hour after `now`.
QDateTime NextWholeHour(const QDateTime &now);

// The date-and-time dialog as the window reaches it without widgets: shown on
// `shown`; Save closes it only when `tryClose` takes the value chosen (invalid
// when the date or the time is empty), which shows its own refusal. True when
// it closed with Save.
struct TScheduledVisitDialogs {
    std::function<bool(const QDateTime &shown, const std::function<bool(const QDateTime &chosen)> &tryClose)> EditScheduledVisit;
};

// What the scheduled-visits window may do: read from the booking user's
// rights SCHED_VISIT (add, edit) and SCHED_VISIT_DEL (delete) of JAIL/HOLDMARK.
// A command the rights leave off says what would enable it (empty while on).
struct TScheduledVisitRights {
    bool add = false, edit = false, del = false;
    QString addWhy, editWhy, delWhy;
};
TScheduledVisitRights ScheduledVisitRightsOf(const QString &schedVisit, const QString &schedVisitDelete, bool viewOnly);

// The scheduled visits of one visitor-list row, over the booking module's
// qryScheduledVisits: add, edit and delete with the site's conflict rule. A
// save checks the value (present, not before now) and the conflict inside the
// transaction that writes it, with the visitor's list rows held, so that of
// two workstations saving the same slot one is refused. Each change writes its
// transaction-log row (through the booking module) once it is committed.
class TScheduledVisits {
public:
    TScheduledVisits(TdtmHoldmark &holdmark, TScheduledVisitDialogs dialogs);

    plat::Dataset &List() const;
    // Reopens the list on the visitor-list row.
    void Open(const QString &VisitUniqueKey);
    QString VisitKey() const { return m_visitKey; }

    // The list window's buttons, with their messages and log rows.
    bool AddClick();
    bool EditClick();
    bool DeleteClick();

    // The dialog on a new row proposed for the next whole hour; 1 when saved.
    int AddScheduledVisit(const QString &VisitUniqueKey);
    // The dialog on the list's current row; 1 when saved.
    int EditScheduledVisit();

    // The dialog's close check followed by the write: a new row (rowKey empty)
    // or the row given. False with the refusal shown; on True `savedKey` is the row.
    bool SaveScheduledVisit(const QString &visitKey, const QString &rowKey, const QDateTime &chosen, QString &savedKey);
    // Whether another scheduled visit (not a no-show) takes the slot under the rule.
    bool Conflicts(const QString &visitKey, const QString &rowKey, const QDateTime &when, TScheduleRule rule);

private:
    void ShowListAgain(const QString &key);
    // The log row of a save or delete, in the transaction of its write.
    void Log(const QString &visitKey, const QString &note, const QDateTime &when, int event);
    // The log row the next save writes with its row (Add and Edit), if any.
    struct TSaveLog {
        QString note;
        int event = 0;
    };
    std::optional<TSaveLog> m_saveLog;

    TdtmHoldmark &m_holdmark;
    TScheduledVisitDialogs m_dialogs;
    QString m_visitKey;
    // The date and time the last save wrote.
    QDateTime m_savedAt;
};
