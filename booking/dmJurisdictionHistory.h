#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class TQvCustomConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;
namespace plat {
class Connection;
class DataSource;
} // namespace plat

// The billing periods of a booking held for another agency
// (JURISDICTIONHISTORY): one row per period, the open one without an end
// date. Made by its first user: the jurisdiction window owns one while it is
// shown; CloseBillingRecord makes a short-lived one of its own when none is.
class TdtmJurisdictionHistory : public QObject {
    Q_OBJECT
public:
    // With no configuration object the module makes its own from the
    // workstation's settings file.
    explicit TdtmJurisdictionHistory(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);
    ~TdtmJurisdictionHistory() override;

    TQvCustomConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJAIL = nullptr;
    // The periods of a booking (BookNo) by start.
    TQvMSQuery *qryJurisdictionHistory_Select = nullptr;
    plat::DataSource *dsJurisdictionHistory = nullptr;
    // Ends every open period of a booking (EndDate, EndTime, BookingNumber).
    TQvMSQuery *qryJurisdictionHistory_Update = nullptr;
    // A new open period (BookingNumber, MNINumber, StartDate, StartTime,
    // JurisdictionCode, Jurisdiction, Comments, UniqueKey).
    TQvMSQuery *qryJurisdictionHistory_Insert = nullptr;

    // qryJurisdictionHistory_Select open on the booking's periods.
    void OpenPeriods(const QString &BookNo);
    // Ends the booking's open periods at the moment given; on Connection when
    // given (inside the caller's transaction). Errors reach the caller.
    void ClosePeriods(const QString &BookingNumber, const QDateTime &EndAt, plat::Connection *Connection = nullptr);
    // Stores a new open period starting at StartAt; errors reach the caller.
    void InsertPeriod(const QString &BookingNumber, const QString &MNINumber, const QDateTime &StartAt,
                      const QString &JurisdictionCode, const QString &Jurisdiction, const QString &Comments,
                      plat::Connection *Connection = nullptr);
    // When the booking's billing ends: its release date and time once it has
    // moved to the released bookings (HMHISTO), else the clock's now. Read on
    // Connection when given, so that a release in progress is seen.
    QDateTime BillingEndOf(const QString &BookingNumber, plat::Connection *Connection = nullptr);

    // A period's date and time columns: the day (at midnight) and the time of
    // day (on 1899-12-30), and back.
    static QDateTime DayOf(const QDateTime &at);
    static QDateTime TimeOf(const QDateTime &at);
    static QDateTime Combined(const QVariant &date, const QVariant &time);
};

// The window's module while it is shown; none otherwise.
extern TdtmJurisdictionHistory *dtmJurisdictionHistory;

// Ends the booking's open billing period: at the release date and time of a
// released booking (found by BookingNumber in HMHISTO, so a release that has
// already moved the row counts), else now.
//
// With Connection (the release's JAIL connection) the update joins the
// caller's open transaction and an error is logged and reaches the caller,
// which rolls its work back. Alone, an error is logged and shown as a warning
// and the answer is False. It never frees a module it did not make.
bool CloseBillingRecord(const QString &BookingNumber, plat::Connection *Connection = nullptr);
