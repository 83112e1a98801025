#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/incidents/faPersonType.h"
#include "legal/events/EventPersons.h"

class QPushButton;
class TdtmHoldmark;

// "Persons": one person added to the event in hand. The officer picks the
// type of person and a person of that type from its list; a person the event
// lists already is refused and the dialog stays for another choice.
class TfrmEvnPersonsSelection : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmEvnPersonsSelection(TdtmHoldmark &Holdmark, const QString &EventUniqueKey, QWidget *parent = nullptr);

    TEventPersons::TPersonType ChosenType() const;
    void Button1Click();
    // Escape is "Cancel".
    void reject() override { done(2); }

    TfraPersonType *rgTypeOfPerson;
    QPushButton *Button1, *Button2;
    QString FxsEvent_UniqueKey;

private:
    TEventPersons FPersons;
};

// Shows the dialog for the event of that key; answers its modal result.
int ViewEventPersonsSelection(const QString &EventUniqueKey);
