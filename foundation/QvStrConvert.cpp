/*
 * Reads integers character by character and builds the other two conversions on that one parser.
 * StrToBool tries the number first and the words "True" and "False" only after it.
 */
#include "foundation/QvStrConvert.h"

#include "foundation/utDateTimeFormat.h"

bool TryStrToInt(const QString &S, int &Value)
{
    qsizetype i = 0;
    while (i < S.size() && S[i] == u' ') ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == u'+' || S[i] == u'-')) {
        negative = S[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < S.size() && S[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, blanks alone, or a sign or prefix without digits ("-", "$") end here.
    if (i >= S.size()) return false;
    qint64 v = 0;
    for (; i < S.size(); ++i) {
        const char16_t c = S[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else return false;
        v = v * base + d;
        // Stops long before qint64 could overflow. 2147483648 itself may pass, because
        // "-2147483648" needs it; the range check after the sign rejects the positive one.
        // "$FFFFFFFF" fails rather than becoming -1.
        if (v > qint64(0x80000000LL)) return false;
    }
    if (negative) v = -v;
    if (v > 0x7fffffffLL || v < -qint64(0x80000000LL)) return false;
    // Written only on success; a failed call leaves the caller's value alone.
    Value = int(v);
    return true;
}

int StrToIntDef(const QString &S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

bool StrToBool(const QString &S)
{
    int v;
    if (TryStrToInt(S, v)) return v != 0;
    if (S.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (S.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(S));
}
