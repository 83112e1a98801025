#pragma once

#include <QString>

// How a release prints the release sheet; stored as its ordinal.
enum class TReleasePrint { rpAlways = 0, rpNever = 1, rpAsk = 2 };

// The booking side's settings of the shared settings group "Booking", each
// with a typed getter and setter and a fixed default (or one the caller
// gives). Without the shared settings module every getter gives its default
// and every setter does nothing; a missing or malformed value reads as the
// default.
class BookingIniProvider {
public:
    BookingIniProvider() = delete;

    static const QString kGroup;

    static bool GetBringSkillsForward();
    static void SetBringSkillsForward(bool Value);
    // Stored under "Seal Cases", with its blank.
    static bool GetAllowSealCase();
    static void SetAllowSealCase(bool Value);
    static bool GetAllowVisitDefault(bool Default);
    static void SetAllowVisitDefault(bool Value);
    static bool GetChargeCountsAreMandatory();
    static void SetChargeCountsAreMandatory(bool Value);
    static bool GetCaseLevelMandatory(bool Default);
    static void SetCaseLevelMandatory(bool Value);
    static bool GetInmateStatusIsRequired();
    static void SetInmateStatusIsRequired(bool Value);
    static bool GetKeepFromDeleteCommentMandatory();
    static void SetKeepFromDeleteCommentMandatory(bool Value);
    static int GetMinimumForAdp(int Default);
    static void SetMinimumForAdp(int Value);
    static bool GetJurisdictionIsRequired();
    static void SetJurisdicitonIsRequired(bool Value);
    // A stored value that is not 0, 1 or 2 reads as rpAlways.
    static TReleasePrint GetReleasePrintOption();
    static void SetReleasePrintOption(TReleasePrint Value);
    static bool GetSexOffenderRegistration();
    static void SetSexOffenderRegistration(bool Value);
    static bool GetVerifyObts();
    static void SetVerifyObts(bool Value);

private:
    static bool ReadBoolean(const QString &Key, bool Default);
    static void WriteBoolean(const QString &Key, bool Value);
};
