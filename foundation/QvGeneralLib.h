#pragma once

#include "platform/db/Value.h"
#include "platform/seam/Prompt.h"

#include <QString>
#include <QStringList>

// Plain text, date and dialog routines shared by the whole program. None keeps
// state; the dialogs go through the program's prompt.

// --- text and dates

// Without leading and trailing blanks and control characters.
QString TrimBoth(const QString &S);
// S repeated Count times (empty for 0 or less).
QString RepeatString(const QString &S, int Count);
// The first Count characters.
QString LeftChars(const QString &S, int Count);
// Count blanks, but at least one.
QString Spaces(int Count);
QString UpperText(const QString &S);
// Whole years from the birth date to the as-of date, both texts in the
// workstation's date format; 0 when the as-of date comes first. Throws
// EConvertError for a text that is not a date.
int CalcAge(const QString &BirthDate, const QString &AsOfDate);
// "Last Suffix, First Middle". Width 0: trimmed; a width above 0: padded with
// blanks and cut to exactly that many characters.
QString FormatPersonName(const QString &First, const QString &Middle, const QString &Last, const QString &Suffix,
                         int Width = 0);

// An amount in the workstation's currency format: its symbol, sign and digit
// grouping, always two decimals. Exact for every amount (no floating point).
QString FormatCurrency(plat::Money Amount);

enum SplitCase { scNone = 0, scUpper = 1, scLower = 2 };
// Fills List with the pieces of S cut at any of the Delimiters characters (empty
// pieces between two delimiters kept, none after a final delimiter, none for an
// empty text), trimmed and case-converted when asked; answers the count.
int SplitString(const QString &S, const QString &Delimiters, QStringList &List, int CaseConversion = scNone,
                bool TrimItems = false);
// The items joined; the separator goes only after text already built, so
// leading empty items leave none.
QString JoinStrings(const QStringList &List, const QString &Separator);
// S without any of Chars, compared without regard to case.
QString RemoveChars(const QString &S, const QString &Chars);
// True, after an error message, when the name holds one of * / : < > ? \ | ".
bool FileNameHasInvalidChars(const QString &FileName);

// --- dialogs (the dialog type is not used)

// A message with the caller's buttons side by side, the first one right-most;
// answers the 1-based number of the button pressed (0 when the window was closed).
int ButtonMessageDlg(const QString &Caption, const QString &Msg, plat::MessageKind DlgType, const QStringList &Buttons);
// The same with the buttons one above the other, the first one on top.
int VerticalButtonMessageDlg(const QString &Caption, const QString &Msg, plat::MessageKind DlgType,
                             const QStringList &Buttons);
// A message shown for Seconds seconds; returns when the time is over.
void ShowTimedMessage(const QString &Caption, const QString &Msg, plat::MessageKind DlgType, int Seconds);

// --- report numbers: an agency prefix of one to four non-digits, two digits,
// three letters, then a sequence (AB13OFF001234).

// The prefix, or empty.
QString GetReportNumberPrefix(const QString &Number);
// -1 for an invalid number, 0 when it has no sequence, else the 1-based
// position where the sequence starts.
int GetReportNumberSequenceStart(const QString &Number);
bool IsValidReportNumber(const QString &Number);
// The sequence, or empty.
QString GetReportNumberSequence(const QString &Number);
// False for an invalid number, else true with the four parts.
bool ParseReportNumber(const QString &Number, QString &Prefix, QString &Digits, QString &Sequence, QString &Letters);
// The canonical upper-case form (sequence padded to six), or Number unchanged when invalid.
QString NormalizeReportNumber(const QString &Number);
// Zeros inserted after the sequence's leading letters A-Z up to Width characters.
void PadReportSequence(QString &Sequence, int Width);
