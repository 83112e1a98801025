#pragma once

#include "platform/ui/DataGrid.h"

#include <QTabWidget>

class TdtmVisit;

// The tabs under the lists: the selected inmate's visitors, the selected
// visitor's log and the inmate's visitation restriction log.
class TfaPXDetailTabs : public QTabWidget {
    Q_OBJECT
public:
    enum TDetailTab { dtInmateVisitors = 0, dtVisitorLog = 1, dtRestrictionLog = 2 };
    explicit TfaPXDetailTabs(QWidget *parent = nullptr);

    QWidget *tsInmateVisitors, *tsVisitorLog, *tsInmateVisitationRestrictionLog;
    plat::DataGrid *dbgrdVisitors1, *DBgrdHistoricalVisits, *dgrInmateVisitationRestrictionLog;

    // The tab came in front: the visit log of the visitor row, or the
    // restrictions of the inmate shown in `inmates`, is read again.
    void TabShown(TdtmVisit &visit, const plat::Dataset *inmates);
    // The restriction comment of the inmate shown in `inmates`, to read: the
    // restriction log's current row, the log read for that inmate first when
    // it holds another's. Nothing when he has no restriction.
    void ShowRestrictionComment(const plat::Dataset *inmates);
};
