#pragma once

#include "platform/ui/DataGrid.h"
#include "visitation/desk/PXGridLook.h"

#include <QWidget>

class QVBoxLayout;
class TdtmVisit;

// The columns the desk's grids share.
namespace pxcolumns {
// Last, first and middle name (the fields given, or LNAME, FNAME and MNAME) under a title group.
QList<plat::GridColumn> names(const QString &group, int lastWidth = 14, int firstWidth = 12, int middleWidth = 10,
                              const QStringList &fields = {});
// The inmate's flags: visits allowed, suicidal, escape risk, weekender, release.
QList<plat::GridColumn> inmateFlags();
// The inmate's cell, booking number and person number.
QList<plat::GridColumn> inmateNumbers();
// The visitor's flags from the visiting mark to the permanent ban (the victim flag first when asked).
QList<plat::GridColumn> visitorFlags(bool withVictim, const plat::GridColumn::Display &statusLook);
// The date a ban ends.
plat::GridColumn banExpiration();
} // namespace pxcolumns

// The desk's looks on one of its grids: colours by the rows' states and the
// mask of juvenile inmates' rows, for the desk's state as it is at each use.
void BindDeskLook(plat::DataGrid *grid, pxlook::TPXGrid kind);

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
