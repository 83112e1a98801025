#include "recordview/tabs/faHMRecTab.h"

#include "booking/faHMGenericGrid.h"
#include "foundation/utDateTimeFormat.h"
#include "recordview/InmateRecord.h"

#include <QLocale>

TfaHMRecTab::TfaHMRecTab(TInmateRecord &Record, const char *Name, QWidget *parent) : QWidget(parent), FRecord(Record)
{
    setObjectName(QLatin1String(Name));
}

TdtmHoldmark &TfaHMRecTab::Module() const { return FRecord.Module(); }

TfraHMGenericGrid *TfaHMRecTab::GenericGrid(const char *Name, const QList<plat::GridColumn> &Columns)
{
    auto *frame = new TfraHMGenericGrid(Columns, this);
    frame->setObjectName(QLatin1String(Name));
    return frame;
}

plat::GridColumn TextColumn(const char *Field, const QString &Title, const QString &Group, int Width)
{
    const QString field = QLatin1String(Field);
    return {field, Title.isEmpty() ? field : Title, Group, plat::GridColumn::Text, Width, {}};
}

plat::GridColumn TimeColumn(const char *Field, const QString &Title, const QString &Group)
{
    plat::GridColumn column = TextColumn(Field, Title, Group);
    column.display = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole || value.isNull() || value.typeId() != QMetaType::QDateTime) return std::nullopt;
        return QLocale().toString(value.toDateTime().time(), QtDateTimeFormat(QStringLiteral("t")));
    };
    return column;
}

plat::GridColumn FlagColumn(const char *Field, const QString &Title, const QString &Group)
{
    const QString field = QLatin1String(Field);
    return {field, Title.isEmpty() ? field : Title, Group, plat::GridColumn::Check, 0, {}};
}
