#pragma once

#include "platform/ui/DataGrid.h"

#include <QFrame>

// The grid of a booking record view page: one grid that its page binds to
// one of the booking module's data sources (cases, movements, medical
// records, property, events, visitor list) and whose cells show the state
// flags of those records in colour (hmgridlook).
class TfraHMGenericGrid : public QFrame {
    Q_OBJECT
public:
    // The grid shows these columns; each is coloured by the rules of the list bound.
    explicit TfraHMGenericGrid(const QList<plat::GridColumn> &columns, QWidget *parent = nullptr);

    plat::DataGrid *wwDBGrid1;
    // A look of the page's own asked before the list's colours (a row whose
    // contents must not show); nullopt leaves the cell to them.
    void SetRowLook(plat::CellLook Look) { FRowLook = std::move(Look); }

private:
    plat::CellLook FRowLook;
    // A failure while colouring is told after the painting, once: the grid
    // asks again at every paint.
    void ColouringFailed(const QString &message);
    bool m_failureShown = false;
};
