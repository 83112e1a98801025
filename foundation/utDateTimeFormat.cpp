#include "foundation/utDateTimeFormat.h"

#include "platform/db/Value.h"

#include <QHash>
#include <atomic>

namespace {

DateTimeFormats &processFormats()
{
    static DateTimeFormats f;
    return f;
}

// Counts the changes of the workstation's formats: a translation made under
// other formats is stale.
std::atomic<quint64> formatsGeneration{0};

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

QChar upper(QChar c) { return isAsciiLetter(c) ? c.toUpper() : c; }

// Builds a Qt format: Qt specifiers as they are, everything else as quoted text.
class QtFormatWriter {
public:
    void spec(const QString &s)
    {
        flushLiteral();
        m_out += s;
    }
    void literal(const QString &s) { m_literal += s; }
    QString result()
    {
        flushLiteral();
        return m_out;
    }

private:
    void flushLiteral()
    {
        if (m_literal.isEmpty()) return;
        bool quote = false;
        for (const QChar c : m_literal)
            if (c.isLetter() || c == u'\'') quote = true;
        if (quote) {
            QString q = m_literal;
            q.replace(u'\'', QStringLiteral("''"));
            // A lone quote inside quotes is written as two.
            m_out += u'\'' + q + u'\'';
        } else {
            m_out += m_literal;
        }
        m_literal.clear();
    }
    QString m_out;
    QString m_literal;
};

void translate(const QString &f, const DateTimeFormats &formats, QtFormatWriter &w, int level);

// The run of the same letter (either case) starting at i.
qsizetype runLength(const QString &f, qsizetype i)
{
    const QChar c = upper(f[i]);
    qsizetype n = 1;
    while (i + n < f.size() && upper(f[i + n]) == c) ++n;
    return n;
}

void translate(const QString &f, const DateTimeFormats &formats, QtFormatWriter &w, int level)
{
    // Formats that name other formats are expanded one level deep, as the
    // named formats themselves may not name others.
    const auto nested = [&](const QString &inner) {
        if (level < 1) translate(inner, formats, w, level + 1);
    };
    QChar lastToken = u' ';
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        QChar token = upper(c);
        if (isAsciiLetter(c)) {
            if (token == u'M' && lastToken == u'H') token = u'N';
            lastToken = token;
        }
        const qsizetype n = isAsciiLetter(c) ? runLength(f, i) : 1;
        switch (token.unicode()) {
        case u'Y':
            w.spec(n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
            i += n;
            break;
        case u'M':
            w.spec(n == 1 ? QStringLiteral("M") : n == 2 ? QStringLiteral("MM") : n == 3 ? QStringLiteral("MMM") : QStringLiteral("MMMM"));
            i += n;
            break;
        case u'D':
            if (n <= 4) w.spec(QString(n, u'd'));
            else if (n == 5) nested(formats.ShortDateFormat);
            else nested(formats.LongDateFormat);
            i += n;
            break;
        case u'H':
            w.spec(n == 1 ? QStringLiteral("h") : QStringLiteral("hh"));
            i += n;
            break;
        case u'N':
            w.spec(n == 1 ? QStringLiteral("m") : QStringLiteral("mm"));
            i += n;
            break;
        case u'S':
            w.spec(n == 1 ? QStringLiteral("s") : QStringLiteral("ss"));
            i += n;
            break;
        case u'Z':
            // Qt has no milliseconds without leading zeros.
            w.spec(QStringLiteral("zzz"));
            i += n;
            break;
        case u'T':
            nested(n == 1 ? formats.ShortTimeFormat : formats.LongTimeFormat);
            i += n;
            break;
        case u'C':
            nested(formats.ShortDateFormat);
            w.literal(QStringLiteral(" "));
            nested(formats.LongTimeFormat);
            i += n;
            break;
        case u'A': {
            const QString rest = f.mid(i);
            if (rest.startsWith(QStringLiteral("am/pm"), Qt::CaseInsensitive)) {
                // The marker keeps the case written: am/pm gives "pm", AM/PM gives "PM".
                w.spec(c == u'a' ? QStringLiteral("ap") : QStringLiteral("AP"));
                i += 5;
            } else if (rest.startsWith(QStringLiteral("a/p"), Qt::CaseInsensitive)) {
                // Qt has no one-letter marker: the two-letter one in the same case.
                w.spec(c == u'a' ? QStringLiteral("ap") : QStringLiteral("AP"));
                i += 3;
            } else if (rest.startsWith(QStringLiteral("ampm"), Qt::CaseInsensitive)) {
                w.spec(QStringLiteral("AP"));
                i += 4;
            } else {
                w.literal(QString(c));
                i += 1;
            }
            lastToken = u'A';
            break;
        }
        case u'"':
        case u'\'': {
            const qsizetype close = f.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? f.size() : close;
            w.literal(f.mid(i + 1, end - i - 1));
            i = close < 0 ? f.size() : close + 1;
            break;
        }
        case u'/':
            w.literal(QString(formats.DateSeparator));
            i += 1;
            break;
        case u':':
            w.literal(QString(formats.TimeSeparator));
            i += 1;
            break;
        default:
            // Any other letter or sign is written as it is.
            w.literal(f.mid(i, n));
            i += n;
            break;
        }
    }
}

} // namespace

const DateTimeFormats &DateTimeFormats::current() { return processFormats(); }

void DateTimeFormats::setCurrent(const DateTimeFormats &formats)
{
    processFormats() = formats;
    ++formatsGeneration;
    // Grids, prints and fields without a format of their own show the same forms.
    plat::Values::setShownFormats(QtDateTimeFormat(formats.ShortDateFormat, formats), QtDateTimeFormat(formats.ShortTimeFormat, formats));
}

namespace {
QString translatedFormat(const QString &Format, const DateTimeFormats &Formats)
{
    QtFormatWriter w;
    translate(Format, Formats, w, 0);
    return w.result();
}
} // namespace

QString QtDateTimeFormat(const QString &Format, const DateTimeFormats &Formats)
{
    if (&Formats != &processFormats()) return translatedFormat(Format, Formats);
    // Lists and prints show value after value in the same few formats: each is
    // translated once per change of the workstation's formats.
    struct Translations {
        quint64 generation = 0;
        QHash<QString, QString> qtOf;
    };
    thread_local Translations made;
    const quint64 generation = formatsGeneration.load();
    // Formats come from the code and the site's settings, a few dozen at most;
    // the bound keeps a caller of formats of its own from growing it.
    if (made.generation != generation || made.qtOf.size() >= 256) {
        made.qtOf.clear();
        made.generation = generation;
    }
    auto found = made.qtOf.constFind(Format);
    if (found == made.qtOf.constEnd()) found = made.qtOf.insert(Format, translatedFormat(Format, Formats));
    return *found;
}

QString FormatDateTime(const QString &Format, const QDateTime &Value)
{
    return Value.toString(QtDateTimeFormat(Format));
}

QDateTime StrToDateTime(const QString &Text)
{
    const DateTimeFormats &f = DateTimeFormats::current();
    const QString t = Text.trimmed();
    const QString date = QtDateTimeFormat(f.ShortDateFormat, f);
    const QString longTime = QtDateTimeFormat(f.LongTimeFormat, f);
    const QString shortTime = QtDateTimeFormat(f.ShortTimeFormat, f);
    if (!t.isEmpty()) {
        for (const QString &qt : {date + u' ' + longTime, date + u' ' + shortTime}) {
            const QDateTime dt = QDateTime::fromString(t, qt);
            if (dt.isValid()) return dt;
        }
        const QDate d = QDate::fromString(t, date);
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
        for (const QString &qt : {longTime, shortTime}) {
            const QTime tm = QTime::fromString(t, qt);
            if (tm.isValid()) return QDateTime(plat::Values::timeOnlyDay(), tm);
        }
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(Text));
}
