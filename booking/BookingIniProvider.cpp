/*
 * Keeps the booking settings in one group of the shared settings module, testing dtmSharedINI for
 * null on each access. The Boolean pairs go through ReadBoolean and WriteBoolean, which supply the
 * group and the null test, while the two integer settings call the module themselves. Nothing is
 * cached here, so a getter asks the module again on each call. A getter and its setter each spell
 * out the key, so both must change together or a written value would not be read back.
 */
#include "booking/BookingIniProvider.h"

#include "foundation/dmSharedINI.h"

// Changing this text moves every setting below to another group and leaves the values already
// stored behind.
const QString BookingIniProvider::kGroup = QStringLiteral("Booking");

bool BookingIniProvider::ReadBoolean(const QString &Key, bool Default)
{
    return dtmSharedINI ? dtmSharedINI->GetBooleanValue(kGroup, Key, Default) : Default;
}

void BookingIniProvider::WriteBoolean(const QString &Key, bool Value)
{
    // Nothing is returned, so a caller cannot tell a dropped write from a stored one.
    if (dtmSharedINI) dtmSharedINI->WriteBooleanValue(kGroup, Key, Value);
}

// The key's spelling is part of the stored name: altering it would orphan saved values, and the
// getter would fall back to true.
bool BookingIniProvider::GetBringSkillsForward() { return ReadBoolean(QStringLiteral("BringInmateSkillsFowardOnFutureIncarceration"), true); }
void BookingIniProvider::SetBringSkillsForward(bool Value) { WriteBoolean(QStringLiteral("BringInmateSkillsFowardOnFutureIncarceration"), Value); }
// The one fixed Boolean default here that is false, so sealing must be switched on explicitly.
bool BookingIniProvider::GetAllowSealCase() { return ReadBoolean(QStringLiteral("Seal Cases"), false); }
void BookingIniProvider::SetAllowSealCase(bool Value) { WriteBoolean(QStringLiteral("Seal Cases"), Value); }
// The default comes from the caller, so while the key is absent two callers that pass different
// defaults get different answers.
bool BookingIniProvider::GetAllowVisitDefault(bool Default) { return ReadBoolean(QStringLiteral("DefaultInmateAllowVisit"), Default); }
void BookingIniProvider::SetAllowVisitDefault(bool Value) { WriteBoolean(QStringLiteral("DefaultInmateAllowVisit"), Value); }
bool BookingIniProvider::GetChargeCountsAreMandatory() { return ReadBoolean(QStringLiteral("ChargeCountsMandatory"), true); }
void BookingIniProvider::SetChargeCountsAreMandatory(bool Value) { WriteBoolean(QStringLiteral("ChargeCountsMandatory"), Value); }
bool BookingIniProvider::GetCaseLevelMandatory(bool Default) { return ReadBoolean(QStringLiteral("CaseLevelMandatory"), Default); }
void BookingIniProvider::SetCaseLevelMandatory(bool Value) { WriteBoolean(QStringLiteral("CaseLevelMandatory"), Value); }
bool BookingIniProvider::GetInmateStatusIsRequired() { return ReadBoolean(QStringLiteral("InmateStatusMandatory"), true); }
void BookingIniProvider::SetInmateStatusIsRequired(bool Value) { WriteBoolean(QStringLiteral("InmateStatusMandatory"), Value); }
bool BookingIniProvider::GetKeepFromDeleteCommentMandatory() { return ReadBoolean(QStringLiteral("KeepFromDeletedCommentsMandatory"), true); }
void BookingIniProvider::SetKeepFromDeleteCommentMandatory(bool Value) { WriteBoolean(QStringLiteral("KeepFromDeletedCommentsMandatory"), Value); }
bool BookingIniProvider::GetJurisdictionIsRequired() { return ReadBoolean(QStringLiteral("InmateJurisdictionMandatory"), true); }
void BookingIniProvider::SetJurisdicitonIsRequired(bool Value) { WriteBoolean(QStringLiteral("InmateJurisdictionMandatory"), Value); }
bool BookingIniProvider::GetSexOffenderRegistration() { return ReadBoolean(QStringLiteral("SexualPredatorOrOffenderRegisterRequire"), true); }
void BookingIniProvider::SetSexOffenderRegistration(bool Value) { WriteBoolean(QStringLiteral("SexualPredatorOrOffenderRegisterRequire"), Value); }
bool BookingIniProvider::GetVerifyObts() { return ReadBoolean(QStringLiteral("VerifyOBTSPriorToRelease"), true); }
void BookingIniProvider::SetVerifyObts(bool Value) { WriteBoolean(QStringLiteral("VerifyOBTSPriorToRelease"), Value); }

int BookingIniProvider::GetMinimumForAdp(int Default)
{
    // The key counts minutes. No range is applied here, so callers get whatever number the module
    // returns.
    return dtmSharedINI ? dtmSharedINI->GetIntegerValue(kGroup, QStringLiteral("MinimumMinutesToBeCountedForADPReport"), Default) : Default;
}

void BookingIniProvider::SetMinimumForAdp(int Value)
{
    if (dtmSharedINI) dtmSharedINI->WriteIntegerValue(kGroup, QStringLiteral("MinimumMinutesToBeCountedForADPReport"), Value);
}

TReleasePrint BookingIniProvider::GetReleasePrintOption()
{
    // The fallback 0 is the ordinal of rpAlways, so an unset option means the sheet is printed.
    const int stored = dtmSharedINI ? dtmSharedINI->GetIntegerValue(kGroup, QStringLiteral("PrintReleaseSheet"), 0) : 0;
    // Only the three ordinals are options; anything else would be no value of the type.
    switch (stored) {
    case int(TReleasePrint::rpNever): return TReleasePrint::rpNever;
    case int(TReleasePrint::rpAsk): return TReleasePrint::rpAsk;
    // Also takes the ordinary 0, which has no case of its own: 1 gives rpNever, 2 gives rpAsk, and
    // both 0 and 7 end here.
    default: return TReleasePrint::rpAlways;
    }
}

void BookingIniProvider::SetReleasePrintOption(TReleasePrint Value)
{
    // The ordinal is the stored form (rpAsk is written as 2), so renumbering the enumerators would
    // change the meaning of saved values.
    if (dtmSharedINI) dtmSharedINI->WriteIntegerValue(kGroup, QStringLiteral("PrintReleaseSheet"), int(Value));
}
