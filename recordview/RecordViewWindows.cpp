#include "recordview/RecordViewWindows.h"

#include "booking/dmHoldmark.h"
#include "legal/cases/faCases.h"
#include "legal/cases/fmHMVictimsList.h"
#include "legal/transport/faTrasportation.h"
#include "recordview/detail/fmDetails.h"
#include "recordview/InmateRecord.h"
#include "recordview/fmHMInmRecView.h"

namespace {

class TInmateRecordWindow final : public IInmateRecordView {
public:
    int ViewInmateRecord() override { return ::ViewInmateRecord(); }
};

} // namespace

void InstallRecordViewWindows(TdtmHoldmark &Holdmark)
{
    static TInmateRecordWindow window;
    Holdmark.InmateRecordView = &window;
    // The detail window's case frame (kind 5) over the module's current case.
    TdtmHoldmark *module = &Holdmark;
    DetailLegalFrames().CreateCaseFrame = [module] { return CreateCaseFrame(*module); };
    // Kind 12: the victims window over the victim in hand.
    DetailLegalFrames().ViewVictimQuickRecord = [module] { ViewVictimQuickRecord(*module); };
    // Kind 8: the transportation frame over the module's booking in hand.
    DetailLegalFrames().CreateTransportationFrame = CreateTransportationFrame;
}

int ViewBookingRecord(const QString &BookNo, const QString &UniqueKey, bool Released)
{
    if (!dtmHoldmark || !TInmateRecord::OpenBooking(*dtmHoldmark, BookNo, UniqueKey, Released)) return 0;
    return ViewInmateRecord();
}
