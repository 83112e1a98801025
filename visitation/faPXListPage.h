#pragma once

#include "platform/ui/DataGrid.h"

#include <QWidget>

class QVBoxLayout;
class TdtmVisit;

// One list page of the desk: a grid over one of the data module's lists, and
// what the page reads again when it comes in front.
class TfaPXListPage : public QWidget {
    Q_OBJECT
public:
    TfaPXListPage(const char *name, plat::DataGrid *grid, QWidget *parent = nullptr);
    plat::DataGrid *Grid() const { return m_grid; }
    // The page came in front: its lists are read again (nothing by default).
    virtual void Shown(TdtmVisit &visit);

protected:
    QVBoxLayout *m_layout;
    plat::DataGrid *m_grid;
};
