#include "foundation/utTransLog.h"

#include "foundation/QvErrorLog.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

#include <memory>

namespace {

// Thrown when the dataset is not one a private copy can be made of.
class UnexpectedDataSet : public std::runtime_error {
public:
    UnexpectedDataSet() : std::runtime_error("WriteTransLog() called with an unexpected data set type.") {}
};

// Appends and posts the row; a row that cannot be posted is taken back out so
// the dataset is left as it was found.
void appendRow(plat::Dataset &ds, const TqvTransEvent &e)
{
    const QDateTime now = plat::Clock::current().now();
    ds.append();
    try {
        ds.fieldByName(QStringLiteral("KEY1")).setValue(e.sKEY1);
        ds.fieldByName(QStringLiteral("KEY2")).setValue(e.sKEY2);
        ds.fieldByName(QStringLiteral("KEY3")).setValue(e.sKEY3);
        ds.fieldByName(QStringLiteral("EVENT_DATE")).setValue(now);
        ds.fieldByName(QStringLiteral("EVENT_TIME")).setValue(now);
        ds.fieldByName(QStringLiteral("EVENT_STAMP")).setValue(now);
        ds.fieldByName(QStringLiteral("EVENT")).setValue(int(e.qvEVENT));
        ds.fieldByName(QStringLiteral("EVENT_TABLE")).setValue(e.sEVENT_TABLE);
        ds.fieldByName(QStringLiteral("USER_ID")).setValue(e.sUSER_ID);
        ds.fieldByName(QStringLiteral("USER_KEY")).setValue(e.sUSER_KEY);
        ds.fieldByName(QStringLiteral("NOTE1")).setValue(e.sNOTE1);
        ds.fieldByName(QStringLiteral("NOTE2")).setValue(e.sNOTE2);
        ds.fieldByName(QStringLiteral("NOTE3")).setValue(e.sNOTE3);
        ds.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(GetUniqueID());
        ds.post();
    } catch (...) {
        try {
            ds.cancel();
        } catch (...) {
        }
        throw;
    }
}

// A dataset of the same connection and table that fetches no rows. Opening
// it is a read (of the table's columns), so it is made once and kept as the
// source's child for the next rows, while the source keeps its connection
// and table; the rows it wrote stay in it unseen (also one whose transaction
// was rolled back), and past kKeptRows it is made anew.
plat::Dataset &privateCopy(const plat::Dataset &source)
{
    constexpr int kKeptRows = 1000;
    const QString table = source.updateTable();
    if (!source.connection() || !plat::SqlText::isIdentifier(table, true)) throw UnexpectedDataSet();
    const QString name = QStringLiteral("transLogCopy");
    auto *kept = source.findChild<plat::Dataset *>(name, Qt::FindDirectChildrenOnly);
    if (kept && kept->state() == plat::Dataset::State::Browse && kept->connection() == source.connection() && kept->updateTable() == table &&
        kept->keyFields() == source.keyFields() && kept->recordCount() < kKeptRows)
        return *kept;
    delete kept;
    auto copy = std::make_unique<plat::Dataset>();
    copy->setObjectName(name);
    copy->setConnection(source.connection());
    copy->setSql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 2").arg(table));
    copy->setUpdateTable(table);
    copy->setKeyFields(source.keyFields());
    copy->open();
    // The source is not changed: the copy only lives and dies with it.
    copy->setParent(const_cast<plat::Dataset *>(&source));
    return *copy.release();
}

QString reasonOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

void logFailure(const TqvTransEvent &e, const QString &routine, const QString &reason)
{
    QvErrorLog::append(e.sUSER_ID, routine,
                       QStringLiteral("Transaction log row not written (event %1, table %2, key %3): %4")
                           .arg(int(e.qvEVENT))
                           .arg(e.sEVENT_TABLE, e.sKEY1, reason));
}

// The prompt may be missing or fail itself; the caller must never see that.
void showError(const QString &text)
{
    try {
        plat::Prompt::current().message(plat::MessageKind::Error, text, {plat::Button::Ok});
    } catch (...) {
    }
}

} // namespace

void WriteTransLog(plat::Dataset &DataSet, const TqvTransEvent &Event)
{
    try {
        if (DataSet.isActive()) {
            appendRow(DataSet, Event);
        } else {
            plat::Dataset *copy = nullptr;
            try {
                copy = &privateCopy(DataSet);
            } catch (const UnexpectedDataSet &) {
                showError(QStringLiteral("Fatal error.  WriteTransLog() called with an unexpected data set type."));
                throw;
            }
            appendRow(*copy, Event);
        }
    } catch (const std::exception &e) {
        logFailure(Event, QStringLiteral("WriteTransLog"), reasonOf(e));
        showError(QStringLiteral("Error updating transaction log, please contact your system administrator."));
    } catch (...) {
        logFailure(Event, QStringLiteral("WriteTransLog"), QStringLiteral("unknown error"));
        showError(QStringLiteral("Error updating transaction log, please contact your system administrator."));
    }
}

void WriteTransLogInTransaction(const plat::Dataset &DataSet, const TqvTransEvent &Event)
{
    appendRow(privateCopy(DataSet), Event);
}

void WriteTransLogDirect(plat::Dataset &DataSet, const TqvTransEvent &Event)
{
    try {
        if (!DataSet.isActive()) DataSet.open();
        appendRow(DataSet, Event);
    } catch (const std::exception &e) {
        logFailure(Event, QStringLiteral("WriteTransLogDirect"), reasonOf(e));
    } catch (...) {
        logFailure(Event, QStringLiteral("WriteTransLogDirect"), QStringLiteral("unknown error"));
    }
}
