#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class TInmateRecord;

// The date-and-time entry ("New Booking", "Change Book Date/Time"): true on
// OK, with the moment entered (invalid when left empty).
using TTimeStampEntry = std::function<bool(QDateTime &Entered)>;

// "Change Booking Date" of the record window's Options menu: the current
// booking's book date and time moved to a moment not in the future, carried
// into the booking's first check-in row and, when it started earlier, into
// its jurisdiction period. Only for a booking without check-outs and with a
// single jurisdiction period. The booking row, the check-in row, the
// jurisdiction row and the log row are one transaction on the jail
// connection, the refusals asked again inside it. Widget-free: the questions
// go through the prompt, the entry comes in as a function.
class TBookingDateChange {
public:
    explicit TBookingDateChange(TInmateRecord &Record);

    // The command: the refusals, the question, the entry and the change.
    // True when the booking date was changed. A failure of the change rolls
    // it all back, puts the booking row as it was and is raised.
    bool ChangeBookDate(const TTimeStampEntry &Entry);

    // More than one custody period, or one already checked out.
    bool HasCheckOuts();
    bool HasMultipleJurisdictionRecords();
    // The steps of the change, inside the caller's transaction.
    void SetBookingTimeStamp(const QDateTime &T);
    void UpdateCheckInTime(const QDateTime &T);
    void UpdateJurisdictionStart(const QDateTime &T);

    static const QString kCheckOuts, kConfirm, kFuture, kInvalid, kMultipleJurisdictions;

private:
    QString BookNo() const;

    TInmateRecord &FRecord;
};
