/*
 * Reads and writes the rows of the table SharedINI over one connection, dbCFG, with a fixed query
 * for each kind of statement. The typed readers turn the text of GetStringValue into a flag or a
 * number, and the writers all end in WriteVariableValue, which updates or inserts. Inside a
 * read-together scope GetStringValue answers from rows loaded at once, so a write first drops
 * those rows. The methods that read or write catch what the database throws and hand it to
 * showError, which shows it or throws it on.
 */
#include "foundation/dmSharedINI.h"

#include "foundation/QvQueryExec.h"
#include "foundation/QvReadTogether.h"
#include "foundation/QvStrConvert.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/seam/Prompt.h"

TdtmSharedINI *dtmSharedINI = nullptr;

namespace {

QString sharedIniMessage(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromLocal8Bit(e.what());
}

// A setting that cannot be read or written is told and the work goes on
// without it; a server out of reach stops the command instead, whose one
// failure path tells it (once, however many settings it reads).
void showError(const std::exception &e, const char *procedure)
{
    // A bare throw passes on the exception being handled with its full type, so showError may only
    // be called from inside a catch block; elsewhere there would be nothing to rethrow and the
    // program would end.
    if (dynamic_cast<const plat::ServerUnreachable *>(&e)) throw;
    plat::Prompt::current().error(sharedIniMessage(e) + QStringLiteral(" / Procedure : ") + QLatin1String(procedure));
}

// Where two workstations insert the same new setting at once, one of them
// meets the unique index; it then finds the other's row and updates it.
constexpr int kUpsertAttempts = 3;

} // namespace

TdtmSharedINI::TdtmSharedINI(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbCFG = new TQvSQLDatabase(this, QStringLiteral("dbCFG"), QvConfigInfo, QStringLiteral("CFG"));

    auto query = [this](const char *name, const QString &sql) { return newQuery(this, name, dbCFG, sql); };
    qryGetVariableValue = query("qryGetVariableValue",
                                QStringLiteral("SELECT VariableGroup, VariableId, VariableValue, UNIQUEKEY FROM SharedINI "
                                               "WHERE VariableGroup = :VariableGroup AND VariableId = :VariableId"));
    qryCountVariableId = query("qryCountVariableId",
                               QStringLiteral("SELECT COUNT(VariableId) AS VariableCount FROM SharedINI "
                                              "WHERE VariableGroup = :VariableGroup AND VariableId = :VariableId"));
    qryUpdateVariableValue =
        query("qryUpdateVariableValue",
              QStringLiteral("UPDATE SharedINI SET VariableGroup = :VariableGroup, VariableId = :VariableId, "
                             "VariableValue = :VariableValue WHERE VariableGroup = :VariableGroup AND VariableId = :VariableId"));
    qryInsertVariableValue =
        query("qryInsertVariableValue",
              QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                             "VALUES (:VariableGroup, :VariableId, :VariableValue, fnqv_GetUniqueID())"));
}

// The object's address is part of the name, so two modules alive at once, perhaps on different
// configurations, never answer from each other's rows.
QString TdtmSharedINI::ReadTogetherSource() const { return QStringLiteral("SharedINI %1").arg(quintptr(this)); }

TdtmSharedINI::~TdtmSharedINI()
{
    if (dtmSharedINI == this) dtmSharedINI = nullptr;
}

QString TdtmSharedINI::GetStringValue(const QString &VariableGroup, const QString &VariableId, const QString &DefaultValue)
{
    try {
        // Read together: every setting in one statement, once in the scope.
        const std::optional<TQvReadTogether::Rows> together = TQvReadTogether::rows(ReadTogetherSource(), [this] {
            TQvReadTogether::Rows rows;
            QSqlQuery all = dbCFG->exec(QStringLiteral("SELECT VariableGroup, VariableId, VariableValue FROM SharedINI"));
            while (all.next()) {
                const QString key = TQvReadTogether::key(all.value(0).toString(), all.value(1).toString());
                // The first row of a group and id, as a read of it alone finds.
                // Without trailing blanks, as the module's queries read a text.
                if (!rows.contains(key))
                    rows.insert(key, plat::Values::fromDbForField(all.value(2), plat::DataType::String, true).toString());
            }
            return rows;
        });
        if (together) {
            const auto it = together->constFind(TQvReadTogether::key(VariableGroup, VariableId));
            // The rows loaded are the whole table, so a key not among them has no row and the
            // server isn't asked again.
            if (it == together->constEnd()) return DefaultValue;
            // A row whose value is NULL answers the empty text; the default is for a missing row
            // only.
            return it.value().isNull() ? QStringLiteral("") : it.value();
        }
        qryGetVariableValue->close();
        qryGetVariableValue->params().set(QStringLiteral("VariableGroup"), VariableGroup);
        qryGetVariableValue->params().set(QStringLiteral("VariableId"), VariableId);
        qryGetVariableValue->open();
        const QString value =
            qryGetVariableValue->isEmpty() ? DefaultValue : qryGetVariableValue->fieldByName(QStringLiteral("VariableValue")).asString();
        qryGetVariableValue->close();
        return value;
    } catch (const std::exception &e) {
        // Closed before showError, which may throw again and would otherwise leave the query open.
        qryGetVariableValue->close();
        showError(e, "TdtmSharedINI.GetStringValue");
        // The null text makes GetBooleanValue and GetIntegerValue fall back to their own default,
        // but a direct caller does not get DefaultValue after an error.
        return QString();
    }
}

bool TdtmSharedINI::GetBooleanValue(const QString &VariableGroup, const QString &VariableId, bool DefaultValue)
{
    // The null default makes a missing row look like an unknown text, so both reach the last line.
    // The match is exact apart from case: "true" gives true, while "2" or "yes" gives
    // DefaultValue.
    const QString text = GetStringValue(VariableGroup, VariableId, QString());
    if (text == u"0") return false;
    if (text.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0) return false;
    if (text == u"1") return true;
    if (text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0) return true;
    return DefaultValue;
}

int TdtmSharedINI::GetIntegerValue(const QString &VariableGroup, const QString &VariableId, int DefaultValue)
{
    const QString text = GetStringValue(VariableGroup, VariableId, QString());
    if (text.isEmpty()) return DefaultValue;
    return StrToIntDef(text, DefaultValue);
}

void TdtmSharedINI::WriteStringValue(const QString &VariableGroup, const QString &VariableId, const QString &VariableValue)
{
    WriteVariableValue(VariableGroup, VariableId, VariableValue);
}

void TdtmSharedINI::WriteIntegerValue(const QString &VariableGroup, const QString &VariableId, int VariableValue)
{
    WriteVariableValue(VariableGroup, VariableId, QString::number(VariableValue));
}

void TdtmSharedINI::WriteBooleanValue(const QString &VariableGroup, const QString &VariableId, bool VariableValue)
{
    WriteStringValue(VariableGroup, VariableId, VariableValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void TdtmSharedINI::WriteBooleanValue(const QString &VariableGroup, const QString &VariableId, int VariableValue)
{
    // The type of the argument picks the overload: true is stored as "TRUE", 1 as "1".
    // GetBooleanValue reads both as true, but GetIntegerValue gets a number only from the second.
    WriteVariableValue(VariableGroup, VariableId, QString::number(VariableValue));
}

void TdtmSharedINI::WriteVariableValue(const QString &VariableGroup, const QString &VariableId, const QString &VariableValue)
{
    // Done before the write and whether or not it succeeds, so that the next read in the scope
    // loads the table afresh.
    TQvReadTogether::forget(ReadTogetherSource());
    try {
        for (TQvMSQuery *q : {qryUpdateVariableValue, qryInsertVariableValue}) {
            q->params().set(QStringLiteral("VariableGroup"), VariableGroup);
            q->params().set(QStringLiteral("VariableId"), VariableId);
            // An empty text is stored as such, never as NULL.
            q->params().set(QStringLiteral("VariableValue"), VariableValue.isNull() ? QStringLiteral("") : VariableValue);
        }
        // The check and the write are one: an UPDATE that finds no row is
        // followed by the INSERT in the same transaction, so a failure cannot
        // leave the setting unwritten without an error.
        plat::Transaction tx(*dbCFG);
        // When another workstation inserts between the two statements, the UPDATE changes 0 rows,
        // the INSERT fails on the unique index, and the second round's UPDATE finds the new row
        // and ends the loop.
        for (int attempt = 1;; ++attempt) {
            if (ExecQuerySQL(*qryUpdateVariableValue) > 0) break;
            try {
                // The INSERT has its own transaction inside tx, so that a failed one can be undone
                // alone and the next round still runs within tx.
                plat::Transaction insert(*dbCFG);
                ExecQuerySQL(*qryInsertVariableValue);
                insert.commit();
                break;
            } catch (const plat::DbError &) {
                // Failures in rounds 1 and 2 go back to the UPDATE; the third is thrown on to the
                // outer catch, past tx.commit.
                if (attempt >= kUpsertAttempts) throw;
            }
        }
        tx.commit();
    } catch (const std::exception &e) {
        showError(e, "TdtmSharedINI.WriteVariableValue");
    }
}

bool TdtmSharedINI::CheckIfExist(const QString &VariableGroup, const QString &VariableId)
{
    try {
        qryCountVariableId->close();
        qryCountVariableId->params().set(QStringLiteral("VariableGroup"), VariableGroup);
        qryCountVariableId->params().set(QStringLiteral("VariableId"), VariableId);
        qryCountVariableId->open();
        // A COUNT without grouping gives exactly one row, so the field can be read without an
        // isEmpty test.
        const bool exists = qryCountVariableId->field(0).asInteger() > 0;
        qryCountVariableId->close();
        return exists;
    } catch (const std::exception &e) {
        qryCountVariableId->close();
        showError(e, "TdtmSharedINI.CheckIfExist");
        return true;
    }
}
