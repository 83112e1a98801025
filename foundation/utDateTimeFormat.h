#pragma once

#include <QDateTime>
#include <QString>
#include <stdexcept>

// Date and time formats as the program writes them (the notation of its
// settings files and screens) and their translation to Qt's notation, used
// wherever dates are shown to people or read from them. SQL never sees a
// formatted date.
//
// The program's notation:
//   d dd ddd dddd   day, with zero, short and long day name
//   ddddd dddddd    the short and the long date format
//   m mm mmm mmmm   month, with zero, short and long month name; m and mm
//                   right after an h or hh (letters in between reset this,
//                   separators and quoted text do not) are minutes
//   yy yyyy         year with two and four digits
//   h hh            hour (12-hour when an am/pm specifier is present)
//   n nn            minutes      s ss   seconds      z zzz   milliseconds
//   t tt            the short and the long time format
//   c               the short date format and the long time format
//   am/pm ampm a/p  morning/afternoon marker ("am/pm" keeps its case)
//   / :             the date and the time separator
//   "..." '...'     text as written
// Specifiers are read without regard to case.

// The workstation's formats, in the program's notation. The jail configuration
// replaces them at start-up; the defaults are the United States forms.
struct DateTimeFormats {
    QString ShortDateFormat = QStringLiteral("m/d/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("h:nn AMPM");
    QString LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';

    static const DateTimeFormats &current();
    static void setCurrent(const DateTimeFormats &formats);
};

// A text that is not a date or time in the expected format.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The Qt format string (QDateTime::toString / fromString) of a format in the
// program's notation.
QString QtDateTimeFormat(const QString &Format, const DateTimeFormats &Formats = DateTimeFormats::current());

// The value written in a format of the program's notation.
QString FormatDateTime(const QString &Format, const QDateTime &Value);

// A date and time read from text in the workstation's formats: the short date
// with or without the long or short time, or a time alone (on 1899-12-30).
// Throws EConvertError "'<text>' is not a valid date and time".
QDateTime StrToDateTime(const QString &Text);
