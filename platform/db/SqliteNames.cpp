#include "platform/db/SessionInternal.h"

#include <algorithm>

namespace plat {

namespace {

// LIKE with the same folding: '%' any run, '_' one character, an optional escape.
bool likeNames(const QString &pattern, const QString &text, QChar escape)
{
    const QString p = pattern.toCaseFolded(), t = text.toCaseFolded();
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == u'%' && p[pi] != escape) {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi < p.size()) {
            const bool escaped = !escape.isNull() && p[pi] == escape && pi + 1 < p.size();
            const QChar want = escaped ? p[pi + 1] : p[pi];
            if ((!escaped && want == u'_') || want == t[ti]) {
                pi += escaped ? 2 : 1;
                ++ti;
                continue;
            }
        }
        if (starP < 0) return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == u'%') ++pi;
    return pi == p.size();
}

// SOUNDEX as PostgreSQL's fuzzystrmatch computes it, so that both engines give
// the same codes: leading non-letters skipped, the first letter kept, then the
// digits of letters whose code differs from the character before (any
// character, letter or not), codes 0 dropped, padded with zeros to four. Only
// ASCII letters count; a text without one gives an empty code, null gives null.
char soundexCode(unsigned char c)
{
    static const char table[] = "01230120022455012623010202";
    const unsigned char u = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    return (u >= 'A' && u <= 'Z') ? table[u - 'A'] : char(u);
}

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

namespace detail {

// Names compare without regard to case in every script, as citext does on
// PostgreSQL (SQLite's NOCASE folds ASCII only). ASCII runs fold here; from the
// first other character on, Qt's case folding decides.
int compareNames(void *, int n1, const void *a, int n2, const void *b)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    const int n = std::min(n1, n2);
    int i = 0;
    for (; i < n; ++i) {
        unsigned char cx = x[i], cy = y[i];
        if ((cx | cy) & 0x80) break;
        if (cx >= 'A' && cx <= 'Z') cx += 'a' - 'A';
        if (cy >= 'A' && cy <= 'Z') cy += 'a' - 'A';
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    if (i == n) return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    const QString rx = QString::fromUtf8(reinterpret_cast<const char *>(x + i), n1 - i);
    const QString ry = QString::fromUtf8(reinterpret_cast<const char *>(y + i), n2 - i);
    const int c = rx.compare(ry, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void callLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QChar escape;
    if (argc == 3) {
        const QString e = fromSqliteValue(argv[2]).toString();
        if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeNames(fromSqliteValue(argv[0]).toString(), fromSqliteValue(argv[1]).toString(), escape));
}

void callSoundex(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto *in = sqlite3_value_text(argv[0]);
    if (!in) return sqlite3_result_null(ctx);
    while (*in && !isAsciiLetter(*in)) ++in;
    if (!*in) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    char out[5] = {0, 0, 0, 0, 0};
    out[0] = char(*in >= 'a' ? *in - 'a' + 'A' : *in);
    int count = 1;
    for (++in; *in && count < 4; ++in) {
        if (!isAsciiLetter(*in) || soundexCode(*in) == soundexCode(in[-1])) continue;
        const char code = soundexCode(*in);
        if (code != '0') out[count++] = code;
    }
    while (count < 4) out[count++] = '0';
    sqlite3_result_text(ctx, out, 4, SQLITE_TRANSIENT);
}

} // namespace detail

} // namespace plat
