#include "recordview/JurisdictionCommand.h"

#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"

const QString TJurisdictionCommand::SaveFirstQuestion =
    QStringLiteral("Entering the Jurisdiction Billing form will Save all changes.\r\nSave Changes and continue?");

TJurisdictionCommand::TJurisdictionCommand(TInmateRecord &Record, std::function<void()> ShowWindow)
    : FRecord(Record), FShowWindow(std::move(ShowWindow))
{
}

bool TJurisdictionCommand::Enabled() const { return FShowWindow && FRecord.Security().ChangeJurisdiction(); }

QString TJurisdictionCommand::Why() const
{
    if (Enabled()) return {};
    if (!FShowWindow) return QStringLiteral("The jurisdiction window is not part of this program.");
    return QStringLiteral("Your access level does not allow changing an inmate's jurisdiction.");
}

bool TJurisdictionCommand::Run()
{
    // The rule is asked again: a key or a call from code is held to it too.
    if (!Enabled()) return false;
    if (FRecord.Booking().isEditing()) {
        const plat::Button answer = plat::Prompt::current().message(plat::MessageKind::Confirmation, SaveFirstQuestion,
                                                                    {plat::Button::Yes, plat::Button::Cancel}, plat::Button::Yes);
        if (answer != plat::Button::Yes) return false;
        // A new booking is stored only with its person: saving it now would
        // leave a booking that belongs to nobody.
        if (!FRecord.MayLeaveInfo()) {
            plat::Prompt::current().warning(TInmateRecord::NoInmateWarning);
            return false;
        }
        FRecord.PostBooking();
    }
    FShowWindow();
    return true;
}
