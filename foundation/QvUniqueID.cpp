/*
 * Turns hexadecimal digits into key text, three digits (12 bits) to two symbols of 6 bits each. A
 * GUID's 32 digits make one group of two and ten of three, so 11 groups and 22 symbols.
 */
#include "foundation/QvUniqueID.h"

#include <stdexcept>

QString HexDigitsOnly(const QString &S)
{
    QString out;
    out.reserve(S.size());
    for (const QChar c : S) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F')) out += c;
        else if (u >= u'a' && u <= u'f') out += QChar(u - u'a' + u'A');
    }
    return out;
}

QString IntToKeySymbols(int Digits, qint64 Value)
{
    if (Digits < 0 || Value < 0) throw std::out_of_range("IntToKeySymbols: negative argument");
    QString out(Digits, u'0');
    for (int i = Digits - 1; i >= 0; --i) {
        // Filled from the right, lowest symbol first: 4095 ("FFF") is 63 * 64 + 63 and gives "||".
        out[i] = QLatin1Char(kUniqueKeyAlphabet[Value % 64]);
        Value /= 64;
    }
    if (Value != 0) throw std::out_of_range("IntToKeySymbols: value does not fit the number of symbols");
    return out;
}

QString HexToKeySymbols(const QString &Hex)
{
    const QString digits = HexDigitsOnly(Hex);
    QString out;
    // "1A2B" has a lead of 1: "1" gives "01", then "A2B" (2603 = 40 * 64 + 43) gives "eh",
    // together "01eh".
    const qsizetype lead = digits.size() % 3;
    qsizetype pos = 0;
    if (lead > 0) {
        out += IntToKeySymbols(2, digits.left(lead).toLongLong(nullptr, 16));
        pos = lead;
    }
    for (; pos < digits.size(); pos += 3) out += IntToKeySymbols(2, digits.mid(pos, 3).toLongLong(nullptr, 16));
    return out;
}

QString UniqueIDFromGuid(const QUuid &guid)
{
    // The text form with braces and dashes; only its 32 digits count.
    return HexToKeySymbols(guid.toString(QUuid::WithBraces));
}

QString GetUniqueID() { return UniqueIDFromGuid(QUuid::createUuid()); }
