/*
 * Builds the waiting-list tab: a grid with a tick column and, below it, a label that counts the
 * ticked rows. The ticks belong to the grid and are held by UniqueKey, not by row position. Both
 * ticking methods change them there and then recount, and the grid's marksChanged signal recounts
 * as well.
 */
#include "visitation/desk/faPXWaitingListPage.h"

#include <QLabel>
#include <QVBoxLayout>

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
    m_grid->setMarkKeyField(QStringLiteral("UniqueKey"));
    lblSelectedFooter = new QLabel(QStringLiteral("0"), this);
    lblSelectedFooter->setObjectName(QStringLiteral("lblSelectedFooter"));
    lblSelectedFooter->setContentsMargins(6, 0, 0, 0);
    m_layout->addWidget(lblSelectedFooter);
    connect(m_grid, &plat::DataGrid::marksChanged, this, &TfaPXWaitingListPage::ShowSelectedCount);
}

void TfaPXWaitingListPage::SelectAll()
{
    // A grid that has no model yet counts as zero rows, so the loop is skipped and the footer is
    // still written.
    const int rows = m_grid->model() ? m_grid->model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row) m_grid->setMarked(m_grid->keyOfRow(row), true);
    ShowSelectedCount();
}

void TfaPXWaitingListPage::ClearSelected()
{
    m_grid->clearMarks();
    ShowSelectedCount();
}

void TfaPXWaitingListPage::ShowSelectedCount() { lblSelectedFooter->setText(QString::number(m_grid->markedKeys().size())); }
