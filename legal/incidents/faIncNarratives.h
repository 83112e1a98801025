#pragma once

#include <QWidget>
#include <functional>

class QPushButton;
class TdtmHMIncident;
class TIncidentNarratives;
namespace plat {
class DataGrid;
}

// The "Narrative" page of the incident report window: the incident's
// narratives (unfinished ones in fuchsia), adding one, opening one in the
// narrative editor and deleting one. Add and Delete are on only between the
// window's Edit and an approval.
class TfraIncNarratives : public QWidget {
    Q_OBJECT
public:
    // ShowEditor opens the narrative editor (true: a new narrative).
    TfraIncNarratives(TdtmHMIncident &Module, TIncidentNarratives &Rules, std::function<void(bool)> ShowEditor, QWidget *parent = nullptr);

    void EnableNarrativeButtons(bool Enabled);

    void btnAddNarClick();
    void btnViewNarClick();
    void btnDelNarClick();

    plat::DataGrid *dgrNarrative;
    QPushButton *btnAddNar, *btnViewNar, *btnDelNar;
    // The key to the fuchsia rows ("Not Finished"), shown while the list has such a row.
    QWidget *pnlLegend;

private:
    void UpdateLegend();

    void Guard(const std::function<void()> &Command, const char *Routine);

    TdtmHMIncident &FModule;
    TIncidentNarratives &FRules;
    std::function<void(bool)> FShowEditor;
};
