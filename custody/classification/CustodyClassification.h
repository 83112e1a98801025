#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

namespace plat {
class Dataset;
}
class TdtmHoldmark;
class TdtmSharedINI;

// The scored custody classification of a booking (docs/custody-classification.md),
// without a window: the ten questions, the score, the level the site's
// thresholds give it, the result that counts after an override, the checks
// of Save and Exit and the booking's security housing flags that match a
// level. The classification window shows what these answer.

// The pages of the classification window, and the controls a refused save turns to.
enum class TCustodyPage { PreAssessment, Assessment, Summary, Comments };
enum class TCustodyControl { OfficerLookup, OverrideReason, ApprovalExplain, FinalLevel, SupervisorLookup };

// One scored question: its item letter on screen, the columns of its answer
// and points, the QUESTION codes whose answers it offers (the codes of the
// items after E run one letter behind the screen's) and its labels.
struct TCustodyQuestion {
    QChar Item;
    QString AnswerColumn, PointsColumn;
    QString Code, ReclassCode;
    QString Label, ReclassLabel;

    QString CodeFor(bool Reclass) const { return Reclass ? ReclassCode : Code; }
    QString LabelFor(bool Reclass) const { return Reclass ? ReclassLabel : Label; }
};

// The site's thresholds (shared settings of group "CustodyAssesment"), 0
// where a setting is missing.
struct TCustodyThresholds {
    int HighCustodyScore = 0;       // subtotal 1 at or above it: MAXIMUM
    int TotalCustodyScoreMax = 0;   // total at or above it: MAXIMUM
    int TotalCustodyScoreMed1 = 0;  // lowest total of MEDIUM
    int TotalCustodyScoreMed2 = 0;  // highest total of MEDIUM
    int TotalCustodyScoreMin1 = 0;  // highest total of MINIMUM
    // Whether any of the five settings exists; with none every record scores MAXIMUM.
    bool Configured = false;

    static TCustodyThresholds Read(TdtmSharedINI &SharedINI);
};

// The points of the ten items in question order (A to J; null reads 0) and their sums.
struct TCustodyScore {
    std::array<int, 10> Points{};
    std::array<bool, 10> Answered{}; // the item has points
    int Subtotal1 = 0, Subtotal2 = 0, CompTotal = 0;
};

// What Save and Exit and the final result read of the record.
struct TCustodyRecordState {
    bool Override = false; // the override box on screen
    QString Approval;      // SUPERVISORAPPROVAL
    QString OfficerName, OverrideExplain, RecommendedLevel, ApprovalExplain, FinalLevel, SupervisorName;
    QString CustodyResult;

    // The record's columns with the override box's state.
    static TCustodyRecordState Of(const plat::Dataset &Record, bool OverrideBox);
};

// Why Save and Exit stops: the message and where it turns.
struct TCustodySaveRefusal {
    QString Message;
    TCustodyPage Page;
    TCustodyControl Control;
};

// The booking's security housing flags.
struct THousingFlags {
    bool Low = false, Close = false, High = false;
    bool operator==(const THousingFlags &) const = default;
};

// The record's override and decision as the window found them.
struct TCustodyPrior {
    bool Override = false;
    QString Approval, RecommendedLevel, FinalLevel, CustodyResult;

    static TCustodyPrior Of(const plat::Dataset &Record);
};

class TCustodyClassification {
public:
    static const QString Minimum, Medium, Maximum, NotCalculated;

    // Items A to J in screen order.
    static const QList<TCustodyQuestion> &Questions();
    // "MINIMUM", "MEDIUM", "MAXIMUM".
    static const QStringList &Levels();

    static TCustodyScore Score(const plat::Dataset &Record);
    // Writes the subtotals and the total of the record's points into it
    // (SUBTOTAL1, SUBTOTAL2, COMPTOTAL); the record is put in edit.
    static TCustodyScore CalculateCustodyScore(plat::Dataset &Record);

    // The level the scale indicates: MAXIMUM when subtotal 1 reaches the high
    // custody score or the total the maximum total, MEDIUM for a total from
    // Med1 to Med2, MINIMUM for a total up to Min1 but not 0, else the level
    // as it was (Current).
    static QString UpdateCustodyAssesmentLevel(int iSubtotal1, int iHighCustodyScore, int iCompTotal, int iTotalCustodyScoreMax,
                                               int iTotalCustodyScoreMed1, int iTotalCustodyScoreMed2, int iTotalCustodyScoreMin1,
                                               const QString &Current);
    static QString LevelOf(const TCustodyScore &Score, const TCustodyThresholds &Thresholds, const QString &Current);
    // Subtotal 1 is shown on red: at or above the high custody score with
    // every one of the first Items items (5 after an answer, 4 when the
    // window opens) answered.
    static bool Subtotal1Alarm(const TCustodyScore &Score, int HighCustodyScore, int Items);

    // The level that counts: the recommended level of an approved override,
    // the final level of a disapproved one, else the scored level;
    // "Not Calculated Yet" while the scored level is empty.
    static QString GetFinalCustodyResult(const TCustodyRecordState &State);
    // The ten answers given and the assessing officer named.
    static bool AllQuestionsAnswered(const QStringList &Answers, const QString &OfficerName);
    // What is missing for the summary; empty when everything is answered.
    static QString UnansweredWhy(const QStringList &Answers, const QString &OfficerName);
    // Whether the override or the decision changed since the window opened
    // (always for a new record); never for a user without the approve right.
    static bool OverrideStateChanged(bool NewRecord, bool ApproveRight, const TCustodyPrior &Prior, const TCustodyRecordState &Now);

    // The first check of Save and Exit that fails, in order; none: it may save.
    static std::optional<TCustodySaveRefusal> SaveAndExitRefusal(const TCustodyRecordState &State);
    // The levels an override may recommend: the three but the scored one.
    static QStringList RecommendedLevels(const QString &CustodyResult);
    // "Pending", "Approved", "Disapproved", "Finished" for P, A, D, F.
    static QString StatusText(const QString &Approval);

    // The flags that stand for a level (exactly one set); none for any other text.
    static std::optional<THousingFlags> HousingFlagsFor(const QString &Level);
    // Whether the booking's flags already stand for the level.
    static bool HousingFlagSet(const QString &Level, const THousingFlags &Booking);

    // Whether the record may be changed: not in view mode, the add/edit
    // right, and for a released booking the right to edit released inmates.
    static bool MayEdit(bool ViewMode, bool Released, const QString &AddEditCustodyAssess, const QString &EditReleasedInmate);
    // What would allow it; empty when it is allowed.
    static QString MayEditWhy(bool ViewMode, bool Released, const QString &AddEditCustodyAssess, const QString &EditReleasedInmate);
    // Juvenile rows are shown only with full juvenile access.
    static bool MaskJuvenileRows(const QString &ViewJuvenileInfoAccessLevel);
};

// What the classification does with the database.
class TCustodyAssessments {
public:
    // Asks which kind of assessment to make ("Assessment Options") and sets
    // the booking module's flag of that kind (the other two cleared):
    // "I", "IM" or "R"; empty after Cancel, with no flag set.
    static QString ChooseAssessmentType(TdtmHoldmark &Holdmark);
    // Sets exactly the flag of the assessment's kind ("I", "IM", "R"); none for another.
    static void SetKindFlags(TdtmHoldmark &Holdmark, const QString &ClassificationType);
    // A new custody assessment of the booking in hand, appended unposted to
    // the booking module's qryHMCUSTODYASSESS: now, the booking's number and
    // person, its type ("I", "IM" or "R"), the federal and DOC marks, the
    // booking's current classification (the highest level whose flag is set)
    // and the date of the booking's latest assessment (now for the first).
    static void AppendCustodyAssessRec(TdtmHoldmark &Holdmark, const QString &ClassificationType);

    // Posts the assessment and, when Flags is given, sets the booking's
    // security housing flags (the booking in use, current or released) in
    // one transaction: on an error neither is changed, the assessment stays
    // in edit with what was entered and the error is thrown.
    // The flags are the booking's level only while no later assessment of the
    // booking has been saved and exited (pending, approved, disapproved or
    // finished): checked again inside the transaction, the booking's
    // assessments held, and refused with NewerAssessmentText, nothing written.
    static void PostAssessment(TdtmHoldmark &Holdmark, plat::Dataset &Assessment, const std::optional<THousingFlags> &Flags);
    // The time of the latest assessment of the booking saved and exited after
    // the current row of Assessment (by CUSTASSESSDATETIME); invalid when there is none.
    static QDateTime NewerDecidedAssessment(TdtmHoldmark &Holdmark, const plat::Dataset &Assessment);
    // Why an assessment does not set the booking's level: a later one does.
    static QString NewerAssessmentText(const QDateTime &Newer);

    // The prior convictions as the list shows them: every column as text,
    // juvenile rows blanked to "[JUVENILE]" when Mask.
    static std::unique_ptr<plat::Dataset> PriorConvictionsShown(plat::Dataset &Convictions, bool Mask);
};
