#include "foundation/QvDataSetLib.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// The hourglass while datasets reopen, restored also on failure.
class BusyCursor {
public:
    BusyCursor() : m_on(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_on) QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_on;
};

const QString kUniqueKey = QStringLiteral("UniqueKey");

void refresh(plat::Dataset &ds, bool forceOpen, const QString &newSql)
{
    BusyCursor busy;
    QVariant key;
    if (ds.isActive() && !ds.isEmpty()) {
        if (const plat::Field *f = ds.findField(kUniqueKey)) key = f->value();
    }
    const bool wasOpen = ds.isActive();
    ds.close();
    if (!newSql.isEmpty()) ds.setSql(newSql);
    if (!wasOpen && !forceOpen) return;
    ds.open();
    if (!key.isNull() && key.isValid() && ds.findField(kUniqueKey)) ds.locate(kUniqueKey, key);
}

QStringList paramNames(const QString &names)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return names.split(separators, Qt::SkipEmptyParts);
}

void reopenOne(plat::Dataset &ds, const QStringList &names, const QVariant &values)
{
    try {
        ds.close();
        if (names.size() == 1) {
            QVariant v = values;
            if (v.metaType().id() == QMetaType::QVariantList && v.toList().size() == 1) v = v.toList().first();
            ds.paramByName(names.first()).value = v;
        } else if (!names.isEmpty()) {
            const QVariantList list = values.toList();
            if (list.size() < names.size())
                throw plat::DbError(QStringLiteral("%1 parameter names but %2 values").arg(names.size()).arg(list.size()));
            for (int i = 0; i < names.size(); ++i) ds.paramByName(names.at(i)).value = list.at(i);
        }
        ds.open();
    } catch (const plat::DbError &e) {
        throw plat::DbError(e.message() + QStringLiteral("\nDataSet: ") + ds.objectName(), e.nativeCode());
    }
}

// "NAME DESC" -> ("NAME", "DESC"); no direction -> ("NAME", "").
QPair<QString, QString> splitDirection(const QString &item)
{
    static const QRegularExpression re(QStringLiteral("^(.*\\S)\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
    const QString t = item.trimmed();
    const auto m = re.match(t);
    if (!m.hasMatch()) return {t, QString()};
    return {m.captured(1), m.captured(2).toUpper()};
}

QStringList orderItems(const QString &orderBy)
{
    QStringList out;
    for (const QString &item : orderBy.split(u','))
        if (!item.trimmed().isEmpty()) out << item.trimmed().toUpper();
    return out;
}

QString normalisedOrder(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s.toUpper();
}

} // namespace

void RefreshDataSet(plat::Dataset &DataSet, const QString &NewSQL) { refresh(DataSet, false, NewSQL); }

void RefreshQuery(plat::Dataset &Query, bool ForceOpen, const QString &NewSQL) { refresh(Query, ForceOpen, NewSQL); }

void ReopenAllWithParam(const QList<plat::Dataset *> &DataSets, const QString &ParamNames, const QVariant &Values)
{
    BusyCursor busy;
    const QStringList names = paramNames(ParamNames);
    for (plat::Dataset *ds : DataSets)
        if (ds) reopenOne(*ds, names, Values);
}

void ReopenDADataSetsWithParam(const QList<plat::Dataset *> &DataSets, const QString &ParamNames, const QVariant &Values)
{
    ReopenAllWithParam(DataSets, ParamNames, Values);
}

void ReopenWithParam(plat::Dataset &DataSet, const QString &ParamNames, const QVariant &Values)
{
    ReopenAllWithParam({&DataSet}, ParamNames, Values);
}

void SetDataSetsOrderBy(const QList<plat::Dataset *> &DataSets, const QString &OrderBy)
{
    BusyCursor busy;
    for (plat::Dataset *ds : DataSets) {
        if (!ds) continue;
        // setOrderBy reopens an open dataset.
        if (normalisedOrder(ds->orderBy()) != normalisedOrder(OrderBy)) ds->setOrderBy(OrderBy);
    }
}

void SetDADataSetsOrderBy(const QList<plat::Dataset *> &DataSets, const QString &OrderBy)
{
    SetDataSetsOrderBy(DataSets, OrderBy);
}

void SetDataSetOrderBy(plat::Dataset &DataSet, const QString &OrderBy) { SetDataSetsOrderBy({&DataSet}, OrderBy); }

QString GetQueryOrderBy(const plat::Dataset &Query) { return Query.orderBy().trimmed(); }

QString ToggleOrderDirection(const QString &Item)
{
    // Only a trailing direction counts, in any case: a column named DESCR or
    // written in lower case keeps its name.
    const auto [column, direction] = splitDirection(Item);
    if (direction == u"DESC") return column + QStringLiteral(" ASC");
    return column + QStringLiteral(" DESC");
}

QString ToggleOrderByDirections(const QString &OrderBy)
{
    QStringList out;
    for (const QString &item : orderItems(OrderBy)) out << ToggleOrderDirection(item);
    return out.join(u',');
}

QString StripOrderDirection(const QString &Item) { return splitDirection(Item).first; }

QString MergeOrderBy(const QString &OrderBy, const QString &Further)
{
    QStringList items = orderItems(OrderBy);
    for (const QString &extra : orderItems(Further)) {
        const QString column = StripOrderDirection(extra);
        bool present = false;
        for (const QString &have : items)
            if (StripOrderDirection(have) == column) present = true;
        if (!present) items << extra;
    }
    return items.join(u',');
}

QVariant ExecuteScalar(plat::Connection &Connection, const QString &SQL, const QVariantList &Params)
{
    plat::Dataset ds;
    ds.setConnection(&Connection);
    ds.setReadOnly(true);
    ds.setSql(SQL);
    const int n = qMin(ds.params().size(), int(Params.size()));
    for (int i = 0; i < n; ++i) ds.params()[i].value = Params.at(i);
    ds.open();
    QVariant result;
    if (ds.fieldCount() > 0)
        result = ds.isEmpty() ? plat::Values::fromDb(QVariant(), ds.field(0).type()) : ds.field(0).value();
    ds.close();
    return result;
}
