/*
 * Scores a custody assessment, derives the custody level from the site's thresholds, applies the
 * override and approval rules, and stores the result with the booking's housing flags. Points read
 * from the record become two subtotals and a total, the thresholds turn these into a level, and a
 * supervisor's decision may replace that level. The classification rules take plain values or a
 * record and keep no state of their own. The database part works on the booking module's shared
 * datasets and kind flags: the kind is chosen, a row is appended and left unposted, and a later
 * call posts it. That post and the flag update on the booking succeed or fail together.
 */
#include "custody/classification/CustodyClassification.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

namespace {

// A null column reads as empty text and spaces around a value are dropped, so the comparisons made
// later do not see padding as a difference.
QString text(const plat::Dataset &Record, const char *Field) { return Record.value(QLatin1String(Field)).toString().trimmed(); }

bool isEmpty(const QString &Value) { return Value.trimmed().isEmpty(); }

// The group name is the key the settings are stored under; with its spelling changed, they would
// no longer be found.
const QString kGroup = QStringLiteral("CustodyAssesment");

} // namespace

// These spellings are compared exactly when housing flags are chosen, so "Maximum" is not MAXIMUM
// there.
const QString TCustodyClassification::Minimum = QStringLiteral("MINIMUM");
const QString TCustodyClassification::Medium = QStringLiteral("MEDIUM");
const QString TCustodyClassification::Maximum = QStringLiteral("MAXIMUM");
// A text for display only: it is not among the levels and yields no housing flags.
const QString TCustodyClassification::NotCalculated = QStringLiteral("Not Calculated Yet");

// ---------------------------------------------------------------- settings and record

TCustodyThresholds TCustodyThresholds::Read(TdtmSharedINI &SharedINI)
{
    TCustodyThresholds t;
    // Each setting is paired with the member it fills. The names do not match throughout:
    // HighCustodyScoreMed1 fills TotalCustodyScoreMed1, so pair by this table and not by name.
    const QList<QPair<const char *, int *>> settings{{"HighCustodyScore", &t.HighCustodyScore},
                                                     {"TotalCustodyScoreMax", &t.TotalCustodyScoreMax},
                                                     {"HighCustodyScoreMed1", &t.TotalCustodyScoreMed1},
                                                     {"HighCustodyScoreMed2", &t.TotalCustodyScoreMed2},
                                                     {"HighCustodyScoreMin1", &t.TotalCustodyScoreMin1}};
    for (const auto &[id, value] : settings) {
        *value = SharedINI.GetIntegerValue(kGroup, QLatin1String(id), 0);
        // One stored setting is enough. This tells a site that stored zeros from one that stored
        // nothing, since a missing value also reads as 0. With all limits at 0, a first subtotal
        // of 0 already reaches MAXIMUM.
        t.Configured = t.Configured || SharedINI.CheckIfExist(kGroup, QLatin1String(id));
    }
    return t;
}

TCustodyRecordState TCustodyRecordState::Of(const plat::Dataset &Record, bool OverrideBox)
{
    TCustodyRecordState s;
    // The override comes from the check box the caller passes and not from the record, whose
    // column may not have it yet.
    s.Override = OverrideBox;
    s.Approval = text(Record, "SUPERVISORAPPROVAL").toUpper();
    s.OfficerName = text(Record, "ASSESSOFFICERNAME");
    s.OverrideExplain = text(Record, "OVERRIDE_EXPLAIN");
    s.RecommendedLevel = text(Record, "RECOMMENDEDLEVEL");
    s.ApprovalExplain = text(Record, "APPROVALEXPLAIN");
    s.FinalLevel = text(Record, "FINALCUSTODYLEVEL");
    s.SupervisorName = text(Record, "SUPERVISORNAME");
    s.CustodyResult = text(Record, "CUSTODYRESULT");
    return s;
}

TCustodyPrior TCustodyPrior::Of(const plat::Dataset &Record)
{
    // This is the "before" side of OverrideStateChanged, so it has to be taken before the record
    // is changed. It trims and uppercases just as the current state does, or mere spacing would
    // count as a change.
    TCustodyPrior p;
    // A null column counts as not overridden.
    p.Override = Record.value(QStringLiteral("OVERRIDERECOMMENDED")).toInt() != 0;
    p.Approval = text(Record, "SUPERVISORAPPROVAL").toUpper();
    p.RecommendedLevel = text(Record, "RECOMMENDEDLEVEL");
    p.FinalLevel = text(Record, "FINALCUSTODYLEVEL");
    p.CustodyResult = text(Record, "CUSTODYRESULT");
    return p;
}

// ---------------------------------------------------------------- the questions and the score

const QList<TCustodyQuestion> &TCustodyClassification::Questions()
{
    // The list is built once, on first use, and shared from then on. Its order carries meaning:
    // Score adds the first five entries to the first subtotal and the others to the second.
    static const QList<TCustodyQuestion> questions = [] {
        // The item letter, the column number and the code run apart after D: item E uses the
        // columns ending in 55 with code EE, and item F those ending in 5 with code E. Take
        // columns from this table and do not compute them from the letter.
        auto q = [](char item, const char *number, const char *code, const char *label, const char *reclassLabel = nullptr) {
            // The second code is the first with "a" added, so EE gives EEa. Without a reclass
            // label the ordinary one serves for both kinds.
            return TCustodyQuestion{QChar::fromLatin1(item),
                                    QStringLiteral("ANSWERQUESTION") + QLatin1String(number),
                                    QStringLiteral("POINTSQUESTION") + QLatin1String(number),
                                    QLatin1String(code),
                                    QLatin1String(code) + u'a',
                                    QLatin1String(label),
                                    QLatin1String(reclassLabel ? reclassLabel : label)};
        };
        // An item's place here is also its index in the Answered and Points arrays of a score, so
        // a longer list needs longer arrays, and an item moved across the fifth place changes
        // subtotals.
        return QList<TCustodyQuestion>{
            q('A', "1", "A", "A. Severity of Current Offense. (Score the most severe current or detainer charge)"),
            q('B', "2", "B", "B. Severity of Prior Criminal Convictions.   (Score the most severe prior conviction in the past 7 years)"),
            q('C', "3", "C", "C. History of Escape Attempts to Escape."),
            q('D', "4", "D", "D. History of Institutional Violence (Score the most serious documented incident in the past 10 years)"),
            q('E', "55", "EE", "E. Inmate Sexual Assault Risk Assessment"),
            q('F', "5", "E", "F.  Prior Felony Convictions - Adult or Juvenile - (In the past 10 years)"),
            q('G', "6", "F", "G.  Drug / Alcohol History (in the past 5 years)", "G. Number of Disciplinary Reports (in the past 12 months):"),
            q('H', "7", "G", "H. Age", "H. Most Severe Disciplinary Report (in the past 12 months)."),
            q('I', "8", "H", "I.  Education", "I. Age"),
            q('J', "9", "I", "J. Employment", "J. Program Participation / Work Performance")};
    }();
    return questions;
}

const QStringList &TCustodyClassification::Levels()
{
    // The order runs from lowest to highest, and RecommendedLevels keeps it.
    static const QStringList levels{Minimum, Medium, Maximum};
    return levels;
}

TCustodyScore TCustodyClassification::Score(const plat::Dataset &Record)
{
    TCustodyScore s;
    const QList<TCustodyQuestion> &questions = Questions();
    // With points 4, 2, 0, 3, 1 for items A to E and 2, 1, 0, null, 3 for F to J, the subtotals
    // are 10 and 6 and the total is 16.
    for (int i = 0; i < questions.size(); ++i) {
        const QVariant points = Record.value(questions.at(i).PointsColumn);
        // An answer worth 0 points is still an answer; only a null column counts as unanswered.
        // The sums cannot tell the two apart, so this is kept beside them.
        s.Answered[size_t(i)] = !points.isNull() && points.isValid();
        s.Points[size_t(i)] = points.toInt();
        (i < 5 ? s.Subtotal1 : s.Subtotal2) += s.Points[size_t(i)];
    }
    s.CompTotal = s.Subtotal1 + s.Subtotal2;
    return s;
}

TCustodyScore TCustodyClassification::CalculateCustodyScore(plat::Dataset &Record)
{
    // The sums go into the record's edit buffer only; posting is left to the caller.
    const TCustodyScore s = Score(Record);
    // A row already in edit or insert is used as it is, and any other row is put into edit first.
    if (!Record.isEditing()) Record.edit();
    Record.fieldByName(QStringLiteral("SUBTOTAL1")).setValue(s.Subtotal1);
    Record.fieldByName(QStringLiteral("SUBTOTAL2")).setValue(s.Subtotal2);
    Record.fieldByName(QStringLiteral("COMPTOTAL")).setValue(s.CompTotal);
    return s;
}

QString TCustodyClassification::UpdateCustodyAssesmentLevel(int iSubtotal1, int iHighCustodyScore, int iCompTotal, int iTotalCustodyScoreMax,
                                                            int iTotalCustodyScoreMed1, int iTotalCustodyScoreMed2, int iTotalCustodyScoreMin1,
                                                            const QString &Current)
{
    // The highest level is tested first and wins over the bands below. With limits 7 for the first
    // subtotal, 11 for the maximum and 7 to 10 for medium, a subtotal of 7 in a total of 8 gives
    // MAXIMUM, though 8 lies in the medium band.
    if (iSubtotal1 >= iHighCustodyScore || iCompTotal >= iTotalCustodyScoreMax) return Maximum;
    // Both ends of the band belong to MEDIUM: with 7 and 10, totals of 7 and 10 qualify.
    if (iTotalCustodyScoreMed1 <= iCompTotal && iCompTotal <= iTotalCustodyScoreMed2) return Medium;
    // A total of 0 is no score yet, never MINIMUM.
    if (iCompTotal <= iTotalCustodyScoreMin1 && iCompTotal != 0) return Minimum;
    // The level stays as it was for a total of 0 and for one that falls between the bands, such as
    // 6 when minimum ends at 5 and medium starts at 7.
    return Current;
}

QString TCustodyClassification::LevelOf(const TCustodyScore &Score, const TCustodyThresholds &T, const QString &Current)
{
    // The scores and limits are all plain integers, so the compiler would not notice two of them
    // swapped; keep this order in step with the parameters.
    return UpdateCustodyAssesmentLevel(Score.Subtotal1, T.HighCustodyScore, Score.CompTotal, T.TotalCustodyScoreMax, T.TotalCustodyScoreMed1,
                                       T.TotalCustodyScoreMed2, T.TotalCustodyScoreMin1, Current);
}

bool TCustodyClassification::Subtotal1Alarm(const TCustodyScore &Score, int HighCustodyScore, int Items)
{
    // The alarm waits until the questions asked about are answered, even if the points already
    // suffice.
    if (Score.Subtotal1 < HighCustodyScore) return false;
    // Items says how many of the first five questions must be answered; larger numbers are capped
    // at five. With a limit of 7, and 7 points from A to C while D is open, Items 3 raises the
    // alarm and Items 5 does not.
    for (int i = 0; i < Items && i < 5; ++i)
        if (!Score.Answered[size_t(i)]) return false;
    return true;
}

// ---------------------------------------------------------------- override and decision

QString TCustodyClassification::GetFinalCustodyResult(const TCustodyRecordState &State)
{
    // Without a calculated result no override counts, whatever the approval says.
    if (isEmpty(State.CustodyResult)) return NotCalculated;
    // Suppose MEDIUM was calculated and MAXIMUM recommended. Approval "A" gives MAXIMUM, "D" gives
    // the supervisor's final level, and a pending or blank approval leaves MEDIUM in force.
    // Without the override box the approval is ignored.
    if (State.Override && State.Approval == u"A") return State.RecommendedLevel;
    if (State.Override && State.Approval == u"D") return State.FinalLevel;
    return State.CustodyResult;
}

bool TCustodyClassification::AllQuestionsAnswered(const QStringList &Answers, const QString &OfficerName)
{
    // A list shorter than the questions is incomplete even if each answer in it is filled, and the
    // assessing officer is as necessary as the answers.
    if (Answers.size() < Questions().size() || isEmpty(OfficerName)) return false;
    for (const QString &a : Answers)
        if (isEmpty(a)) return false;
    return true;
}

QString TCustodyClassification::UnansweredWhy(const QStringList &Answers, const QString &OfficerName)
{
    if (AllQuestionsAnswered(Answers, OfficerName)) return {};
    // The answers are checked again apart from the officer, to tell which of the two is missing.
    // If both are, the questions are named first.
    bool unanswered = Answers.size() < Questions().size();
    for (const QString &a : Answers) unanswered = unanswered || isEmpty(a);
    if (unanswered) return QStringLiteral("Answer every question of the assessment first.");
    return QStringLiteral("Choose the assessing officer first.");
}

bool TCustodyClassification::OverrideStateChanged(bool NewRecord, bool ApproveRight, const TCustodyPrior &Prior, const TCustodyRecordState &Now)
{
    // Without the right to approve, no change is reported, not even for a new record.
    if (!ApproveRight) return false;
    // A new record counts as changed without a comparison. Explanations and names are not
    // compared, so editing only those is not a change of state.
    return NewRecord || Now.Override != Prior.Override || Now.Approval != Prior.Approval || Now.RecommendedLevel != Prior.RecommendedLevel ||
           Now.FinalLevel != Prior.FinalLevel || Now.CustodyResult != Prior.CustodyResult;
}

std::optional<TCustodySaveRefusal> TCustodyClassification::SaveAndExitRefusal(const TCustodyRecordState &S)
{
    // The entries below matter only for an override; without one the assessment may be saved as it
    // stands.
    if (!S.Override) return std::nullopt;
    // The checks run in a fixed order and the first one that fails decides the message, the page
    // to open and the control to go to. The user therefore mends one gap at a time.
    if (isEmpty(S.OfficerName))
        return TCustodySaveRefusal{QStringLiteral("You must enter an Officer for this assessment!"), TCustodyPage::Assessment,
                                   TCustodyControl::OfficerLookup};
    if (isEmpty(S.OverrideExplain) || isEmpty(S.RecommendedLevel))
        return TCustodySaveRefusal{QStringLiteral("You have selected to override the custody level.  You must enter a reason for the override "
                                                  "and a recommended custody level!"),
                                   TCustodyPage::Summary, TCustodyControl::OverrideReason};
    // If both entries are missing, the explanation gets the focus; the final level gets it only
    // when the explanation is there.
    if (S.Approval == u"D" && (isEmpty(S.ApprovalExplain) || isEmpty(S.FinalLevel)))
        return TCustodySaveRefusal{QStringLiteral("You have selected to Disapprove the override of custody level.  You must enter a reason for "
                                                  "the disapproval AND a Final Custody Level!"),
                                   TCustodyPage::Summary,
                                   isEmpty(S.ApprovalExplain) ? TCustodyControl::ApprovalExplain : TCustodyControl::FinalLevel};
    // Reached on a disapproval only once its explanation and final level are given, so the
    // supervisor is the last thing asked for.
    if (S.Approval == u"D" && isEmpty(S.SupervisorName))
        return TCustodySaveRefusal{
            QStringLiteral("You have selected to Disapprove the override of custody level.  You must select a Supervisor Name!"),
            TCustodyPage::Summary, TCustodyControl::SupervisorLookup};
    if (S.Approval == u"A" && isEmpty(S.SupervisorName))
        return TCustodySaveRefusal{QStringLiteral("You have selected to Approve the override of custody level.  You must select Supervisor Name!"),
                                   TCustodyPage::Summary, TCustodyControl::SupervisorLookup};
    // An override with a pending or blank approval gets here with its officer, reason and
    // recommended level, and needs no supervisor yet.
    return std::nullopt;
}

QStringList TCustodyClassification::RecommendedLevels(const QString &CustodyResult)
{
    QStringList levels;
    // Recommending the calculated level would override nothing, so it is left out: MEDIUM offers
    // MINIMUM and MAXIMUM. An empty result offers all three.
    for (const QString &l : Levels())
        if (l.compare(CustodyResult.trimmed(), Qt::CaseInsensitive) != 0) levels << l;
    return levels;
}

QString TCustodyClassification::StatusText(const QString &Approval)
{
    // Case and spaces do not matter here, and an unknown or blank code gives an empty text.
    const QString a = Approval.trimmed().toUpper();
    if (a == u"P") return QStringLiteral("Pending");
    if (a == u"A") return QStringLiteral("Approved");
    if (a == u"D") return QStringLiteral("Disapproved");
    if (a == u"F") return QStringLiteral("Finished");
    return {};
}

// ---------------------------------------------------------------- housing flags and rights

std::optional<THousingFlags> TCustodyClassification::HousingFlagsFor(const QString &Level)
{
    // Exactly one flag is set for a known level, so writing the result also clears the other two.
    // Any other text gives no flags at all, which PostAssessment takes as leaving the booking's
    // flags alone.
    if (Level == Minimum) return THousingFlags{true, false, false};
    if (Level == Medium) return THousingFlags{false, true, false};
    if (Level == Maximum) return THousingFlags{false, false, true};
    return std::nullopt;
}

bool TCustodyClassification::HousingFlagSet(const QString &Level, const THousingFlags &Booking)
{
    // Only the flag of the given level is looked at; the other two may be set as well.
    if (Level == Minimum) return Booking.Low;
    if (Level == Medium) return Booking.Close;
    if (Level == Maximum) return Booking.High;
    // A text that is no level asks for no flag, so nothing counts as missing.
    return true;
}

bool TCustodyClassification::MayEdit(bool ViewMode, bool Released, const QString &AddEditCustodyAssess, const QString &EditReleasedInmate)
{
    if (ViewMode || AddEditCustodyAssess.trimmed() != u"FA") return false;
    // A released booking takes the right to edit released inmates on top of the add/edit right.
    return !Released || EditReleasedInmate.trimmed() == u"FA";
}

QString TCustodyClassification::MayEditWhy(bool ViewMode, bool Released, const QString &AddEditCustodyAssess, const QString &EditReleasedInmate)
{
    // The rule is asked first, so the reason is empty exactly when editing is allowed. The final
    // text is left for the one remaining case, a released booking without its right.
    if (MayEdit(ViewMode, Released, AddEditCustodyAssess, EditReleasedInmate)) return {};
    if (ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (AddEditCustodyAssess.trimmed() != u"FA") return QStringLiteral("Changing custody assessments takes the AddEditCustRecs right at full access (FA).");
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

// Juvenile rows are hidden unless full access is granted, so a blank or unknown level masks them.
bool TCustodyClassification::MaskJuvenileRows(const QString &ViewJuvenileInfoAccessLevel) { return ViewJuvenileInfoAccessLevel.trimmed() != u"FA"; }

// ---------------------------------------------------------------- the database

QString TCustodyAssessments::ChooseAssessmentType(TdtmHoldmark &Holdmark)
{
    // Flags left from an earlier choice are cleared before the question, so none is set while it
    // is open.
    SetKindFlags(Holdmark, QString());
    const int chosen = plat::Prompt::current().choose(plat::MessageKind::Confirmation, QStringLiteral("Assessment Options"),
                                                      QStringLiteral("Select the type of Assessment you want to create."),
                                                      {QStringLiteral(" &Initial "), QStringLiteral(" &Modified Initial "),
                                                       QStringLiteral(" &Reclass "), QStringLiteral(" &Cancel ")});
    // The buttons count from 1. Cancel is the fourth and gives an empty type, as does any other
    // answer outside 1 to 3; the call below then leaves all flags cleared.
    const QString type = chosen == 1 ? QStringLiteral("I") : chosen == 2 ? QStringLiteral("IM") : chosen == 3 ? QStringLiteral("R") : QString();
    SetKindFlags(Holdmark, type);
    return type;
}

void TCustodyAssessments::SetKindFlags(TdtmHoldmark &Holdmark, const QString &ClassificationType)
{
    // At most one flag ends up set. An empty or unknown type clears all three, which is how
    // callers reset them.
    const QString type = ClassificationType.trimmed().toUpper();
    Holdmark.xbNewAssessment = type == u"I";
    Holdmark.xbNewAssessmentModify = type == u"IM";
    Holdmark.xbCustodyReClass = type == u"R";
}

void TCustodyAssessments::AppendCustodyAssessRec(TdtmHoldmark &Holdmark, const QString &ClassificationType)
{
    // The new row is filled from the booking in hand, so without an open booking row nothing is
    // appended.
    plat::Dataset *booking = Holdmark.xsJailTableInUse ? Holdmark.xsJailTableInUse.data() : nullptr;
    if (!booking || !booking->isActive() || booking->isEmpty()) throw plat::DbError(QStringLiteral("No booking is in hand."));
    const QString bookNo = booking->value(QStringLiteral("BOOKNO")).toString();
    // The latest assessment stored so far, read before the new row exists.
    QDateTime last;
    {
        // This query object is shared by the module, so it is closed before its text is replaced
        // and again once the date is read.
        plat::Dataset &q = *Holdmark.qryGeneric;
        q.close();
        q.setSql(QStringLiteral("SELECT CUSTASSESSDATETIME AS LATESTCLASSDATETIME FROM HMCUSTODYASSESS "
                                "WHERE BOOKNO = :BOOKNO AND CUSTASSESSDATETIME IS NOT NULL ORDER BY CUSTASSESSDATETIME DESC LIMIT 1"));
        q.params().set(QStringLiteral("BOOKNO"), bookNo);
        q.open();
        // With no dated assessment the value stays invalid, and the new row then takes the present
        // time as its last classification.
        if (!q.isEmpty()) last = q.fieldByName(QStringLiteral("LATESTCLASSDATETIME")).asDateTime();
        q.close();
    }
    const QDateTime now = plat::Clock::current().now();
    plat::Dataset &a = *Holdmark.qryHMCUSTODYASSESS;
    // A list already open is used as it is; only a closed one is given the booking number and
    // opened.
    if (!a.isActive()) {
        a.params().set(QStringLiteral("BookNo"), bookNo);
        a.open();
    }
    // A null flag on the booking reads as not set.
    auto flag = [booking](const char *f) { return booking->value(QLatin1String(f)).toInt() != 0; };
    // The row is left in insert state on purpose: the classification window goes on editing it,
    // and it reaches the database only when posted.
    a.append();
    auto set = [&a](const char *f, const QVariant &v) { a.fieldByName(QLatin1String(f)).setValue(v); };
    set("CUSTASSESSDATETIME", now);
    set("BOOKNO", bookNo);
    set("MNINO", booking->value(QStringLiteral("VORNID")));
    set("SUPERVISORAPPROVAL", QString());
    set("CLASSIFICATIONTYPE", ClassificationType);
    set("FEDERAL", flag("FEDERAL") ? 1 : 0);
    set("DOC", flag("DOC") ? 1 : 0);
    // The highest level the booking is flagged for.
    const QString current = flag("HIGHOBSERVATION")    ? QStringLiteral("Maximum")
                            : flag("CLOSEOBSERVATION") ? QStringLiteral("Medium")
                            : flag("LOWOBSERVATION")   ? QStringLiteral("Minimum")
                                                       : QString();
    // A booking flagged both high and low is shown as Maximum. With no flag set the column is left
    // untouched. These mixed-case texts are not the level constants and would not match them in an
    // exact comparison.
    if (!current.isEmpty()) set("CURRENTCLASSIFICATION", current);
    set("LASTCLASSIFICATIONDATETIME", last.isValid() ? last : now);
}

void TCustodyAssessments::PostAssessment(TdtmHoldmark &Holdmark, plat::Dataset &Assessment, const std::optional<THousingFlags> &Flags)
{
    plat::Dataset *booking = Holdmark.xsJailTableInUse ? Holdmark.xsJailTableInUse.data() : nullptr;
    QString table;
    // The booking is checked before anything is written, so a refusal here leaves the assessment
    // in edit with its entries intact.
    if (Flags) {
        if (!booking || !booking->isActive() || booking->isEmpty()) throw plat::DbError(QStringLiteral("No booking is in hand."));
        // The flags are written to the booking's own table, current or released.
        table = booking->updateTable().trimmed().toUpper();
        // The table name is placed into the text of the UPDATE, since a name cannot be a bound
        // parameter; only these two names are let through.
        if (table != u"HOLDMARK" && table != u"HMHISTO") throw plat::DbError(QStringLiteral("The booking in hand cannot take housing flags."));
    }
    // With nothing in edit there is nothing to save, and the flags are not written either.
    if (!Assessment.isEditing()) return;
    // What was entered, to take up again should the commit fail after the post.
    const bool inserting = Assessment.state() == plat::Dataset::State::Insert;
    // The values are kept by field position, and the recovery below reads them back by the same
    // index. Fields must not be added or removed in between.
    QVariantList entered;
    for (int i = 0; i < Assessment.fieldCount(); ++i) entered << Assessment.field(i).value();
    try {
        // Flags and assessment share one transaction, so the booking cannot show a level whose
        // assessment was not stored. An assessment without flags skips the check for newer ones
        // and is simply posted.
        plat::Transaction transaction(*Holdmark.dbJAIL);
        if (Flags) {
            // Another workstation may have finished a later assessment since the question.
            plat::holdRows(Holdmark.dbJAIL->session(), QStringLiteral("HMCUSTODYASSESS"), QStringLiteral("BOOKNO"),
                           Assessment.value(QStringLiteral("BOOKNO")));
            const QDateTime newer = NewerDecidedAssessment(Holdmark, Assessment);
            // Thrown before the flags and the post, this leaves the booking's level as it was and
            // the assessment still in edit.
            if (newer.isValid()) throw plat::DbError(NewerAssessmentText(newer));
        }
        if (Flags)
            Holdmark.dbJAIL->exec(QStringLiteral("UPDATE %1 SET LOWOBSERVATION = :LOW, CLOSEOBSERVATION = :CLOSE, HIGHOBSERVATION = :HIGH "
                                                 "WHERE UNIQUEKEY = :UNIQUEKEY")
                                      .arg(table),
                                  {{QStringLiteral("LOW"), Flags->Low ? 1 : 0},
                                   {QStringLiteral("CLOSE"), Flags->Close ? 1 : 0},
                                   {QStringLiteral("HIGH"), Flags->High ? 1 : 0},
                                   {QStringLiteral("UNIQUEKEY"), booking->value(QStringLiteral("UNIQUEKEY"))}});
        Assessment.post();
        transaction.commit();
    } catch (...) {
        // A failure before or in the post leaves the dataset in edit with its entries, so there is
        // nothing to rebuild. Only a failure after the post needs the steps below.
        if (!Assessment.isEditing()) {
            // Posted but not committed: the row is shown again as it was entered.
            try {
                if (inserting) {
                    // The refresh drops the row that did not stay in the database; a fresh insert
                    // then takes up the entries.
                    Assessment.refresh();
                    Assessment.append();
                } else {
                    Assessment.refresh();
                    // The refresh may leave another row current, so the record is found again by
                    // its key, taken from the saved values by the key field's index.
                    Assessment.locate(QStringLiteral("UNIQUEKEY"), entered.value(Assessment.fieldByName(QStringLiteral("UNIQUEKEY")).index()));
                    Assessment.edit();
                }
                // Only stored columns are written back; other kinds of field are not entered by
                // hand. A failure in this recovery is swallowed, so that the caller still gets the
                // error that stopped the save.
                for (int i = 0; i < Assessment.fieldCount(); ++i)
                    if (Assessment.field(i).kind() == plat::FieldKind::Data) Assessment.field(i).setValue(entered.value(i));
            } catch (...) {
            }
        }
        throw;
    }
    if (!Flags) return;
    // The booking row shows the flags: set in its edit buffer when the record
    // window holds changes of its own, else read again.
    const QList<QPair<const char *, bool>> values{{"LOWOBSERVATION", Flags->Low}, {"CLOSEOBSERVATION", Flags->Close}, {"HIGHOBSERVATION", Flags->High}};
    // The commit has already stored the flags, so this only brings the booking row on screen into
    // line. A refresh during an edit would cost the user's other changes.
    if (booking->isEditing()) {
        for (const auto &[f, on] : values) booking->fieldByName(QLatin1String(f)).setValue(on ? 1 : 0);
    } else {
        booking->refresh();
    }
}

QDateTime TCustodyAssessments::NewerDecidedAssessment(TdtmHoldmark &Holdmark, const plat::Dataset &Assessment)
{
    // An assessment without a date cannot be placed before or after another, so none is reported
    // as newer.
    const QDateTime made = Assessment.value(QStringLiteral("CUSTASSESSDATETIME")).toDateTime();
    if (!made.isValid() || !Holdmark.dbJAIL) return {};
    // Only assessments with approval P, A, D or F count; a later one with a blank approval, as new
    // rows start out, is ignored. For one made at 10:00, a blank one at 11:00 and a pending one at
    // 12:00 give 12:00 as the answer.
    const QVariant newest = Holdmark.dbJAIL->scalar(
        QStringLiteral("SELECT MAX(CUSTASSESSDATETIME) FROM HMCUSTODYASSESS WHERE BOOKNO = :BOOKNO AND UNIQUEKEY <> :UNIQUEKEY "
                       "AND CUSTASSESSDATETIME > :MADE AND SUPERVISORAPPROVAL IN ('P', 'A', 'D', 'F')"),
        {{QStringLiteral("BOOKNO"), Assessment.value(QStringLiteral("BOOKNO"))},
         {QStringLiteral("UNIQUEKEY"), Assessment.value(QStringLiteral("UNIQUEKEY"))},
         {QStringLiteral("MADE"), made}});
    // MAX over no rows is null, which ends as an invalid date; callers test isValid to learn
    // whether a newer assessment exists.
    return plat::Values::fromDb(newest, plat::DataType::DateTime).toDateTime();
}

QString TCustodyAssessments::NewerAssessmentText(const QDateTime &Newer)
{
    return QStringLiteral("The Security Housing level of the booking follows the later custody assessment of ") +
           Newer.toString(QvDateTimeFormats::ShortDateTime()) + QStringLiteral("; this assessment does not change it.");
}

std::unique_ptr<plat::Dataset> TCustodyAssessments::PriorConvictionsShown(plat::Dataset &Convictions, bool Mask)
{
    // The result is a separate in-memory copy owned by the caller. It does not follow later
    // changes to the convictions.
    auto shown = std::make_unique<plat::Dataset>();
    shown->setObjectName(QStringLiteral("PriorConvictions"));
    const QStringList names = Convictions.fieldNames();
    // Each column becomes text, whatever its type, so that a masked row can hold the mask in date
    // and number columns too. The fields have to be defined before the dataset is created.
    for (const QString &n : names) shown->addField(n, plat::DataType::String);
    shown->createDataSet();
    qsizetype juvenile = -1;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(QStringLiteral("JUVENILE"), Qt::CaseInsensitive) == 0) juvenile = i;
    // The source is walked with its own cursor, which ends up after the last row; a caller that
    // needs its former position has to restore it.
    for (Convictions.first(); !Convictions.eof(); Convictions.next()) {
        // With masking on, a row whose JUVENILE column is 1 shows "[JUVENILE]" in each column,
        // that one included. The row itself stays, so the number of convictions remains visible.
        const bool masked = Mask && juvenile >= 0 && Convictions.field(int(juvenile)).value().toInt() != 0;
        QVariantList row;
        for (int i = 0; i < Convictions.fieldCount(); ++i) {
            // Dates are written in the short format without a time, and a null date becomes an
            // empty text.
            const plat::Field &f = Convictions.field(i);
            if (masked) row << QStringLiteral("[JUVENILE]");
            else if (f.type() == plat::DataType::DateTime) row << (f.isNull() ? QString() : f.asDateTime().toString(QvDateTimeFormats::ShortDate()));
            else row << f.asString();
        }
        shown->appendRecord(row);
    }
    // Appending leaves the copy on its last row, so it is set back for a reader that starts at the
    // top.
    shown->first();
    return shown;
}
