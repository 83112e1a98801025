/*
 * Reads and writes connection strings and turns them into site addresses. Text is first cut into
 * raw items at the semicolons outside quoted values, then each item is split into a name and an
 * unquoted value, and SiteAddress::parse assigns those values to its fields. Both steps use the
 * same quote reader, so they agree on where a value ends. Malformed quoting, an unknown provider
 * and a bad timeout throw DbError. The address then yields the key that identifies a site and a
 * description for messages.
 */
#include "platform/db/Session.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>

namespace plat {

namespace {

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

bool isPasswordKey(const QString &name)
{
    const QString k = name.trimmed().toLower();
    return k == u"password" || k == u"pwd";
}

const QString kUnclosedQuote = QStringLiteral("A value of the connection string opens a quote and never closes it.");

// From `at` (just after an opening quote `quote`) to the closing one: the
// value with each doubled quote made one, and the position after the close.
QString readQuoted(const QString &text, qsizetype at, QChar quote, qsizetype *end)
{
    QString value;
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text.at(i) != quote) {
            value += text.at(i);
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == quote) {
            // A doubled quote is one quote of the value: after an opening ", the text a""b" gives
            // a"b. The extra step over the second quote keeps it from being taken for the closing
            // one.
            value += quote;
            ++i;
            continue;
        }
        *end = i + 1;
        return value;
    }
    throw DbError(kUnclosedQuote);
}

} // namespace

// Items come back raw, quotes included, for connectionStringPair to decode. The text A="x;y";B=1
// gives A="x;y" and B=1, since the semicolon inside the quotes does not separate. Two semicolons
// in a row give an empty item, which splitConnectionString passes over.
QStringList connectionStringItems(const QString &text)
{
    QStringList items;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype i = start;
        while (i < text.size() && text.at(i) != u';' && text.at(i) != u'=') ++i;
        if (i < text.size() && text.at(i) == u'=') {
            qsizetype v = i + 1;
            while (v < text.size() && text.at(v).isSpace()) ++v;
            if (v < text.size() && isQuote(text.at(v))) {
                qsizetype end = 0;
                // Only the end position is wanted here; the decoded value is dropped.
                readQuoted(text, v + 1, text.at(v), &end);
                i = end;
            }
            while (i < text.size() && text.at(i) != u';') ++i;
        }
        items << text.mid(start, i - start);
        start = i + 1;
    }
    return items;
}

// An item without an equals sign is a name with a null value. Quotes count only when they open the
// value, so a quote further in is an ordinary character.
QPair<QString, QString> connectionStringPair(const QString &item)
{
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0) return {item.trimmed(), QString()};
    const QString name = item.left(eq).trimmed();
    qsizetype v = eq + 1;
    while (v < item.size() && item.at(v).isSpace()) ++v;
    if (v < item.size() && isQuote(item.at(v))) {
        qsizetype end = 0;
        const QString value = readQuoted(item, v + 1, item.at(v), &end);
        // Text after the closing quote means the value was not quoted as intended, such as A="x"y;
        // refusing it beats silently dropping the y.
        if (!item.mid(end).trimmed().isEmpty())
            throw DbError(QStringLiteral("A quoted value of the connection string (%1) is followed by more text before the next \";\".")
                              .arg(name));
        return {name, value};
    }
    const QString value = item.mid(eq + 1);
    // Spaces can be part of a password, so an unquoted one is kept exactly as written; other
    // unquoted values are trimmed.
    return {name, isPasswordKey(name) ? value : value.trimmed()};
}

// The inverse of connectionStringPair. A value is quoted when it holds a semicolon, starts or ends
// with a space, or starts with a quote, as these would be cut, trimmed or misread on the way back.
// The value a;"b under the name N becomes N="a;""b". An empty value stays plain, and testing for
// it first keeps front() and back() off an empty string.
QString connectionStringItem(const QString &name, const QString &value)
{
    const bool plain = !value.contains(u';') && (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace() &&
                                                                     !isQuote(value.front())));
    if (plain) return name + u'=' + value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return name + QStringLiteral("=\"") + quoted + u'"';
}

QList<QPair<QString, QString>> splitConnectionString(const QString &text)
{
    QList<QPair<QString, QString>> out;
    for (const QString &item : connectionStringItems(text)) {
        if (item.trimmed().isEmpty()) continue;
        out.append(connectionStringPair(item));
    }
    return out;
}

// Names are matched without regard to case, and several spellings fill one field. Items are
// applied in order, so a later one overrides an earlier one for the same field, even under another
// spelling. Names not listed here are ignored.
SiteAddress SiteAddress::parse(const QString &connectionString)
{
    SiteAddress a;
    for (const auto &[name, value] : splitConnectionString(connectionString)) {
        const QString k = name.toLower();
        if (k == u"provider") {
            const QString v = value.toLower();
            if (v == u"postgresql" || v == u"postgres" || v == u"qpsql") a.engine = Engine::PostgreSQL;
            else if (v == u"sqlite" || v == u"qsqlite") a.engine = Engine::SQLite;
            else throw DbError(QStringLiteral("Unknown database provider \"%1\" in the connection string.").arg(value));
        } else if (k == u"data source" || k == u"host" || k == u"server") {
            a.dataSource = value;
        } else if (k == u"port") {
            a.port = value.toInt();
        } else if (k == u"database") {
            a.database = value;
        } else if (k == u"user id" || k == u"uid" || k == u"user") {
            a.user = value;
        } else if (k == u"password" || k == u"pwd") {
            a.password = value;
        } else if (k == u"ssl mode" || k == u"sslmode") {
            a.sslMode = value;
        } else if (k == u"initial catalog") {
            a.catalog = value;
        } else if (k == u"application name") {
            a.applicationName = value;
        } else if (k == u"connect timeout") {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            // At least one second is required here, while the two command timeouts below also
            // accept 0.
            if (!ok || seconds < 1) throw DbError(QStringLiteral("The connect timeout \"%1\" is not a number of seconds.").arg(value));
            a.connectTimeout = seconds;
        } else if (k == u"command timeout") {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 0) throw DbError(QStringLiteral("The command timeout \"%1\" is not a number of seconds.").arg(value));
            a.commandTimeout = seconds;
        } else if (k == u"long command timeout") {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 0)
                throw DbError(QStringLiteral("The long command timeout \"%1\" is not a number of seconds.").arg(value));
            a.longCommandTimeout = seconds;
        }
    }
    return a;
}

// Equal keys mean the same site. The catalog is left out, so strings that differ only in their
// program database give one key. A SQLite path is made absolute and cleaned first, so that
// data/../site and site match when both are relative to one working folder.
QString SiteAddress::siteKey() const
{
    if (engine == Engine::SQLite) {
        const QString folder = QFileInfo(dataSource).absoluteFilePath();
        return QStringLiteral("sqlite|") + QDir::cleanPath(folder);
    }
    return QStringLiteral("pg|%1|%2|%3|%4").arg(dataSource).arg(port).arg(database, user);
}

// Text for messages; the password is not part of it.
QString SiteAddress::describe() const
{
    if (engine == Engine::SQLite) return QStringLiteral("SQLite site %1").arg(dataSource);
    return QStringLiteral("PostgreSQL database %1 on %2:%3 as %4").arg(database, dataSource).arg(port).arg(user);
}

const QStringList &siteDatabases()
{
    static const QStringList names = {QStringLiteral("JAIL"),     QStringLiteral("CFG"),     QStringLiteral("MNI"),
                                      QStringLiteral("EMPMAST"),  QStringLiteral("USERACCESS"), QStringLiteral("ARREST"),
                                      QStringLiteral("OFFENSE"),  QStringLiteral("CAD"),     QStringLiteral("KVA_WEB"),
                                      QStringLiteral("QVADMIN")};
    return names;
}

// Trims and upper-cases before the lookup, so " cfg " gives CFG. A name outside siteDatabases
// gives a null string, which callers can test for.
QString canonicalDatabaseName(const QString &name)
{
    const QString up = name.trimmed().toUpper();
    return siteDatabases().contains(up) ? up : QString();
}

} // namespace plat
