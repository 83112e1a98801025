/*
 * Keeps one chosen container id in step with two grids, a search box and whoever listens to
 * ChoiceChanged. A click, a row change or typed text ends in FSelectedContainerId, whose change
 * handler, ShowChoice, redraws the selection in both grids and emits the signal. Where the picker
 * moves a list's row itself it sets FMoving, so that GridChoice does not take the move for the
 * user's choice. SetContainers has to come before Reload, because the grids have no list to choose
 * from until then.
 */
#include "custody/property/faContainerPicker.h"

#include "foundation/QvMSAccess.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DataGrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <optional>

namespace {

plat::DataGrid *containerGrid(const char *name, QWidget *parent)
{
    auto *grid = new plat::DataGrid(QLatin1String(name), {{QStringLiteral("CONTAINER"), QStringLiteral("Container")}}, parent);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

TfraContainerPicker::TfraContainerPicker(const QString &SearchCaption, const QString &InUseCaption, const QString &FreeCaption,
                                         QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("fraContainerPicker"));
    lblSearch = new QLabel(SearchCaption, this);
    edtFindContainer = new QLineEdit(this);
    edtFindContainer->setObjectName(QStringLiteral("edtFindContainer"));
    lblSearch->setBuddy(edtFindContainer);
    dbgInUse = containerGrid("dbgInUse", this);
    dbgAvailable = containerGrid("dbgAvailable", this);
    auto *inUse = new QLabel(InUseCaption, this);
    auto *free = new QLabel(FreeCaption, this);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblSearch, 0, 0, 1, 2);
    layout->addWidget(edtFindContainer, 1, 0, 1, 2);
    layout->addWidget(inUse, 2, 0);
    layout->addWidget(free, 2, 1);
    layout->addWidget(dbgInUse, 3, 0);
    layout->addWidget(dbgAvailable, 3, 1);
    layout->setRowStretch(3, 1);

    FSelectedContainerId.OnValueChanged = [this](TIntegerId *) { ShowChoice(); };
    connect(edtFindContainer, &QLineEdit::textChanged, this, &TfraContainerPicker::Search);
    for (plat::DataGrid *grid : {dbgInUse, dbgAvailable}) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }
}

void TfraContainerPicker::SetContainers(TdmPropertyCommon *Containers)
{
    FContainers = Containers;
    dbgInUse->setDataSource(Containers ? Containers->dsInmateContainers : nullptr);
    dbgAvailable->setDataSource(Containers ? Containers->dsAvailableContainers : nullptr);
    if (!Containers) return;
    // Row changes are heard from the datasets, not the grids, so that moving with the arrow keys
    // chooses a container too.
    connect(Containers->qryInmateContainers, &plat::Dataset::currentChanged, this, [this] { GridChoice(dbgInUse); });
    connect(Containers->qryAvailableContainers, &plat::Dataset::currentChanged, this, [this] { GridChoice(dbgAvailable); });
}

void TfraContainerPicker::Reload(const std::function<void()> &reopen)
{
    // The id is copied before the lists close, then looked for again. With 12 chosen and no longer
    // in either list, ChooseContainer returns false and the default row is taken instead.
    const std::optional<int> chosen = FSelectedContainerId.HasValue() ? std::optional<int>(FSelectedContainerId.Value()) : std::nullopt;
    {
        const QScopedValueRollback<bool> moving(FMoving, true);
        reopen();
    }
    if (!chosen || !ChooseContainer(*chosen)) SelectDefaultContainer();
    // Called by hand because with both lists empty no value is set and the change handler does not
    // run.
    ShowChoice();
}

int TfraContainerPicker::CurrentId(const plat::DataGrid *Grid)
{
    const plat::Dataset *list = Grid->dataSet();
    if (!list || !list->isActive() || list->isEmpty()) return -1;
    return int(list->fieldByName(QStringLiteral("CONTAINERID")).asInteger());
}

bool TfraContainerPicker::CurrentIsChosen(const plat::DataGrid *Grid) const
{
    // Looks at the grid's current row alone, so a chosen container standing on another row of the
    // list does not count.
    return FSelectedContainerId.HasValue() && CurrentId(Grid) == FSelectedContainerId.Value();
}

QString TfraContainerPicker::ChosenName() const
{
    for (const plat::DataGrid *grid : {dbgInUse, dbgAvailable})
        if (CurrentIsChosen(grid)) return grid->dataSet()->fieldByName(QStringLiteral("CONTAINER")).asString();
    return {};
}

void TfraContainerPicker::SelectDefaultContainer()
{
    for (plat::DataGrid *grid : {dbgInUse, dbgAvailable}) {
        plat::Dataset *list = grid->dataSet();
        if (!list || !list->isActive() || list->isEmpty()) continue;
        {
            const QScopedValueRollback<bool> moving(FMoving, true);
            list->first();
        }
        // Cleared first, so that setting the same id again still goes from no value to a value.
        FSelectedContainerId.ClearValue();
        FSelectedContainerId.SetValue(CurrentId(grid));
        return;
    }
}

bool TfraContainerPicker::ChooseContainer(int ContainerId)
{
    for (plat::DataGrid *grid : {dbgInUse, dbgAvailable}) {
        plat::Dataset *list = grid->dataSet();
        if (!list || !list->isActive()) continue;
        bool found = false;
        {
            const QScopedValueRollback<bool> moving(FMoving, true);
            found = list->locate(QStringLiteral("CONTAINERID"), ContainerId);
        }
        if (!found) continue;
        FSelectedContainerId.ClearValue();
        FSelectedContainerId.SetValue(ContainerId);
        return true;
    }
    return false;
}

void TfraContainerPicker::GridChoice(plat::DataGrid *Grid)
{
    if (FMoving || FReadOnly) return;
    const int id = CurrentId(Grid);
    FSelectedContainerId.ClearValue();
    // CurrentId gives -1 for a closed or empty list; the choice then stays cleared.
    if (id >= 0) FSelectedContainerId.SetValue(id);
}

void TfraContainerPicker::Paint(bool Yellow)
{
    QPalette palette = edtFindContainer->palette();
    palette.setColor(QPalette::Base, Yellow ? QColor(Qt::yellow) : QColor(Qt::white));
    edtFindContainer->setPalette(palette);
}

void TfraContainerPicker::Search(const QString &Text)
{
    if (FReadOnly) return;
    if (Text.isEmpty()) {
        Paint(false);
        SelectDefaultContainer();
        return;
    }
    Paint(true);
    // The first list with a match ends the search. Without a match the earlier choice stays and
    // the box stays yellow.
    for (plat::DataGrid *grid : {dbgInUse, dbgAvailable}) {
        plat::Dataset *list = grid->dataSet();
        if (!list) continue;
        const int row = TdmPropertyCommon::FirstContainerStartingWith(*list, Text);
        if (row < 0) continue;
        {
            const QScopedValueRollback<bool> moving(FMoving, true);
            // The row found counts from 0 and the record number from 1: row 0 is record 1.
            list->setRecNo(row + 1);
        }
        FSelectedContainerId.ClearValue();
        FSelectedContainerId.SetValue(CurrentId(grid));
        // The whole name must match, case included: "A1" that finds "A10" chooses it but leaves
        // the box yellow.
        if (list->fieldByName(QStringLiteral("CONTAINER")).asString() == Text) Paint(false);
        return;
    }
}

void TfraContainerPicker::SetReadOnly(bool ReadOnly)
{
    // The flag is needed besides disabling the widgets, since a dataset's row can still change and
    // reach GridChoice.
    FReadOnly = ReadOnly;
    for (QWidget *w : std::initializer_list<QWidget *>{edtFindContainer, dbgInUse, dbgAvailable}) w->setEnabled(!ReadOnly);
}

void TfraContainerPicker::ShowChoice()
{
    for (plat::DataGrid *grid : {dbgInUse, dbgAvailable}) {
        // Cleared in both grids, or a row selected earlier in the other grid would still look
        // chosen.
        grid->clearSelection();
        const plat::Dataset *list = grid->dataSet();
        if (CurrentIsChosen(grid)) grid->selectRow(list->currentViewRow());
    }
    emit ChoiceChanged();
}

bool TfraContainerPicker::eventFilter(QObject *watched, QEvent *event)
{
    for (plat::DataGrid *grid : {dbgInUse, dbgAvailable}) {
        if (event->type() == QEvent::MouseButtonPress && watched == grid->viewport()) {
            // A click empties the search box without searching again.
            const QSignalBlocker quiet(edtFindContainer);
            edtFindContainer->clear();
            Paint(false);
        } else if (event->type() == QEvent::MouseButtonRelease && watched == grid->viewport()) {
            // The row clicked is chosen, also when it was the grid's current row already.
            GridChoice(grid);
        } else if (event->type() == QEvent::FocusIn && watched == grid) {
            // Entering a grid by keyboard chooses its current row, even if the choice was in the
            // other grid.
            GridChoice(grid);
        }
    }
    return QFrame::eventFilter(watched, event);
}
