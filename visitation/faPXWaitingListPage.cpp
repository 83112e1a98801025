/*
 * Sets up the waiting-list grid with a tick column and makes UniqueKey the field that identifies a
 * ticked row.
 */
#include "visitation/faPXWaitingListPage.h"

namespace {

using C = plat::GridColumn;

const QList<C> kWaitingListColumns{
    {QStringLiteral("Selected"), QString(), {}, C::Mark, 3},
    {QStringLiteral("ArrivalDateTime"), QStringLiteral("Arrival"), {}, C::Text, 18},
    {QStringLiteral("VName"), QStringLiteral("Visitor Name"), {}, C::Text, 30},
    {QStringLiteral("HMName"), QStringLiteral("Inmate Name"), {}, C::Text, 30},
    {QStringLiteral("CELLNO"), QStringLiteral("Cell No"), {}, C::Text, 9},
};

} // namespace

TfaPXWaitingListPage::TfaPXWaitingListPage(QWidget *parent)
    : TfaPXListPage("tsWaitingList", new plat::DataGrid(QStringLiteral("dbgWaitingList"), kWaitingListColumns), parent)
{
    // With a key field, a tick belongs to a record and not to a row position, which shifts as
    // visitors come and go.
    m_grid->setMarkKeyField(QStringLiteral("UniqueKey"));
}
