#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

class QObject;
class TInmateRecord;
class TValidationList;
class TdtmHoldmark;

// What the Release tab shows when the officer asks to release: the texts of
// its fields (an empty text means not set) and the ticks of its boxes.
struct TReleaseTabValues {
    QString Jurisdiction;
    QString InmateStatus;
    QDate ReleaseDate;   // invalid: not set
    QTime ReleaseTime;   // invalid: not set
    QString Supervisor;
    QString Officer;
    bool DoNotRelease = false;
    bool Hold = false;
    bool HoldForExtradition = false;
    // The reasons for release, in the order the reason rule tests them.
    bool Escape = false, TimeServed = false, Other = false, RorPtrOther = false, CourtOrder = false, Transferred = false,
         DemandingAgency = false, ExtraditedTo = false, CareCenter = false, BondOutPayment = false, Furlough = false;
    QString BondOutAmount;
    QString ExtraditionPlace;
    QString DemandingAgencyName;
};

// The controls a failed rule points the officer at (none where the rule
// names none). The rules never touch them; the tab paints them.
struct TReleaseControls {
    QObject *dedDateOfRelease = nullptr;
    QObject *edTimeOfRelease = nullptr;
    QObject *dlstSupervisorName = nullptr;
    QObject *dlstOfficerName = nullptr;
    QObject *dedBondOutAmount = nullptr;
    QObject *dedExtraditionTo = nullptr;
    QObject *dedDemandingAgency = nullptr;
};

// How the checks reach the screen: the errors and warnings dialogs (the
// warnings one answers true for "Release Inmate") and the highlight of a
// failed control. The Release tab fills them with its dialogs; tests record.
struct TReleaseDialogs {
    std::function<void(const QString &InmateName, TValidationList &List)> ShowErrors;
    std::function<bool(const QString &InmateName, TValidationList &List)> ShowWarnings;
    std::function<void(QObject *Control)> Highlight;
};

// Whether the booking in view may be released: sixteen error rules that
// block the release, up to seven warnings the officer may override, the sex
// offender registration notice and the fingerprint check of the person who
// walks out. Widget-free: the tab's values come in as a snapshot, the
// questions go through the prompt and the dialogs through TReleaseDialogs.
// The booking in view is the record's (tblHoldmark for a current booking).
class TReleaseRules {
public:
    TReleaseRules(TInmateRecord &Record, TReleaseDialogs Dialogs, TReleaseControls Controls = {});

    // The whole check, as the release runs it once the booking row is posted
    // and xsInmateName, xsHMNO and xsHMMNINO name the booking. False when
    // the release must not go on (the officer has been told). A check that
    // cannot read what it checks never passes: the officer is told what could
    // not be read and the answer is False. Any other unexpected failure is
    // raised again with " / procedure: TfrmHMInmRecView.InmateCanBeReleased".
    bool InmateCanBeReleased(const TReleaseTabValues &Values, bool CaptureFingerPrints);

    // The values as the tab shows them: the booking row in view, which its
    // fields are bound to.
    static TReleaseTabValues ValuesOf(const TInmateRecord &Record);

    // The two lists, built for one run over the values (not validated).
    void AddReleaseErrorRules(TValidationList &List, const TReleaseTabValues &Values);
    void AddReleaseWarningRules(TValidationList &List);

    // The fingerprint check before a release (Holdmark / CaptureFingerPrints
    // on; TFingerPrints): skipped without prints on file or when the officer
    // does not want it; a match, or No after a miss, lets the release go on;
    // Cancel, or a failure (shown), stops it.
    bool VerifyReleasePrints(bool CaptureFingerPrints);

    // The officer acknowledged the registration: his name and personnel
    // number on the booking row, with the log row, in one transaction; the
    // booking row shows them afterwards. A failure is raised with
    // " / procedure: TfrmHMInmRecView.UpdateInmateRecordSexualOffenderOfficerAcknowledgement".
    void UpdateInmateRecordSexualOffenderOfficerAcknowledgement(const QString &OfficerName, const QString &OfficerPerNo,
                                                                const QString &MNINo, const QString &BookNo);

    // The signed-in officer as the release records him: his employee name
    // (the login when he has none) and personnel number.
    QString OfficerName() const;
    QString OfficerPerNo() const;

    // Texts the officer sees.
    static QString NotReleasedText(const QString &InmateName);
    // A check that could not read what it checks ("%1": what) stops the release.
    static QString NotReadText(const QString &What);
    static const QString kRegistrationCaption, kRegistrationText;

private:
    void RegistrationNotice();
    void HighlightFailedControls(TValidationList &List);
    void NotReleased();
    // The booking's column, null when there is no row.
    QVariant Booking(const char *Field) const;

    TInmateRecord &FRecord;
    TReleaseDialogs FDialogs;
    TReleaseControls FControls;
};
