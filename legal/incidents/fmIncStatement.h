#pragma once

#include "legal/incidents/fmPersonStatement.h"

// The statement of the incident person in hand (the incident module's
// qryIncPer on the incident in work): edited only at the incident level
// "FA" while the incident is not completed.
class TfrmIncStatement : public TfrmPersonStatement {
    Q_OBJECT
public:
    explicit TfrmIncStatement(TdtmHMIncident &Incident, QWidget *parent = nullptr);

protected:
    void FormShow() override;
    QString SpellCheckUser() const override;
    int CloseResult() const override { return 2; }

private:
    TdtmHMIncident &FIncident;
};

// Shows the statement of the incident person in hand; answers the modal result.
int ViewIncidentPersonStatement(TdtmHMIncident &Incident);
