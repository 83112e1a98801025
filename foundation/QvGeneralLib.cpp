/*
 * Formats text, ages, amounts and names, shows button dialogs and takes report numbers apart,
 * keeping no state between calls. A report number is read in stages: GetReportNumberPrefix finds
 * the leading part, GetReportNumberSequenceStart checks what follows it, and the validating,
 * parsing and normalising functions build on that result. Button dialogs return the chosen
 * caption's position in the caller's list, counted from 1, or 0 for no choice.
 */
#include "foundation/QvGeneralLib.h"

#include "foundation/utDateTimeFormat.h"

#include <QLocale>
#include <algorithm>

namespace {

// ASCII only, unlike QChar::isDigit, so digits and letters of other scripts do not pass in a
// report number.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

} // namespace

// ---------------------------------------------------------------- text and dates

QString TrimBoth(const QString &S)
{
    // Strips everything up to U+0020, control characters included. A no-break space stays, which
    // QString::trimmed would remove.
    qsizetype b = 0, e = S.size();
    while (b < e && S[b].unicode() <= u' ') ++b;
    while (e > b && S[e - 1].unicode() <= u' ') --e;
    return S.mid(b, e - b);
}

QString RepeatString(const QString &S, int Count) { return Count > 0 ? S.repeated(Count) : QString(); }

QString LeftChars(const QString &S, int Count) { return Count > 0 ? S.left(Count) : QString(); }

// Gives at least one blank, even for a count of 0 or below.
QString Spaces(int Count) { return QString(std::max(Count, 1), u' '); }

QString UpperText(const QString &S) { return S.toUpper(); }

int CalcAge(const QString &BirthDate, const QString &AsOfDate)
{
    const QDateTime birth = StrToDateTime(BirthDate);
    const QDateTime asOf = StrToDateTime(AsOfDate);
    if (asOf < birth) return 0;
    int years = asOf.date().year() - birth.date().year();
    // Month and day become one comparable number. Born 15 June 2000, on 14 June 2024: 614 is below
    // 615, so 24 becomes 23. Someone born on 29 February (229) turns a year older on 1 March (301)
    // in a common year.
    const auto monthDay = [](const QDate &d) { return d.month() * 100 + d.day(); };
    if (monthDay(asOf.date()) < monthDay(birth.date())) --years;
    return years;
}

QString FormatCurrency(plat::Money Amount)
{
    const QLocale locale;
    const qint64 cents = Amount.cents();
    // Negating the smallest qint64 would overflow, so one is added before the negation and again
    // after it: -5 becomes 4, then 5.
    const quint64 whole = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    const QString number = locale.toString(qulonglong(whole / 100)) + locale.decimalPoint() +
                           QStringLiteral("%1").arg(qulonglong(whole % 100), 2, 10, QLatin1Char('0'));
    // The locale places its symbol and sign around a one; the amount takes its place.
    QString text = locale.toCurrencyString(qlonglong(cents < 0 ? -1 : 1));
    const QString one = locale.toString(1);
    const qsizetype at = text.lastIndexOf(one);
    if (at < 0) return (cents < 0 ? locale.negativeSign() : QString()) + number;
    // Where the locale writes minus one as "-$1", -123450 cents become "-$1,234.50".
    return text.replace(at, one.size(), number);
}

QString FormatPersonName(const QString &First, const QString &Middle, const QString &Last, const QString &Suffix, int Width)
{
    QString text = TrimBoth(Last);
    const QString suffix = TrimBoth(Suffix);
    if (!suffix.isEmpty()) text += u' ' + suffix;
    text += QStringLiteral(", ") + TrimBoth(First) + u' ' + TrimBoth(Middle);
    // Without a width, trimming removes the blank left by a missing middle name: "Smith Jr, John".
    // With a width, the result has exactly that many characters, padded or cut.
    if (Width <= 0) return TrimBoth(text);
    return text.leftJustified(Width, u' ', true);
}

int SplitString(const QString &S, const QString &Delimiters, QStringList &List, int CaseConversion, bool TrimItems)
{
    List.clear();
    if (S.isEmpty()) return 0;
    QString piece;
    const auto add = [&] {
        QString p = TrimItems ? TrimBoth(piece) : piece;
        if (CaseConversion == scUpper) p = p.toUpper();
        else if (CaseConversion == scLower) p = p.toLower();
        List.append(p);
        piece.clear();
    };
    // Each character of Delimiters separates by itself, and two in a row give an empty item:
    // "a,,b" makes three.
    for (qsizetype i = 0; i < S.size(); ++i) {
        if (Delimiters.contains(S[i])) add();
        else piece += S[i];
    }
    // A delimiter at the end has already closed the last item, so "a,b," gives two items and not
    // three.
    if (!Delimiters.contains(S.back())) add();
    return int(List.size());
}

QString JoinStrings(const QStringList &List, const QString &Separator)
{
    QString out;
    for (const QString &item : List) {
        // The test looks at the text so far and not at the index, so empty items at the front add
        // no separator: "", "a", "", "b" give "a,,b".
        if (!out.isEmpty()) out += Separator;
        out += item;
    }
    return out;
}

QString RemoveChars(const QString &S, const QString &Chars)
{
    QString out = S;
    for (const QChar c : Chars) out.remove(c, Qt::CaseInsensitive);
    return out;
}

bool FileNameHasInvalidChars(const QString &FileName)
{
    static const QString forbidden = QStringLiteral("*/:<>?\\|\"");
    for (const QChar c : FileName) {
        if (forbidden.contains(c)) {
            // The backslash sequences are part of the text as written.
            plat::Prompt::current().message(
                plat::MessageKind::Error,
                QStringLiteral(R"(A filename cannot contain any of the following characters: \n\r\t\\ / : * ? " < > | )"),
                {plat::Button::Ok});
            // Stops at the first hit, so the user sees one message however many such characters
            // there are.
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- dialogs

int ButtonMessageDlg(const QString &Caption, const QString &Msg, plat::MessageKind DlgType, const QStringList &Buttons)
{
    Q_UNUSED(DlgType);
    if (Buttons.isEmpty()) return 0;
    // The prompt lays buttons out left to right; the first caption stands right-most.
    QStringList shown(Buttons.crbegin(), Buttons.crend());
    const int n = int(Buttons.size());
    // The kind is Information whatever DlgType says. The n is the first caption's place in the
    // reversed row; the vertical dialog passes 1 for the same caption.
    const int pressed = plat::Prompt::current().choose(plat::MessageKind::Information, Caption, Msg, shown, n, false);
    if (pressed < 1 || pressed > n) return 0;
    // Turns the position on screen back into the caller's: of Yes, No, Cancel, shown as Cancel,
    // No, Yes, pressing Yes is 3 and returns 3 - 3 + 1 = 1.
    return n - pressed + 1;
}

int VerticalButtonMessageDlg(const QString &Caption, const QString &Msg, plat::MessageKind DlgType, const QStringList &Buttons)
{
    Q_UNUSED(DlgType);
    if (Buttons.isEmpty()) return 0;
    const int pressed = plat::Prompt::current().choose(plat::MessageKind::Information, Caption, Msg, Buttons, 1, true);
    if (pressed < 1 || pressed > Buttons.size()) return 0;
    return pressed;
}

void ShowTimedMessage(const QString &Caption, const QString &Msg, plat::MessageKind DlgType, int Seconds)
{
    Q_UNUSED(DlgType);
    plat::Prompt::current().timedMessage(plat::MessageKind::Information, Caption, Msg, Seconds);
}

// ---------------------------------------------------------------- report numbers

QString GetReportNumberPrefix(const QString &Number)
{
    qsizetype firstDigit = -1;
    for (qsizetype i = 0; i < Number.size() && i < 5; ++i) {
        if (isDigit(Number[i])) {
            firstDigit = i;
            break;
        }
    }
    // The prefix is the one to four characters before the first digit: "AB" in "AB24XYZ000123". A
    // leading digit, or none among the first five characters, gives an empty prefix.
    return firstDigit >= 1 && firstDigit <= 4 ? Number.left(firstDigit) : QString();
}

// After the prefix come two digits and three letters. Returns -1 when the form is wrong, 0 when it
// is right but no sequence follows ("AB24XYZ"), else the position of the sequence counted from 1:
// 8 for "AB24XYZ000123".
int GetReportNumberSequenceStart(const QString &Number)
{
    const QString prefix = GetReportNumberPrefix(Number);
    if (prefix.isEmpty()) return -1;
    const QString rest = Number.mid(prefix.size());
    if (rest.size() < 5) return -1;
    if (!isDigit(rest[0]) || !isDigit(rest[1])) return -1;
    if (!isLetter(rest[2]) || !isLetter(rest[3]) || !isLetter(rest[4])) return -1;
    if (Number.size() <= prefix.size() + 5) return 0;
    return int(prefix.size()) + 6;
}

bool IsValidReportNumber(const QString &Number) { return GetReportNumberSequenceStart(Number) >= 0; }

QString GetReportNumberSequence(const QString &Number)
{
    const int start = GetReportNumberSequenceStart(Number);
    // Converts the position to a zero-based index; both 0 and -1 give an empty sequence.
    return start > 0 ? Number.mid(start - 1) : QString();
}

bool ParseReportNumber(const QString &Number, QString &Prefix, QString &Digits, QString &Sequence, QString &Letters)
{
    // On false the output strings keep their old content. Their order is prefix, digits, sequence,
    // letters, not the order in the number, and the compiler will not notice a swap.
    if (!IsValidReportNumber(Number)) return false;
    Prefix = GetReportNumberPrefix(Number);
    Digits = Number.mid(Prefix.size(), 2);
    Letters = Number.mid(Prefix.size() + 2, 3);
    Sequence = GetReportNumberSequence(Number);
    return true;
}

QString NormalizeReportNumber(const QString &Number)
{
    QString prefix, digits, sequence, letters;
    // A number of another form comes back unchanged, not even in upper case.
    if (!ParseReportNumber(Number, prefix, digits, sequence, letters)) return Number;
    // Must come before the padding, which recognises only capital letters: "a12" becomes "A00012",
    // where the lower-case form would give "000a12".
    sequence = sequence.toUpper();
    PadReportSequence(sequence, 6);
    return (prefix + digits + letters + sequence).toUpper();
}

void PadReportSequence(QString &Sequence, int Width)
{
    if (Sequence.size() >= Width) return;
    qsizetype letters = 0;
    while (letters < Sequence.size() && Sequence[letters] >= u'A' && Sequence[letters] <= u'Z') ++letters;
    // The zeros go between the leading letters and the rest. An empty sequence becomes all zeros,
    // and one already at the width or longer is left as it is.
    Sequence.insert(letters, QString(Width - Sequence.size(), u'0'));
}
