#pragma once

#include "platform/ui/DataGrid.h"

#include <QString>
#include <QWidget>

class TInmateRecord;
class TdtmHoldmark;
class TfraHMGenericGrid;

// A tab of the inmate record window: a page of its own over the booking in
// view. The window makes the tabs once the booking row is open, brings each
// in front through Activate and tells them when they may be changed.
class TfaHMRecTab : public QWidget {
    Q_OBJECT
public:
    TfaHMRecTab(TInmateRecord &Record, const char *Name, QWidget *parent = nullptr);

    // The tab came in front: its lists are read again and its rights asked.
    virtual void Activate() {}
    // Whether the booking in view may be changed on this tab changed.
    virtual void UpdateEditing() {}

protected:
    TdtmHoldmark &Module() const;
    // A generic booking grid of these columns, named as the window names it.
    TfraHMGenericGrid *GenericGrid(const char *Name, const QList<plat::GridColumn> &Columns);

    TInmateRecord &FRecord;
};

// Grid column specs: a text column, a flag shown as a check box.
plat::GridColumn TextColumn(const char *Field, const QString &Title = {}, const QString &Group = {}, int Width = 0);
plat::GridColumn FlagColumn(const char *Field, const QString &Title = {}, const QString &Group = {});
// A time of day: times are stored with a date (often the zero date), and the
// column shows the time alone.
plat::GridColumn TimeColumn(const char *Field, const QString &Title = {}, const QString &Group = {});
