#pragma once

#include "foundation/utTransLog.h"

#include <QPair>
#include <QString>
#include <QStringList>

class ITransLogData;
class IUserInformation;
namespace plat {
class Dataset;
}

// The pages of the medical screening frame, by index.
enum TMedicalPage : int { mpGeneralInfo = 0, mpMedicalScreening = 1, mpMedicalContinued = 2, mpMedicalComments = 3 };

// What the frame's commands are enabled by.
struct TMedicalScreeningState {
    bool HasMedicalAccess = false;
    bool IsReleased = false;
    bool ViewMode = false;
    // The record's dataset: browse, or editing (edit or insert).
    bool Browsing = true;
    bool Editing = false;
    bool Inserting = false;
    int ActivePage = mpGeneralInfo;
};

// The rules of one medical screening record of a booking (an HMMEDI row the
// host hands in), widget-free: who may see the confidential pages, which
// commands are enabled, the log rows of each step, the checks of the masked
// texts, saving, the screener's personnel number and the print. A save
// writes its log row in the transaction of the post, so a post the database
// refuses leaves the record being edited and logs nothing.
class TMedicalScreeningRecord {
public:
    TMedicalScreeningRecord(bool HasMedicalAccess, plat::Dataset *MedicalData, ITransLogData *TransactionLogData,
                            IUserInformation *UserInfo, bool IsReleased, bool ViewMode, const QString &FacilityId);

    // --- enabling
    static bool EditEnabled(const TMedicalScreeningState &s);
    static bool SaveEnabled(const TMedicalScreeningState &s);
    static bool PrintEnabled(const TMedicalScreeningState &s);
    static bool SpellCheckEnabled(const TMedicalScreeningState &s);
    // What would enable each; empty while it is enabled.
    static QString EditWhy(const TMedicalScreeningState &s);
    static QString SaveWhy(const TMedicalScreeningState &s);
    static QString SpellCheckWhy(const TMedicalScreeningState &s);
    // Over the record's pages while they are locked: what opens them.
    static QString LockedWhy(const TMedicalScreeningState &s);
    // The confidential pages (1 to 3) exist only with the medical access.
    static bool ConfidentialPagesShown(const TMedicalScreeningState &s);
    TMedicalScreeningState State(int ActivePage) const;

    // --- the log
    // The notes an edit on that page writes, in order.
    static QStringList EditNotes(int ActivePage);
    // The log row of a step, from the record's values now (before any post).
    TqvTransEvent MedicalEvent(const QString &Note, TqvTransEventType Event) const;
    // Writes it at once (an edit begun, a print done).
    void LogMedicalEvent(const QString &Note, TqvTransEventType Event) const;

    // --- masked texts
    // "(999) 999-9999", optionally followed by " x" and one to four digits.
    static bool PhoneFits(const QString &Text);
    // Five digits, optionally followed by "-" and four digits.
    static bool ZipFits(const QString &Text);
    // The masked columns with the names the officer knows them by.
    static const QList<QPair<QString, QString>> &PhoneColumns();
    static const QList<QPair<QString, QString>> &ZipColumns();
    // The message for the first masked column of the record that does not
    // fit its mask (empty ones fit); empty when all fit.
    QString MaskError() const;

    // --- steps
    // Puts the record into edit (when it is not being edited already).
    void Edit();
    // Saves the record being edited with the step's log row: false, after the
    // message, when a masked text does not fit (nothing written); a post the
    // database refuses throws and leaves the record being edited, its log row
    // not written.
    bool Save(const QString &Note);
    // Closing with the record being edited, answered Yes: the record is
    // posted without a log row; false, after the message, when a masked text
    // does not fit. A post the database refuses throws.
    bool PostOnClose();
    // The screener drop-down closed showing Name: the record's
    // MEDICALHISTBYNO takes PerNo, or is cleared when no name is shown.
    void ScreenerChosen(const QString &Name, const QString &PerNo);
    // Prints the record (medical access only): while it is being edited the
    // officer is asked to save first (No: nothing is saved, printed or
    // logged); the print row is written once the report says it printed.
    // False when nothing was printed.
    bool Print();

    plat::Dataset *MedicalData() const { return FMedicalData; }
    bool HasMedicalAccess() const { return FHasMedicalAccess; }
    bool IsReleased() const { return FIsReleased; }
    bool ViewMode() const { return FViewMode; }

    static const QString kEventTable;
    static const QString kPrintNote, kSaveSoFarNote, kSaveAndExitNote, kEditNote, kEditCommentsNote, kEditGeneralNote;

private:
    QString Text(const char *Field) const;

    bool FHasMedicalAccess;
    plat::Dataset *FMedicalData;
    ITransLogData *FTransactionLogData;
    IUserInformation *FUserInfo;
    bool FIsReleased, FViewMode;
    QString FFacilityId;
};
