/*
 * Shows one grid of inmates and switches it between two lists of the data module, tblHoldmark for
 * current inmates and qryJailHistory for released ones. A click on a radio button only emits
 * listChosen; the switch itself happens in ShowList, which stores the chosen list in the module's
 * xtTableInUse. Shown reads that pointer when the page comes in front, so both methods work on the
 * same list, and both reopen the visitors that belong to it.
 */
#include "visitation/desk/faPXInmatesPage.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using C = plat::GridColumn;

QList<C> activeInmatesColumns()
{
    const QString remaining = QStringLiteral("Visit Time Remaining");
    return pxcolumns::names(QStringLiteral("Name"), 16, 14, 12) +
           QList<C>{{QStringLiteral("typeofinmate"), QStringLiteral("Type"), QStringLiteral("Flags"), C::Text, 5}} +
           pxcolumns::inmateFlags() +
           QList<C>{{QStringLiteral("CalculatedRemainingToday"), QStringLiteral("Currently"), remaining, C::Text, 9},
                    {QStringLiteral("CalculatedRemainingWeek"), QStringLiteral("For Week"), remaining, C::Text, 9}} +
           pxcolumns::inmateNumbers();
}

} // namespace

TfaPXInmatesPage::TfaPXInmatesPage(QWidget *parent)
    : TfaPXListPage("tsInmates", new plat::DataGrid(QStringLiteral("dbgActiveInmates"), activeInmatesColumns()), parent)
{
    BindDeskLook(m_grid, pxlook::TPXGrid::Inmates);
    rdFilterGroup = new QGroupBox(this);
    rdFilterGroup->setObjectName(QStringLiteral("rdFilterGroup"));
    auto *filterRow = new QHBoxLayout(rdFilterGroup);
    filterRow->setContentsMargins(6, 2, 6, 2);
    rbAllActiveInmates = new QRadioButton(QStringLiteral("All Active Inmates"), rdFilterGroup);
    rbReleasedInmates = new QRadioButton(QStringLiteral("Released Inmates"), rdFilterGroup);
    m_filterButtons = new QButtonGroup(this);
    m_filterButtons->addButton(rbAllActiveInmates, 0);
    m_filterButtons->addButton(rbReleasedInmates, 1);
    rbAllActiveInmates->setChecked(true);
    filterRow->addWidget(rbAllActiveInmates);
    filterRow->addWidget(rbReleasedInmates);
    lblYouAreLookingTO = new QLabel(QStringLiteral("Currently Viewing Active Inmates"), rdFilterGroup);
    lblYouAreLookingTO->setObjectName(QStringLiteral("lblYouAreLookingTO"));
    lblYouAreLookingTO->setAlignment(Qt::AlignCenter);
    QFont labelFont = lblYouAreLookingTO->font();
    labelFont.setBold(true);
    lblYouAreLookingTO->setFont(labelFont);
    filterRow->addWidget(lblYouAreLookingTO, 1);
    m_layout->addWidget(rdFilterGroup);
    // idClicked follows a click by the user, not setChecked(), so ShowList can set a button
    // without emitting listChosen again. Button id 0 gives true (current inmates), id 1 gives
    // false.
    connect(m_filterButtons, &QButtonGroup::idClicked, this, [this](int id) { emit listChosen(id == 0); });
}

void TfaPXInmatesPage::Shown(TdtmVisit &visit)
{
    // Until a list has been put in use the pointer is null, and the current inmates stand in.
    plat::Dataset *inmates = visit.xtTableInUse ? visit.xtTableInUse.data() : visit.tblHoldmark;
    // A closed list is not opened here; only an open one is read again.
    if (inmates->isActive()) RefreshDataSet(*inmates);
    ReopenInmateVisitors(visit, inmates, QString());
}

void TfaPXInmatesPage::ShowList(TdtmVisit &visit, bool active)
{
    plat::Dataset *inmates = active ? static_cast<plat::Dataset *>(visit.tblHoldmark) : visit.qryJailHistory;
    QRadioButton *button = active ? rbAllActiveInmates : rbReleasedInmates;
    if (!button->isChecked()) button->setChecked(true);
    // The grid and the inmate list in use follow.
    visit.dtsHoldmark->setDataSet(inmates);
    // Has to change together with the grid's dataset: Shown and the juvenile check in BindDeskLook
    // both find the inmate list through this pointer.
    visit.xtTableInUse = inmates;
    if (active) {
        RefreshQuery(*inmates, true);
        ReopenInmateVisitors(visit, inmates, QString());
        lblYouAreLookingTO->setText(QStringLiteral("Currently Viewing Active Inmates"));
    } else {
        // The facility is set only while the query is closed, and before open() below. If the
        // released list is already open, neither step runs and only its visitors are reopened.
        if (!inmates->isActive()) visit.SetInmateFacility(*inmates, visit.xsFACICODE);
        lblYouAreLookingTO->setText(QStringLiteral("Currently Viewing Released Inmates (Results Limited To 1000)"));
        // Opening it moves the visitors and the restriction log to its first row.
        if (!inmates->isActive()) inmates->open();
        ReopenInmateVisitors(visit, inmates, QString());
    }
    // Draws the new text at once instead of waiting for the event loop.
    lblYouAreLookingTO->repaint();
}
