/*
 * Lays a given grid out as the whole of a page, and leaves re-reading to pages that override
 * Shown.
 */
#include "visitation/faPXListPage.h"

#include <QVBoxLayout>

TfaPXListPage::TfaPXListPage(const char *name, plat::DataGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QLatin1String(name));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->addWidget(grid, 1);
}

void TfaPXListPage::Shown(TdtmVisit &) {}
