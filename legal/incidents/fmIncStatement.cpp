/*
 * Fits the shared person-statement window to the incident module, supplying the incident's
 * statement source, the window size and the spell-check login, while editing, saving and closing
 * stay with the base class.
 */
#include "legal/incidents/fmIncStatement.h"

#include "legal/incidents/dmHMIncident.h"

TfrmIncStatement::TfrmIncStatement(TdtmHMIncident &Incident, QWidget *parent)
    : TfrmPersonStatement(TPersonStatement(Incident), "TfrmIncStatement", parent), FIncident(Incident)
{
    setObjectName(QStringLiteral("frmIncStatement"));
    resize(1024, 768);
}

void TfrmIncStatement::FormShow()
{
    // The base sets caption and spell checker first, then the persons are re-read.
    TfrmPersonStatement::FormShow();
    // The persons as stored now, unless one is being added.
    Statement().Refresh();
}

QString TfrmIncStatement::SpellCheckUser() const { return FIncident.xsUserName; }

int ViewIncidentPersonStatement(TdtmHMIncident &Incident)
{
    TfrmIncStatement window(Incident, DialogOwner());
    return window.exec();
}
