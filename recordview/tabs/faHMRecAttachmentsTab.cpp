/*
 * Puts a single attachments frame on the tab and aims it at a booking. Setup can come before or
 * after Build: the settings are kept in FSetup, and ApplySetup hands them to the frame from
 * whichever of the two runs second.
 */
#include "recordview/tabs/faHMRecAttachmentsTab.h"

#include "booking/dmHoldmark.h"
#include "devices/AttachmentCommandRules.h"
#include "devices/faAttachments.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUserAccessLib.h"

#include <QVBoxLayout>

TfaHMRecAttachmentsTab::TfaHMRecAttachmentsTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsAttachments", parent) {}

void TfaHMRecAttachmentsTab::Build()
{
    fraAttachments1 = new TfraAttachments(this);
    fraAttachments1->setObjectName(QStringLiteral("fraAttachments1"));
    (new QVBoxLayout(this))->addWidget(fraAttachments1);
    if (FSetup) ApplySetup();
}

void TfaHMRecAttachmentsTab::Setup(const QString &UserKey, const QString &DeleteLevel, bool EditingEnabled)
{
    // The booking as it is now, should the page be made later.
    FSetup = TSetup{Module().xsHMNO, UserKey, DeleteLevel, EditingEnabled};
    if (IsBuilt()) ApplySetup();
}

void TfaHMRecAttachmentsTab::ApplySetup()
{
    fraAttachments1->SetConnection(Module().dbJAIL);
    fraAttachments1->SetTableName(QStringLiteral("HMAttachments"));
    // FSetup holds the booking number as it was when Setup ran, so a move to another booking needs
    // a new Setup before Activate refreshes the list.
    fraAttachments1->SetAttachedToFKey(FSetup->BookNo);
    fraAttachments1->SetUserFKey(FSetup->UserKey);
    fraAttachments1->SetAccessDelete(StrToAccessLevel(FSetup->DeleteLevel));
    fraAttachments1->SetEditingEnabled(FSetup->EditingEnabled, AttachmentRightWhy(QStringLiteral("Modify_Attachments")));
}

void TfaHMRecAttachmentsTab::Activate()
{
    fraAttachments1->actRefreshExecute();
    fraAttachments1->setFocus();
}
