#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QAction;
class QMenu;
class QTabWidget;
class TQvGridSorter;
namespace plat {
class ActionList;
}

// The Property tab: the inmate's property records and the jail property
// issued to him, each on a page of its own.
class TfaHMRecPropertyTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecPropertyTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    QTabWidget *pgctrlProperty = nullptr;
    TfraHMGenericGrid *fraHMGenericGrid5 = nullptr, *fraHMGenericGrid10 = nullptr;
    TQvGridSorter *PropertyGridSorter = nullptr;

    // --- releasing the selected property record (TPropertyRecordRelease)
    // "Release To Relative": to the person the property release dialog names.
    void actReleasePropertyToReleativeExecute();
    // "Release To Inmate".
    void actReleaseToInmateExecute();
    QMenu *ppmPropreleaseUnrelease = nullptr;
    QAction *actReleasePropertyToReleative = nullptr, *actReleaseToInmate = nullptr;

private:
    // --- the view, add and delete commands of the two lists
    void AddChildCommands();
    void BuildReleaseCommands();
    plat::ActionList *FReleaseActions = nullptr;

protected:
    void Build() override;
};
