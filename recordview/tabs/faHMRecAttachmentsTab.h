#pragma once

#include "recordview/tabs/faHMRecTab.h"

#include <optional>

class TfraAttachments;

// The Attachments tab: the files kept with the booking.
class TfaHMRecAttachmentsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecAttachmentsTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    // The frame on the booking's attachments, with the user's key and rights.
    void Setup(const QString &UserKey, const QString &DeleteLevel, bool EditingEnabled);

    TfraAttachments *fraAttachments1 = nullptr;

protected:
    void Build() override;

private:
    struct TSetup {
        QString BookNo, UserKey, DeleteLevel;
        bool EditingEnabled = false;
    };
    void ApplySetup();
    std::optional<TSetup> FSetup;
};
