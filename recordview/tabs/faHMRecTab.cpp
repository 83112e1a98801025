/*
 * Makes a record tab's page on first demand and supplies the pieces that the concrete tabs put
 * together in Build: grids, column specs, a cell look and a list page with its command bar.
 * EnsureBuilt runs Build once and then reports through FOnBuilt. ChildRecordPage turns rows of the
 * child-record table into actions whose run, enabled state and explanation go back to
 * FChildRecords, so that object has to be there before the first page is used. Dataset signals,
 * the pop-up menu and UpdateChildCommands then have those actions asked again.
 */
#include "recordview/tabs/faHMRecTab.h"

#include "booking/faHMGenericGrid.h"
#include "foundation/QvReadTogether.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "recordview/InmateRecord.h"
#include "recordview/detail/fmDetails.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TfaHMRecTab::TfaHMRecTab(TInmateRecord &Record, const char *Name, QWidget *parent) : QWidget(parent), FRecord(Record)
{
    setObjectName(QLatin1String(Name));
}

void TfaHMRecTab::EnsureBuilt()
{
    // The flag goes up before Build, so a call that comes back here from within Build returns at
    // once instead of making the widgets twice. IsBuilt therefore answers true while Build still
    // runs.
    if (FBuilt) return;
    FBuilt = true;
    // The settings and access levels the page asks for as it is made, read at once.
    const TQvReadTogether together;
    Build();
    // A page made while it shows: its widgets show now, as those of a page
    // made before it was shown would (Qt shows them only later by itself).
    if (isVisible()) {
        // A child that was hidden by an explicit hide() stays hidden, as the visitors tab needs
        // for its warning label. Menus are children of the tab too, but count as windows and must
        // not pop up here. Deeper widgets appear with their parents.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && !(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide))) child->show();
    }
    // Told last, so the listener finds the page complete and its widgets reachable.
    if (FOnBuilt) FOnBuilt(*this);
}

TdtmHoldmark &TfaHMRecTab::Module() const { return FRecord.Module(); }

void TfaHMRecTab::SetChildRecordHost(TChildRecordHost Host)
{
    // Replaces the object whole. Actions made earlier look it up through the tab when they run, so
    // they work with the new host from then on.
    FChildRecords = std::make_unique<TChildRecordActions>(FRecord, std::move(Host));
}

TChildRecordHost TfaHMRecTab::DetailHost()
{
    TChildRecordHost host;
    host.ViewDetails = ViewDetails;
    host.HasDetails = DetailFrameInstalled;
    return host;
}

void TfaHMRecTab::UpdateChildCommands()
{
    for (plat::ActionList *actions : std::as_const(FChildActionLists)) actions->update();
}

QWidget *TfaHMRecTab::ChildRecordPage(TChildList List, QWidget *ListWidget, plat::DataGrid *Grid, QWidget *Extra)
{
    // A tab that named no host gets an empty one, so the lambdas below do not meet a null
    // FChildRecords.
    if (!FChildRecords) SetChildRecordHost({});
    auto *page = new QWidget(this);
    // The names derive from the list's: fraHMGenericGrid8 sits on fraHMGenericGrid8Page, and its
    // menu would be fraHMGenericGrid8Popup.
    page->setObjectName(ListWidget->objectName() + QStringLiteral("Page"));
    auto *actions = new plat::ActionList(page);
    FChildActionLists << actions;
    auto *bar = new QHBoxLayout;
    if (Extra) {
        Extra->setParent(page);
        bar->addWidget(Extra);
    }
    // The stretch keeps Extra at the left and pushes the command buttons to the right edge.
    bar->addStretch(1);
    QAction *view = nullptr;
    QMenu *popup = nullptr;
    for (const TChildRecordAction *row : TChildRecordActions::RowsOf(List)) {
        const bool isView = row->Command == TChildCommand::View;
        // The deleted keep-from entries share their tab with the keep-from list, whose "&View Record" is Alt+V.
        const bool viewKey = isView && List != TChildList::DeletedKeepFrom;
        QAction *action = actions->add(row->Name, QLatin1String(row->Caption), viewKey ? QKeySequence(QStringLiteral("Alt+V")) : QKeySequence());
        // Several lists have a view: the key belongs to the page in front.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The lambdas keep the row's address, so the table's rows must outlive the page. The last
        // argument names the handler: a row called actViewEvent gives
        // TfrmHMInmRecView.actViewEventExecute.
        actions->bind(action, [this, row] { FChildRecords->Run(*row); }, [this, row] { return FChildRecords->Enabled(*row); },
                      QStringLiteral("TfrmHMInmRecView.") + QLatin1String(row->Name) + QStringLiteral("Execute"));
        // Disabled, it says what would enable it.
        actions->explain(action, [this, row] { return FChildRecords->Why(*row); });
        // Keyed by name for ChildAction; a second page with a row of the same name would take over
        // the entry.
        FChildActions.insert(QLatin1String(row->Name), action);
        if (isView) view = action;
        if (row->Command == TChildCommand::Other) {
            // The menu is made at the first command that needs it, so a list without such rows
            // leaves the grid's pop-up menu as it was.
            if (!popup) {
                popup = new QMenu(page);
                popup->setObjectName(ListWidget->objectName() + QStringLiteral("Popup"));
                popup->setToolTipsVisible(true);
                connect(popup, &QMenu::aboutToShow, actions, &plat::ActionList::update);
                Grid->setPopupMenu(popup);
            }
            popup->addAction(action);
            continue;
        }
        // The temporary byte array lives until the end of this statement, so its pointer is good
        // for the call only. The row actViewEvent gets the button name bbactViewEvent.
        bar->addWidget(plat::ActionList::button((QByteArray("bb") + row->Name).constData(), QLatin1String(row->Caption), action, page));
    }
    if (view) {
        // The commands are asked again for the row just activated before the enabled state is
        // trusted. With the page as context, the connection ends when the page goes.
        connect(Grid, &plat::DataGrid::rowActivated, page, [actions, view] {
            actions->update();
            if (view->isEnabled()) view->trigger();
        });
    }
    // A list taken off another page (a tab page hides what it does not show) is shown on this one.
    ListWidget->setParent(page);
    // Qt hides a widget when its parent changes, so without this the list would stay invisible on
    // its new page.
    ListWidget->show();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListWidget, 1);
    layout->addLayout(bar);
    // The commands follow the list's rows and their state.
    if (plat::Dataset *list = FChildRecords->ListOf(List)) {
        // The action list is the receiver, so these connections end with the page although the
        // dataset may live longer.
        connect(list, &plat::Dataset::reset, actions, &plat::ActionList::scheduleUpdate);
        connect(list, &plat::Dataset::currentChanged, actions, &plat::ActionList::scheduleUpdate);
        connect(list, &plat::Dataset::stateChanged, actions, &plat::ActionList::scheduleUpdate);
    }
    // Sets the first state, as no signal of the dataset has arrived yet.
    actions->update();
    return page;
}

TfraHMGenericGrid *TfaHMRecTab::GenericGrid(const char *Name, const QList<plat::GridColumn> &Columns)
{
    auto *frame = new TfraHMGenericGrid(Columns, this);
    frame->setObjectName(QLatin1String(Name));
    return frame;
}

plat::CellLook RecordListLook(recordlooks::TRecordList List, plat::DataGrid *Grid, std::function<QString()> Juvenile)
{
    // The look keeps the bare grid pointer and asks for its dataset at each cell, so it follows a
    // change of data source but must not be used after the grid is gone.
    return [List, Grid, Juvenile = std::move(Juvenile)](int row, const QString &field, int role) -> std::optional<QVariant> {
        const plat::Dataset *rows = Grid->dataSet();
        if (!rows || !rows->isActive() || row < 0 || row >= rows->rowCountForView()) return std::nullopt;
        // A field the dataset does not have reads as an invalid QVariant, so a look can ask for a
        // name without checking first.
        const auto value = [rows, row](const QString &name) {
            const plat::Field *f = rows->findField(name);
            return f ? rows->valueAt(row, f->index()) : QVariant();
        };
        recordlooks::TRecordListContext context;
        context.Font = Grid->font();
        // Asked anew at each call, so a changed level counts from the next cell on.
        if (Juvenile) context.ViewJuvenile = Juvenile();
        return recordlooks::Cell(List, field, role, value, context);
    };
}

plat::GridColumn TextColumn(const char *Field, const QString &Title, const QString &Group, int Width)
{
    // An empty title falls back to the field name: TextColumn("CITY") alone would be headed CITY.
    const QString field = QLatin1String(Field);
    return {field, Title.isEmpty() ? field : Title, Group, plat::GridColumn::Text, Width, {}};
}

plat::GridColumn TimeColumn(const char *Field, const QString &Title, const QString &Group)
{
    plat::GridColumn column = TextColumn(Field, Title, Group);
    column.display = [](const QVariant &value, int role) -> std::optional<QVariant> {
        // Only displayed text is replaced. A null value, a value of another type or another role
        // gives nullopt; a stored 30 December 1899 14:05 has just its 14:05 formatted.
        if (role != Qt::DisplayRole || value.isNull() || value.typeId() != QMetaType::QDateTime) return std::nullopt;
        return QLocale().toString(value.toDateTime().time(), QtDateTimeFormat(QStringLiteral("t")));
    };
    return column;
}

plat::GridColumn FlagColumn(const char *Field, const QString &Title, const QString &Group)
{
    const QString field = QLatin1String(Field);
    return {field, Title.isEmpty() ? field : Title, Group, plat::GridColumn::Check, 0, {}};
}
