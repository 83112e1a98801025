#pragma once

#include <QDate>
#include <QString>
#include <functional>

class TdtmHoldmark;
class TdtmWorkLog;

// The work log of the booking in view (the booking module's booking in use):
// the days credited to the inmate, each under a trusty status. A day or a
// range of days is added only after the day check (no day of it credited
// already, none before the book date), asked again inside the write; every
// change is one transaction with a transaction-log row per day.
class TWorkLogCommands {
public:
    // The questions asked on screen: one date (invalid when cancelled) and a
    // range of dates (false when cancelled), both starting at today.
    std::function<QDate(const QDate &Today)> AskDate;
    std::function<bool(QDate &Start, QDate &End)> AskDateRange;

    TWorkLogCommands(TdtmHoldmark &Holdmark, TdtmWorkLog &WorkLog);

    // EditWorkRecords of module HOLDMARK into the booking module.
    void LoadRight();
    // The four commands need EditWorkRecords and the booking level both "FA".
    bool MayEdit() const;
    // What would allow them; empty when they are allowed.
    QString MayEditWhy() const;
    // "Work Log for <first> <last> - <n> record(s)."
    QString Caption() const;
    // The list opened on the booking in view.
    void OpenList();

    // The day check of the days from Start to End: false after telling why.
    bool DayCheck(const QDate &Start, const QDate &End);

    // Each answers whether it changed anything.
    bool InsertDate();
    bool InsertDateRange();
    bool DeleteSelectedDate();
    bool DeleteAll();

private:
    struct TStatus {
        QString Code, Description;
    };
    // The trusty status chosen in "Select Trusty Status"; false when cancelled.
    bool ChooseStatus(TStatus &Status);
    // The refusal of the day check, or empty when the days may be credited.
    QString Refusal(const QDate &Start, const QDate &End);
    // False when the check refused the days meanwhile.
    bool Insert(const QDate &Start, const QDate &End, const TStatus &Status, const QString &Note2, const QString &EventTable);
    QString BookNo() const;
    void Reread();

    TdtmHoldmark &m_module;
    TdtmWorkLog &m_workLog;
};
