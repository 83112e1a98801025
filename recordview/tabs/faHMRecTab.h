#pragma once

#include "platform/ui/DataGrid.h"
#include "recordview/ChildRecordActions.h"
#include "recordview/RecordListLooks.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class TInmateRecord;
class TdtmHoldmark;
class TfraHMGenericGrid;
namespace plat {
class ActionList;
}

// A tab of the inmate record window: a page of its own over the booking in
// view. The window makes the tabs once the booking row is open, each an
// empty page: its widgets, lists and statements are made when it first
// comes in front (or a command first needs them), so that opening the
// window costs the header and the first tab only. The window brings each in
// front through Activate and tells them when they may be changed.
class TfaHMRecTab : public QWidget {
    Q_OBJECT
public:
    TfaHMRecTab(TInmateRecord &Record, const char *Name, QWidget *parent = nullptr);

    // Makes the page once: its widgets, their bindings and lists. A page
    // made while it shows shows its widgets at once.
    void EnsureBuilt();
    bool IsBuilt() const { return FBuilt; }
    // Told once each time a tab's page was made (the window's wiring of it).
    std::function<void(TfaHMRecTab &Tab)> FOnBuilt;

    // The tab came in front: its lists are read again and its rights asked.
    virtual void Activate() {}
    // Whether the booking in view may be changed on this tab changed; a
    // page not made yet takes the state when it is made.
    virtual void UpdateEditing() {}

    // The action of a child-record command this tab carries (actViewEvent ...), or none.
    QAction *ChildAction(const QString &Name) const { return FChildActions.value(Name); }
    // The child-record commands of the tab's lists, asked again whether enabled.
    void UpdateChildCommands();

protected:
    // The page's widgets, bindings and lists, made once by EnsureBuilt.
    virtual void Build() {}
    TdtmHoldmark &Module() const;
    // A generic booking grid of these columns, named as the window names it.
    TfraHMGenericGrid *GenericGrid(const char *Name, const QList<plat::GridColumn> &Columns);

    // The windows this tab's child-record commands show; set before the first page is made.
    void SetChildRecordHost(TChildRecordHost Host);
    // The detail window of the program, for the lists that show their rows in it.
    static TChildRecordHost DetailHost();
    // A page of the list with its child-record commands (TChildRecordActions'
    // table): the list's widget over a bar of its View, Add and Delete
    // buttons (Extra, when given, at the bar's left); an action per row
    // (Alt+V views while the page has the focus); the rows of other commands
    // in the grid's pop-up menu; a double click on a row views it, only
    // while the view is enabled.
    QWidget *ChildRecordPage(TChildList List, QWidget *ListWidget, plat::DataGrid *Grid, QWidget *Extra = nullptr);

    TInmateRecord &FRecord;
    std::unique_ptr<TChildRecordActions> FChildRecords;

private:
    QHash<QString, QAction *> FChildActions;
    QList<plat::ActionList *> FChildActionLists;
    bool FBuilt = false;
};

// The look of one of the record window's own lists (RecordListLooks) over
// the rows the grid shows; Juvenile answers the user's level for juvenile
// information when the look asks.
plat::CellLook RecordListLook(recordlooks::TRecordList List, plat::DataGrid *Grid, std::function<QString()> Juvenile = {});

// Grid column specs: a text column, a flag shown as a check box.
plat::GridColumn TextColumn(const char *Field, const QString &Title = {}, const QString &Group = {}, int Width = 0);
plat::GridColumn FlagColumn(const char *Field, const QString &Title = {}, const QString &Group = {});
// A time of day: times are stored with a date (often the zero date), and the
// column shows the time alone.
plat::GridColumn TimeColumn(const char *Field, const QString &Title = {}, const QString &Group = {});
