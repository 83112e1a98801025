#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QTabWidget;
class TQvGridSorter;

// The Property tab: the inmate's property records and the jail property
// issued to him, each on a page of its own.
class TfaHMRecPropertyTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecPropertyTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    QTabWidget *pgctrlProperty;
    TfraHMGenericGrid *fraHMGenericGrid5, *fraHMGenericGrid10;
    TQvGridSorter *PropertyGridSorter;

private:
    // --- the view, add and delete commands of the two lists
    void AddChildCommands();
};
