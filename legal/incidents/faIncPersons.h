#pragma once

#include "legal/incidents/PersonsInvolvedRules.h"

#include <QWidget>

class QAction;
class QPushButton;
class TdtmHMIncident;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// The "Persons Involved" page of the incident report window: the persons of
// the incident in work coloured by type (italic with a statement), adding
// them through the persons selection, their statements, their person-index
// records and deleting them. Its buttons stay off until the window's Edit.
class TfraIncPersons : public QWidget {
    Q_OBJECT
public:
    explicit TfraIncPersons(TdtmHMIncident &Module, QWidget *parent = nullptr);

    // The buttons' panel on (the window's Edit) or off.
    void SetEditUnlocked(bool On);
    // The rights the page reads once per window (VIEWJUV).
    void LoadRights();
    TPersonsInvolvedRules &Rules() { return FRules; }
    plat::ActionList *Actions() const { return FActions; }

    void actAddPersonsInvolvedExecute();
    void actDeletePersonInvolvedExecute();
    void actPersonsInvolvedStatementExecute();
    void actPersonsEnvolvedEditVIewExecute();

    plat::DataGrid *dbgrdPersonsInvolved;
    QWidget *pnlPersonButtons;
    QAction *actAddPersonsInvolved, *actDeletePersonInvolved, *actPersonsInvolvedStatement, *actPersonsEnvolvedEditVIew;
    QPushButton *btnAddPerson, *btnDeletePerson, *btnStatement, *btnPersonMNI;

signals:
    // A person came or went: the window renews its caption.
    void PersonsChanged();

private:
    TdtmHMIncident &FModule;
    TPersonsInvolvedRules FRules;
    plat::ActionList *FActions;
};
