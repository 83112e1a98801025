#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class TdtmHoldmark;

// An officer-log entry (HMLOG) about a booking, as the record window's
// commands write it: a watch suspended or resumed, a consulate notified.
struct TOfficerLogEntry {
    QString LogEntry; // empty: no text
    QVariant LogCode, CodeDesc;
    QString Officer, PerNo, UserName;
    // The moment the entry is about: its Date, Time and OccurrenceDateTime.
    QDateTime Occurred;
    // The dorm of the inmate's cell; nulls without one.
    QVariant DormCode, DormDesc;
    QString WatchLogFKey; // empty: not about a watch
    QString CellNo;       // empty: none
};

// The dorm (code, description) of the cell of a current booking; two nulls
// when the booking has no cell key or its cell or dorm is not configured.
void FillBookingDorm(TdtmHoldmark &Holdmark, const QString &BookNo, const QVariant &CellKey, TOfficerLogEntry &Entry);

// Writes the entry under a new "JLG" log number on the jail connection, in
// the caller's transaction, with the facility the booking module works in,
// and answers the number. When no number can be drawn the failure has been
// shown and the caller is stopped (plat::AbortError): nothing is written.
QString AppendOfficerLogEntry(TdtmHoldmark &Holdmark, const TOfficerLogEntry &Entry);
