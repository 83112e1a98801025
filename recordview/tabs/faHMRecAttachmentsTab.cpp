#include "recordview/tabs/faHMRecAttachmentsTab.h"

#include "booking/dmHoldmark.h"
#include "devices/faAttachments.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUserAccessLib.h"

#include <QVBoxLayout>

TfaHMRecAttachmentsTab::TfaHMRecAttachmentsTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsAttachments", parent)
{
    fraAttachments1 = new TfraAttachments(this);
    fraAttachments1->setObjectName(QStringLiteral("fraAttachments1"));
    (new QVBoxLayout(this))->addWidget(fraAttachments1);
}

void TfaHMRecAttachmentsTab::Setup(const QString &UserKey, const QString &DeleteLevel, bool EditingEnabled)
{
    TdtmHoldmark &m = Module();
    fraAttachments1->SetConnection(m.dbJAIL);
    fraAttachments1->SetTableName(QStringLiteral("HMAttachments"));
    fraAttachments1->SetAttachedToFKey(m.xsHMNO);
    fraAttachments1->SetUserFKey(UserKey);
    fraAttachments1->SetAccessDelete(StrToAccessLevel(DeleteLevel));
    fraAttachments1->SetEditingEnabled(EditingEnabled);
}

void TfaHMRecAttachmentsTab::Activate()
{
    fraAttachments1->actRefreshExecute();
    fraAttachments1->setFocus();
}
