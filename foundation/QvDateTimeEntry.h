#pragma once

#include "platform/seam/Prompt.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The small modal questions for a date, a time, a moment or a date range.
// Each shows its dialog over the active window and frees it again. An empty
// (invalid) value stands for "no value".

// Asks for a date and time. The editor starts at Default when that is valid,
// else empty; DateTime receives the editor's value however the dialog closed
// (invalid when left empty). A moment after now is refused unless
// AllowFutureTimes. Answers Ok or Cancel.
plat::Button GetTimeStampEntry(const QString &Caption, const QString &Instructions, QDateTime &DateTime,
                               bool AllowFutureTimes, const QDateTime &Default);
// As above with future times allowed.
plat::Button GetTimeStampEntry(const QString &Caption, const QString &Instructions, QDateTime &DateTime,
                               const QDateTime &Default);
// As above with future times allowed and an empty editor.
plat::Button GetTimeStampEntry(const QString &Caption, const QString &Instructions, QDateTime &DateTime);

// Asks for a time of day on Default's date, never later than now. The dialog
// shows no Cancel button, but Escape and the close box cancel it: the answer is
// then invalid, and the caller writes nothing.
QDateTime GetTimeEntry(const QString &Caption, const QString &Instructions, const QDateTime &Default);

// Asks for a date, starting at Default (today when Default is invalid).
// Answers the date, or an invalid date when cancelled.
QDate GetDateEntry(const QString &Caption, const QString &Instructions, const QDate &Default);

// Asks for a range of dates starting at StartDate and EndDate (today where one
// is invalid). Both receive the dates shown however the dialog closed.
// Answers Ok or Cancel.
plat::Button GetDateRangeEntry(const QString &Caption, const QString &Instructions, QDate &StartDate,
                               QDate &EndDate);
