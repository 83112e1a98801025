/*
 * Builds the window that lists dorms, the cells of the chosen dorm and the beds of the chosen
 * cell, and leaves the decisions about them to THMCellAssignment. A move in the dorm or cell list
 * makes the rules reopen what lies below it. FOpening is true meanwhile, so that signals of the
 * datasets being reopened do not start the same work again; the box titles are read afresh
 * afterwards. The rules' Open has to run before the grids get their datasets and the handlers are
 * connected. An error in a handler becomes a warning and the window stays open.
 */
#include "booking/fmHMCellAssigment.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QActionGroup>
#include <QBrush>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Ends in a dot because the handler's name follows it, as in " / procedure:
// TfrmHMCellAssigment.CellFilter".
const QString kCellProcedure = QStringLiteral(" / procedure: TfrmHMCellAssigment.");

const QColor kLime(0x00, 0xFF, 0x00), kSilver(0xC0, 0xC0, 0xC0), kRed(0xFF, 0x00, 0x00), kYellow(0xFF, 0xFF, 0x00);

// Call it from inside a catch block: std::current_exception() is null when no exception is being
// handled. The handler names passed in are part of the text and need not match the C++ method, as
// with "qryCfgDormsAfterScroll" for DormChanged.
void warnCellAssignment(const QString &handler)
{
    plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), kCellProcedure + handler));
}

// Plain has no colour and comes back as nullopt, which bindLook passes on as "no background of its
// own". The legend is built from the same constants, so changing a colour there keeps grid and
// legend in step.
std::optional<QColor> colourOf(TCellLook look)
{
    switch (look) {
    case TCellLook::Available: return kLime;
    case TCellLook::InUse: return kSilver;
    // A cell on maintenance hold and a reserved bed share the red.
    case TCellLook::MaintenanceHold:
    case TCellLook::Reserved: return kRed;
    case TCellLook::AllowMany: return kYellow;
    case TCellLook::Plain: break;
    }
    return std::nullopt;
}

// The grid's cells coloured and made bold by the rule for their field.
void bindLook(plat::DataGrid *grid, const QStringList &boldFields,
              std::function<TCellLook(const THMCellAssignment::TRowValue &, const QString &)> rule)
{
    // The lambda outlives this call, so the field list and the rule are captured by value. The
    // grid is captured as a pointer and asked for its dataset at each call, because the looks are
    // bound before the datasets are set.
    grid->setCellLook([grid, boldFields, rule](int row, const QString &field, int role) -> std::optional<QVariant> {
        plat::Dataset *ds = grid->dataSet();
        if (!ds || !ds->isActive()) return std::nullopt;
        // Reads the row being painted, not the dataset's current row. A field the dataset lacks
        // gives an invalid QVariant instead of an error, so the rule has to cope with missing
        // values.
        const auto value = [ds, row](const QString &name) {
            const plat::Field *f = ds->findField(name);
            return f ? ds->valueAt(row, f->index()) : QVariant();
        };
        if (role == Qt::BackgroundRole) {
            // The rule is asked for the background only. Bold type depends on the field name
            // alone, whatever the state of the row.
            if (const auto colour = colourOf(rule(value, field))) return QBrush(*colour);
        } else if (role == Qt::FontRole && boldFields.contains(field, Qt::CaseInsensitive)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return std::nullopt;
    });
}

QLabel *legendItem(const QColor &colour, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    // QColor::name() gives the form "#rrggbb", so kLime becomes "background-color: #00ff00".
    label->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px 8px;").arg(colour.name()));
    return label;
}

} // namespace

TfrmHMCellAssigment::TfrmHMCellAssigment(THMCellAssignment::CellViewMode Mode, QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmHMCellAssigment"));
    resize(1024, 740);
    // Made first because the window caption comes from the rules. As a child of the window it is
    // deleted with the window's children, after the destructor body has closed it.
    FRules = new THMCellAssignment(Mode, this);
    setWindowTitle(FRules->WindowCaption());
    FActions = new plat::ActionList(this);
    // The mode decides the caption once; the button made further down takes its text from this
    // action, so the two agree.
    actAssignCell = FActions->add("actAssignCell", Mode == THMCellAssignment::cvmReservingCell ? QStringLiteral("&Reserve")
                                                                                               : QStringLiteral("&Assign"));

    dgrCfgDorms = new plat::DataGrid(QStringLiteral("dgrCfgDorms"),
                                     {{QStringLiteral("DormCode"), QStringLiteral("Dorm Code")},
                                      {QStringLiteral("DormDesc"), QStringLiteral("Description")}},
                                     this);
    plat::GridColumn allowMany{QStringLiteral("ALLOWMANY"), QStringLiteral("Allow Many")};
    // Set before the column goes into the braced list below, which takes a copy; a later change to
    // allowMany would not reach the grid.
    allowMany.kind = plat::GridColumn::Check;
    dgrCfgCell = new plat::DataGrid(QStringLiteral("dgrCfgCell"),
                                    {{QStringLiteral("CELLNO"), QStringLiteral("Cell No")},
                                     {QStringLiteral("Status"), QStringLiteral("Status")},
                                     allowMany,
                                     {QStringLiteral("ALLOW"), QStringLiteral("Allow")},
                                     {QStringLiteral("ONCELL"), QStringLiteral("On Cell")},
                                     {QStringLiteral("CELLTYPE"), QStringLiteral("Cell Type")},
                                     {QStringLiteral("LevelName"), QStringLiteral("Custody Level")},
                                     {QStringLiteral("PHASE"), QStringLiteral("Phase")},
                                     {QStringLiteral("TOWER"), QStringLiteral("Tower")},
                                     {QStringLiteral("FLOOR"), QStringLiteral("Floor")},
                                     {QStringLiteral("POD"), QStringLiteral("Pod")},
                                     {QStringLiteral("MaintenanceHoldBy"), QStringLiteral("Hold By"), QStringLiteral("Maintenance")},
                                     {QStringLiteral("MaintenanceHoldComment"), QStringLiteral("Comment"), QStringLiteral("Maintenance")}},
                                    this);
    plat::GridColumn available{QStringLiteral("Available"), QStringLiteral("Available")};
    // Only the displayed text is replaced; other roles get nullopt. Any non-zero value reads
    // "Available", while 0 reads "In Use", and so does a null, since an empty QVariant converts to
    // 0.
    available.display = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return value.toInt() != 0 ? QStringLiteral("Available") : QStringLiteral("In Use");
    };
    // The beds of every cell show in the widths the first cell's beds gave:
    // the columns hold a whole state, booking number and name from the start.
    available.width = 9;
    using C = plat::GridColumn;
    dgrCfgBed = new plat::DataGrid(QStringLiteral("dgrCfgBed"),
                                   {{QStringLiteral("BedDesc"), QStringLiteral("Bed")},
                                    available,
                                    {QStringLiteral("ReservedStatus"), QStringLiteral("Reserved")},
                                    {QStringLiteral("BookNo"), QStringLiteral("Book No"), QStringLiteral("Reserved For"), C::Text, 15},
                                    {QStringLiteral("LName"), QStringLiteral("Last Name"), QStringLiteral("Reserved For"), C::Text, 15},
                                    {QStringLiteral("FName"), QStringLiteral("First Name"), QStringLiteral("Reserved For"), C::Text, 12},
                                    {QStringLiteral("Reserved By"), QStringLiteral("Reserved By"), {}, C::Text, 20},
                                    {QStringLiteral("ReserveDateTime"), QStringLiteral("Reserved On")}},
                                   this);
    bindLook(dgrCfgCell, {QStringLiteral("Status")}, &THMCellAssignment::CellLook);
    bindLook(dgrCfgBed, {QStringLiteral("Available"), QStringLiteral("ReservedStatus")}, &THMCellAssignment::BedLook);

    // The box is passed by reference because the lambda creates it and stores it in the member.
    // Adding the grid to the layout also makes the box its parent in place of the window. The
    // titles are left blank here, as they come from the rules after Open.
    const auto boxed = [this](QGroupBox *&box, const char *name, QWidget *content) {
        box = new QGroupBox(this);
        box->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(content);
    };
    boxed(gbDorms, "gbDorms", dgrCfgDorms);
    boxed(gbCells, "gbCells", dgrCfgCell);
    boxed(gbBeds, "gbBeds", dgrCfgBed);

    gbLegend = new QGroupBox(QStringLiteral("Legend"), this);
    gbLegend->setObjectName(QStringLiteral("gbLegend"));
    auto *legend = new QHBoxLayout(gbLegend);
    legend->addWidget(legendItem(kLime, QStringLiteral("Available Bed Or Cell"), gbLegend));
    legend->addWidget(legendItem(kSilver, QStringLiteral("In Use Bed Or Full Cell"), gbLegend));
    legend->addWidget(legendItem(kRed, QStringLiteral("Reserved Bed"), gbLegend));
    legend->addStretch();

    bbFilter = new QPushButton(QStringLiteral("&Filter"), this);
    bbFilter->setObjectName(QStringLiteral("bbFilter"));
    auto *filterMenu = new QMenu(bbFilter);
    filterMenu->setObjectName(QStringLiteral("pmFilter"));
    // The caption doubles as the key that CellFilter hands to the rules, so rewording an item
    // changes what the rules receive. The item is captured by value because the loop variable is
    // gone by the time of a click.
    for (const QString &item : {QStringLiteral("Show Allow Many"), QStringLiteral("Show Available Cells"),
                                QStringLiteral("Show Full Cells"), QStringLiteral("Show All Cells")})
        filterMenu->addAction(item, this, [this, item] { CellFilter(item); });
    bbFilter->setMenu(filterMenu);
    // The sort button stays hidden, as it always was.
    bbSort = new QPushButton(QStringLiteral("&Sort"), this);
    bbSort->setObjectName(QStringLiteral("bbSort"));
    bbSort->setVisible(false);
    pmSort = new QMenu(bbSort);
    pmSort->setObjectName(QStringLiteral("pmSort"));
    // An action group is exclusive by default, so choosing one sort item unchecks the one before
    // it.
    auto *sortGroup = new QActionGroup(pmSort);
    for (const QString &item : THMCellAssignment::CellsSortItems()) {
        QAction *action = pmSort->addAction(item);
        action->setCheckable(true);
        sortGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, item] { CellsSort(item); });
    }
    bbSort->setMenu(pmSort);
    bbAssignCell = plat::ActionList::button("bbAssignCell", actAssignCell->text(), actAssignCell, this);
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // Close ends the dialog as rejected, which ShowCellAssignmentForm answers as false.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(gbDorms, 1);
    top->addWidget(gbBeds, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(gbLegend, 1);
    buttons->addWidget(bbFilter);
    buttons->addWidget(bbSort);
    buttons->addWidget(bbAssignCell);
    buttons->addWidget(bbClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 2);
    layout->addWidget(gbCells, 3);
    layout->addLayout(buttons);

    FActions->bind(actAssignCell, [this] { bbAssignCellClick(); });
    // Double clicks go through the action and not straight to bbAssignCellClick, since trigger()
    // does nothing while an action is disabled.
    connect(dgrCfgCell, &QTableView::doubleClicked, this, [this] { actAssignCell->trigger(); });
    connect(dgrCfgBed, &QTableView::doubleClicked, this, [this] { actAssignCell->trigger(); });

    FOpening = true;
    // Runs before the captions at the end are read. An exception here leaves the constructor, so
    // no window is shown.
    FRules->Open();
    FOpening = false;
    dgrCfgDorms->setDataSet(FRules->qryCfgDorms);
    dgrCfgCell->setDataSet(FRules->QryCfgCell);
    dgrCfgBed->setDataSet(FRules->qryCfgBed);
    // Connected last, after Open and after the grids have their datasets, so that the first
    // positioning of the three datasets does not run these handlers.
    connect(FRules->qryCfgDorms, &plat::Dataset::currentChanged, this, [this] { DormChanged(); });
    connect(FRules->QryCfgCell, &plat::Dataset::currentChanged, this, [this] { CellChanged(); });
    connect(FRules->qryCfgBed, &plat::Dataset::currentChanged, this, [this] { BedChanged(); });
    gbDorms->setTitle(FRules->DormCaption());
    gbCells->setTitle(FRules->CellCaption());
    gbBeds->setTitle(FRules->BedCaption());
}

TfrmHMCellAssigment::~TfrmHMCellAssigment()
{
    // Has to happen in the body: the rules object is still alive here and is deleted later, with
    // the window's children.
    FRules->Close();
}

void TfrmHMCellAssigment::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    dgrCfgDorms->setFocus();
}

// Refills the cells for the dorm just moved to. The flag is raised around the call so that
// CellChanged and BedChanged return at once if the cell and bed datasets signal a move meanwhile;
// both titles are then set one time, from the final state.
void TfrmHMCellAssigment::DormChanged()
{
    if (FOpening) return;
    FOpening = true;
    try {
        FRules->OpenCellsOfDorm();
    } catch (...) {
        warnCellAssignment(QStringLiteral("qryCfgDormsAfterScroll"));
    }
    // Reached after success and after a caught error alike. Were it left true, all three change
    // handlers would return at once from then on.
    FOpening = false;
    gbCells->setTitle(FRules->CellCaption());
    gbBeds->setTitle(FRules->BedCaption());
}

// The same pattern as DormChanged, one level down: the beds are reopened for the cell. The cell
// title is renewed too, because the current cell has changed.
void TfrmHMCellAssigment::CellChanged()
{
    if (FOpening) return;
    FOpening = true;
    try {
        FRules->OpenBedsOfCell();
    } catch (...) {
        warnCellAssignment(QStringLiteral("QryCfgCellAfterScroll"));
    }
    FOpening = false;
    gbCells->setTitle(FRules->CellCaption());
    gbBeds->setTitle(FRules->BedCaption());
}

// Nothing hangs below a bed, so only its title changes and FOpening need not be raised.
void TfrmHMCellAssigment::BedChanged()
{
    if (FOpening) return;
    gbBeds->setTitle(FRules->BedCaption());
}

// Unlike the change handlers it does not return when FOpening is set, as it is started by the menu
// and not by a dataset's signal. It raises the flag for the same reason they do, since filtering
// can move the current cell.
void TfrmHMCellAssigment::CellFilter(const QString &sFilter)
{
    FOpening = true;
    try {
        FRules->CellFilter(sFilter);
    } catch (...) {
        warnCellAssignment(QStringLiteral("CellFilter"));
    }
    FOpening = false;
    gbCells->setTitle(FRules->CellCaption());
    gbBeds->setTitle(FRules->BedCaption());
}

void TfrmHMCellAssigment::CellsSort(const QString &sSortBy)
{
    // Stays false when the rules throw, so the item ends up unchecked.
    bool sorted = false;
    try {
        sorted = FRules->CellsSort(sSortBy);
    } catch (...) {
        warnCellAssignment(QStringLiteral("CellsSort"));
    }
    // Qt has already checked the clicked item when this runs, and the group has cleared the
    // earlier one. Setting it to the outcome takes the mark away again if the sort did not apply,
    // which leaves no item checked.
    for (QAction *action : pmSort->actions())
        if (action->text() == sSortBy) action->setChecked(sorted);
}

void TfrmHMCellAssigment::bbAssignCellClick()
{
    try {
        // Only mrOK and mrCancel end the dialog. With another result, or after an exception, the
        // window stays open and the user can choose another cell or bed.
        const THMCellAssignment::TModalResult result = FRules->AssignButton();
        if (result == THMCellAssignment::mrOK) accept();
        else if (result == THMCellAssignment::mrCancel) reject();
    } catch (...) {
        warnCellAssignment(QStringLiteral("bbAssignCellClick"));
    }
}

bool ShowCellAssignmentForm(bool Reserve)
{
    // The mode is fixed for the life of the window. Only Accepted counts as done, so Close, Escape
    // and mrCancel all answer false. There is no catch here: an error while the window is being
    // built passes to the caller.
    TfrmHMCellAssigment form(Reserve ? THMCellAssignment::cvmReservingCell : THMCellAssignment::cvmAssigningCell, DialogOwner());
    return form.exec() == QDialog::Accepted;
}

bool ShowCellReservation() { return ShowCellAssignmentForm(true); }

bool ShowCellAssignment() { return ShowCellAssignmentForm(false); }
