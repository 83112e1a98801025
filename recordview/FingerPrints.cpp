/*
 * Decides when the fingerprint commands are offered for the booking in view and carries them out
 * through the booking side's libraries. The rule methods read the levels and mode flags that
 * TdtmHoldmark keeps, and the Why methods run the matching rule first, so a reason is given
 * exactly when the command is disabled. Capture and the check before a release share the library
 * path, the officer's number and the settings of the Holdmark section. Person and booking number
 * are taken from FRecord and its module at the time of the call, so a booking must be in view by
 * then.
 */
#include "recordview/FingerPrints.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/utHMLibraryLinks.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utLibPath.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/InmateRecord.h"

const QString TFingerPrints::kLinkFirst = QStringLiteral(
    "You must first link to a person in the MNI and enter the \r\nfollowing information:\r\n  Date of Birth\r\n  Name\r\n  Gender\r\n  Race");
const QString TFingerPrints::kNoPrintsOnFile =
    QStringLiteral("The option to verify the inmates fingerprint on release will be skipped for this inmate.  The inmate does not "
                   "have any fingerprints on file to check.  ");
const QString TFingerPrints::kPrintNotMatched =
    QStringLiteral("A fingerprint was not matched.  Do you want to try again?  \r\n\r\nClick Yes to try to match a fingerprint "
                   "again.\r\nClick No to skip fingerprint matching and continue release.\r\nClick Cancel to stop releasing the "
                   "inmate.");

namespace {

bool fullPrintRight(const QString &level) { return level == QLatin1String("FA"); }

// The fallback also serves while dtmSharedINI is null, so callers get a number even without the
// shared settings.
int holdmarkInteger(const char *id, int fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetIntegerValue(QStringLiteral("Holdmark"), QLatin1String(id), fallback) : fallback;
}

} // namespace

QString TFingerPrints::InterfaceCaption(bool Active) { return Active ? QStringLiteral("Fingerprint &Interface") : QStringLiteral("N/A"); }

// A released booking depends on the last term: with module and fingerprint levels FA and
// xsEditReleasedInmate XX the answer is false, while a current booking with the same levels gives
// true.
bool TFingerPrints::InterfaceEnabled(bool Active, bool AddInmateEnabled) const
{
    const TdtmHoldmark &m = FRecord.Module();
    if (!Active || m.xbViewMode || AddInmateEnabled) return false;
    const bool current = FRecord.IsCurrent() && !m.xbIsRelease;
    return fullPrintRight(m.xsHMAccessLevel) && fullPrintRight(m.xsFingerPrint) && (current || fullPrintRight(m.xsEditReleasedInmate));
}

// Unlike InterfaceEnabled, this has no level that opens the command for a released booking, so
// xsEditReleasedInmate is not looked at.
bool TFingerPrints::CaptureEnabled(bool Capture, bool AddInmateEnabled) const
{
    const TdtmHoldmark &m = FRecord.Module();
    const bool current = FRecord.IsCurrent() && !m.xbIsRelease;
    return Capture && fullPrintRight(m.xsBookInmateAccess) && fullPrintRight(m.xsHMAccessLevel) && current && !m.xbViewMode && !AddInmateEnabled;
}

// The tests must cover the other terms of InterfaceEnabled in full, because the last line blames
// the released booking's right for whatever is left. A term added to the rule needs its own reason
// above that line.
QString TFingerPrints::InterfaceWhy(bool Active, bool AddInmateEnabled) const
{
    if (InterfaceEnabled(Active, AddInmateEnabled)) return {};
    const TdtmHoldmark &m = FRecord.Module();
    if (!Active) return QStringLiteral("The site does not use a fingerprint interface.");
    if (m.xbViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (AddInmateEnabled) return QStringLiteral("Add the inmate from the MNI first.");
    if (!fullPrintRight(m.xsHMAccessLevel) || !fullPrintRight(m.xsFingerPrint))
        return QStringLiteral("Your access level does not allow sending fingerprints.");
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

// Several causes may hold at once, and the first in this order is told: a released booking opened
// for viewing gives the viewing reason. The last line stands for xsBookInmateAccess and
// xsHMAccessLevel together.
QString TFingerPrints::CaptureWhy(bool Capture, bool AddInmateEnabled) const
{
    if (CaptureEnabled(Capture, AddInmateEnabled)) return {};
    const TdtmHoldmark &m = FRecord.Module();
    if (!Capture) return QStringLiteral("The site does not capture fingerprints at booking.");
    if (m.xbViewMode) return QStringLiteral("The booking is open for viewing only.");
    if (!FRecord.IsCurrent() || m.xbIsRelease) return QStringLiteral("The inmate is released already.");
    if (AddInmateEnabled) return QStringLiteral("Add the inmate from the MNI first.");
    return QStringLiteral("Your access level does not allow booking an inmate.");
}

QString TFingerPrints::LibraryPath() const
{
    const QString name = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("Holdmark"), QStringLiteral("CaptureFingerPrintsDll"),
                                                                     QStringLiteral("ZuDaZudedUviri.dll"))
                                      : QStringLiteral("ZuDaZudedUviri.dll");
    // The folder and the file name are joined as they are; no separator is added here.
    return GetLibPath() + name;
}

QString TFingerPrints::OfficerPerNo() const
{
    return dtmAccess ? dtmAccess->GetLoginPERNO(FRecord.Module().xsHMUserName).trimmed() : QString();
}

void TFingerPrints::FingerPrintInterface(const std::function<void()> &ReopenTab)
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Prompt &prompt = plat::Prompt::current();
    if (FRecord.Value(QStringLiteral("VORNID")).toString().trimmed().isEmpty()) {
        prompt.warning(kLinkFirst);
        return;
    }
    // Posting comes before the question, so the changes stay stored even when the officer then
    // answers No. PostBooking throws when the right to change is gone, and the hand-over is then
    // not reached.
    FRecord.PostBooking();
    if (!prompt.confirm(QStringLiteral("Access Fingerprint Interface?"))) return;
    ProcessFingerPrintInDll(m.xsHMNO, m.xsHMMNINO);
    if (ReopenTab) ReopenTab();
}

void TFingerPrints::CapturePrints()
{
    TdtmHoldmark &m = FRecord.Module();
    const int minToCapture = holdmarkInteger("CaptureFingerPrintsMinToCapture", 10);
    const int minPercentage = holdmarkInteger("CaptureFingerPrintsMinPercentage", 70);
    // The count is narrowed to 16 bits for the library, so a setting from 0 to 65535 arrives
    // unchanged.
    CaptureAndMatchAllPrintsInDll(LibraryPath(), FRecord.Value(QStringLiteral("VORNID")).toString(), m.xsHMNO, OfficerPerNo(),
                                  quint16(minToCapture), minPercentage, false);
}

// True lets the release go on, which covers a skipped check as well as a match; false stops it.
bool TFingerPrints::VerifyReleasePrints(bool CaptureFingerPrints)
{
    if (!CaptureFingerPrints) return true;
    TdtmHoldmark &m = FRecord.Module();
    plat::Prompt &prompt = plat::Prompt::current();
    try {
        const QString person = FRecord.Value(QStringLiteral("VORNID")).toString();
        const int prints = m.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) AS Counted FROM MNIBiometrics WHERE MNINo = :MNINo"),
                                            {{QStringLiteral("MNINo"), person}})
                               .toInt();
        if (prints < 1) {
            prompt.information(kNoPrintsOnFile);
            return true;
        }
        if (!prompt.confirm(QStringLiteral("Do you want to match fingerprint(s) for the inmate?"))) return true;
        const QString library = LibraryPath();
        const QString perNo = OfficerPerNo();
        for (;;) {
            // The percentage is read again on each pass.
            const int minPercentage = holdmarkInteger("CaptureFingerPrintsMinPercentage", 70);
            // The low byte of the library's answer decides and the higher ones are masked off:
            // 0x0101 is a match, 0x0100 is not.
            if ((MatchAllPrintsInDll(library, person, m.xsHMNO, perNo, minPercentage) & 0xFF) != 0) return true;
            const plat::Button answer = prompt.message(plat::MessageKind::Confirmation, kPrintNotMatched,
                                                       {plat::Button::Yes, plat::Button::No, plat::Button::Cancel}, plat::Button::Yes,
                                                       QStringLiteral("Confirm"));
            if (answer == plat::Button::Yes) continue;
            // A box closed otherwise stops the release, as Cancel does.
            return answer == plat::Button::No;
        }
    } catch (const plat::AbortError &) {
        // An abort stops the release silently, without the warning that other errors give.
        return false;
    } catch (const std::exception &e) {
        // A check that fails, for example on a database error, stops the release instead of
        // counting as a skipped check.
        prompt.warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfrmHMInmRecView.VerifyReleasePrints")));
        return false;
    }
}
