#pragma once

#include "booking/HoldmarkFacility.h"
#include "recordview/RecordReread.h"
#include "recordview/RecordSecurity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class TdtmHoldmark;
class TdtmSentencingNew;
namespace plat {
class Dataset;
}

// The tabs of the inmate record window in their order. The index also names
// the kind of child record the detail window shows for the tab's list.
enum THMRecordTab : int {
    tabInfo = 0,
    tabProperty = 1,
    tabMedicalScreening = 2,
    tabClassification = 3,
    tabVisitors = 4,
    tabCases = 5,
    tabSentence = 6,
    tabEvents = 7,
    tabTransportation = 8,
    tabRelease = 9,
    tabOfficerLog = 10,
    tabAttachments = 11,
    tabAllVictims = 12,
    tabSpecialRequirements = 13,
    tabIncidents = 14,
    kRecordTabCount = 15
};

// The window's own rights, asked once when it is made.
struct TRecordWindowRights {
    QString SuspendWatch, CompleteWatch, EditInmateVisitRestriction, DeleteAttachments, ModifyAttachments;
};

// A bond option column of the cases list as the site names it: its title,
// or no column at all (an empty title) when the site gave it no name.
struct TBondOptionColumn {
    QString Field;
    QString Title;
};

// The booking in view of the inmate record window and what the window does
// with it that needs no screen. The booking module holds the booking and its
// modes (insert, view only, released); this reads them and never sets them.
// While it lasts the module works at the booking's own facility, however the
// window was opened (the booking main window of any facility, the desk, a
// new booking): the reports select the booking by it and what the window
// writes carries it. The facility before is the module's again at the end.
class TInmateRecord {
public:
    explicit TInmateRecord(TdtmHoldmark &Holdmark);
    ~TInmateRecord();
    TInmateRecord(const TInmateRecord &) = delete;
    TInmateRecord &operator=(const TInmateRecord &) = delete;

    TdtmHoldmark &Module() const { return m_module; }
    // The row of the booking in view: the module's booking dataset in use
    // (tblHoldmark or qryHMHisto), tblHoldmark when none is set.
    plat::Dataset &Booking() const;
    // The booking in view is a current one.
    bool IsCurrent() const;
    // A flag (or any column) of the booking row; false / null while there is no row.
    bool Flag(const QString &Field) const;
    QVariant Value(const QString &Field) const;

    // --- opening
    // Puts the booking of that number and key in view for the window, to be
    // changed (neither new nor view only): a current booking on tblHoldmark,
    // a released one (Released) on qryHMHisto. False, after telling why, when
    // the booking is not there (any more).
    static bool OpenBooking(TdtmHoldmark &Holdmark, const QString &BookNo, const QString &UniqueKey, bool Released);
    // The numbers of the booking in view into the module (booking and person
    // number, full name, row key) and the three bond totals cleared.
    void TakeBookingInView();
    // For a current booking shown to edit (not new, not view only): the
    // person's newest frontal mug shot into the booking when it differs, and
    // the age today. A failed age update leaves the stored age.
    void SynchronizeMugShotAndAge();

    // The housing unit the booking's latest custody assessment recommends; empty when none does.
    QString HousingRecommendation() const;

    // --- rights: levels of the booking user (suite JAIL), "XX" when none
    QString AccessLevel(const QString &Module, const QString &Section) const;
    // The rights the window asks at creation into the module's fields; the
    // window's own come back.
    TRecordWindowRights LoadCreationRights();
    // The rights the tab asks each time it comes in front, into the module's fields.
    void LoadTabRights(int Tab);
    // What the booking user may change of the booking in view now: the
    // record's state and the levels the module holds, as last asked.
    TRecordSecurity Security() const;
    // The booking in view may be changed at all: not view only, and a
    // current booking, or a released one with EDIT_RELEASED "FA"; the booking
    // level "FA".
    bool RecordEditable() const;
    // The classification groups (custody, custody level, inmate worker, work
    // release, codes, status): editable as the record, with the
    // classification level "FA" too.
    bool ClassificationEditable() const;

    // --- tabs
    // Leaving the Info tab is refused in insert mode while the booking has
    // no person: the warning to show then.
    bool MayLeaveInfo() const;
    static const QString NoInmateWarning;
    // The booking row read again from the server, when it is not being edited.
    void RefreshBookingRow();
    // The same, when the row shown could differ from what is stored
    // (TRecordReread): a tab coming in front shows the booking as stored.
    void RefreshBookingRowIfChanged();
    // The cases list's guard while the window is open: before a case enters
    // edit, a sealed case is refused (silently) to a user without full access
    // to sealed cases; otherwise the totals are cleared as the module's own
    // handler does. Restore puts the module's own handler back.
    void InstallCasesGuard();
    void RestoreCasesBeforeEdit();
    bool CasesGuardInstalled() const { return m_guardInstalled; }
    // The bond option columns of the cases list: each named by the site's
    // UserStrings setting, prefixed "Judge " or "LEO ".
    static QList<TBondOptionColumn> BondOptionColumns(const std::function<QString(const QString &Key)> &UserString);

    // --- the Sentence tab
    // Saves a pending change of the booking row, then shows the sentencing
    // library's form for the booking (the library named by Sentencing /
    // DLLName) and, unless the record is view only, brings the booking's
    // weekender status up to date and reads the row again. The fingerprint
    // interface library is let go afterwards. False when the library could
    // not be used (it told why).
    bool ShowSentenceForm();

    // --- saving
    // Posts the booking row in use together with its log row (Note2, event
    // table HOLDMARK), the right to change the booking asked again inside the
    // transaction. False after telling why when the right is gone or the
    // database refused: the changes stay in the row.
    bool SaveBooking(const QString &Note2);
    // Posts the booking row in use in a transaction of its own, the right to
    // change the booking asked again inside it (EHoldmarkError when it is gone).
    void PostBooking();
    // What the officer entered in a booking row being edited (nothing for a
    // row that is not), and those values put back into the row after a
    // write that did not commit (quietly: the write's failure is what is told).
    using TEnteredValues = QList<std::pair<QString, QVariant>>;
    static TEnteredValues EnteredValues(const plat::Dataset &Row);
    static void PutBack(plat::Dataset &Row, const TEnteredValues &Entered);
    // Inside the caller's transaction: the booking may still be changed by the
    // booking user, as the server's rights say now.
    bool RightToChangeStands() const;
    // The required values missing: "Inmate Jurisdiction is required." when
    // the site requires the jurisdiction, "Inmate Status is required." when it
    // requires the status; checked independently.
    bool JurisdictionMissing() const;
    bool StatusMissing() const;
    // The messages of the required values missing where a save asks for them
    // (a current booking changed by a user with the full booking and
    // classification levels), jurisdiction first.
    QStringList MissingRequiredValues() const;

    // --- closing
    // Drops unsaved changes of the booking row in view, brings the weekender
    // status up to date (unless view only), clears the bond totals, reads the
    // booking list again for a current booking and gives the cases list its
    // own handler back; the progress window shows meanwhile.
    void CloseRecord();

    // --- the suicide screening ("Suicide Test")
    // With configured tests, asks whether to start a new test (offered only
    // with full module rights on a current booking not shown for viewing) or
    // to look at the tests taken, and opens the screens of the booking side's
    // neighbours; without any, a warning. The list of tests is closed after.
    void SuicideTest();

private:
    TdtmSentencingNew &Sentencing();

    TdtmHoldmark &m_module;
    THoldmarkFacilityScope m_facility;
    std::unique_ptr<TdtmSentencingNew> m_sentencing;
    bool m_guardInstalled = false;
    // The window's EDITRESTRICTION level, asked at creation.
    QString m_editRestriction;
    // The booking row's last reading.
    TRecordReread m_bookingRead{{QStringLiteral("HOLDMARK"), QStringLiteral("HMHISTO")}};
};
