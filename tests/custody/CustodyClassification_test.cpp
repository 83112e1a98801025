/*
 * Checks the custody rules through calls that take their input as values, so no database or window
 * is needed. One part turns points and thresholds into a level; another works on the record state,
 * deciding whether it may be saved, which result counts and whether the override changed. The rest
 * covers question codes, rights and the masking of juvenile rows. The tests share no state and can
 * run in any order.
 */
#include "custody/classification/CustodyClassification.h"

#include "platform/db/Dataset.h"

#include <gtest/gtest.h>

using C = TCustodyClassification;

// The level the scale indicates, as a table of subtotal 1, total, the five
// thresholds and the level before.
TEST(CustodyClassification, TheLevelRule)
{
    struct Case {
        const char *what;
        int subtotal1, total;
        TCustodyThresholds t;
        QString before, level;
    };
    // High 7, Max 15, Med 8..14, Min up to 5: a gap at 6 and 7.
    const TCustodyThresholds site{7, 15, 8, 14, 5, true};
    // Subtotal 1 outranks the total: 9 and 9 give MAXIMUM although 9 lies within the medium range.
    // The range ends count as inside, so 8 and 14 are MEDIUM and 5 is MINIMUM. A total of 0, 6 or
    // 7 meets no range and the earlier level stays, even an empty one. Without thresholds even a
    // score of 0 ends at MAXIMUM.
    const QList<Case> cases{
        {"no thresholds: everything is MAXIMUM", 0, 0, {}, QString(), C::Maximum},
        {"no thresholds, a score", 2, 9, {}, C::Minimum, C::Maximum},
        {"subtotal 1 at the high score, whatever the total", 7, 7, site, QString(), C::Maximum},
        {"subtotal 1 above the high score", 9, 9, site, C::Medium, C::Maximum},
        {"total at the maximum", 3, 15, site, QString(), C::Maximum},
        {"total at Med1", 3, 8, site, QString(), C::Medium},
        {"total at Med2", 3, 14, site, C::Minimum, C::Medium},
        {"total at Min1", 2, 5, site, QString(), C::Minimum},
        {"total 1", 1, 1, site, C::Maximum, C::Minimum},
        {"total 0 is never MINIMUM: the level stays", 0, 0, site, C::Medium, C::Medium},
        {"total 0 without a level", 0, 0, site, QString(), QString()},
        {"a total in the gap keeps the level", 3, 6, site, C::Medium, C::Medium},
        {"a total in the gap keeps none", 3, 7, site, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The thresholds stand between the scores, and swapped numbers would still compile.
        // LevelOf() below takes the same values by name and must agree, so the two ways cannot
        // drift apart.
        EXPECT_EQ(C::UpdateCustodyAssesmentLevel(c.subtotal1, c.t.HighCustodyScore, c.total, c.t.TotalCustodyScoreMax, c.t.TotalCustodyScoreMed1,
                                                 c.t.TotalCustodyScoreMed2, c.t.TotalCustodyScoreMin1, c.before),
                  c.level);
        TCustodyScore score;
        score.Subtotal1 = c.subtotal1;
        score.CompTotal = c.total;
        EXPECT_EQ(C::LevelOf(score, c.t, c.before), c.level);
    }
}

// The answers of each item come from its own code: the codes after E run one
// letter behind the screen's, a reclassification asks the "a" codes.
TEST(CustodyClassification, TheQuestionsAndTheirCodes)
{
    const QList<TCustodyQuestion> &q = C::Questions();
    ASSERT_EQ(q.size(), 10);
    struct Case {
        int index;
        QChar item;
        const char *answer, *points, *code, *reclassCode;
    };
    // Item E breaks the numbering: it uses columns ending in 55 and the code EE, so F at index 5
    // takes question 5 and code E, and J at index 9 takes question 9 and code I. The
    // reclassification code is the plain one with an a added.
    const QList<Case> cases{{0, u'A', "ANSWERQUESTION1", "POINTSQUESTION1", "A", "Aa"},
                            {4, u'E', "ANSWERQUESTION55", "POINTSQUESTION55", "EE", "EEa"},
                            {5, u'F', "ANSWERQUESTION5", "POINTSQUESTION5", "E", "Ea"},
                            {9, u'J', "ANSWERQUESTION9", "POINTSQUESTION9", "I", "Ia"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const TCustodyQuestion &t = q.at(c.index);
        EXPECT_EQ(t.Item, c.item);
        EXPECT_EQ(t.AnswerColumn, QLatin1String(c.answer));
        EXPECT_EQ(t.PointsColumn, QLatin1String(c.points));
        EXPECT_EQ(t.CodeFor(false), QLatin1String(c.code));
        EXPECT_EQ(t.CodeFor(true), QLatin1String(c.reclassCode));
    }
    EXPECT_EQ(q.at(6).LabelFor(false), QStringLiteral("G.  Drug / Alcohol History (in the past 5 years)"));
    EXPECT_EQ(q.at(6).LabelFor(true), QStringLiteral("G. Number of Disciplinary Reports (in the past 12 months):"));
    EXPECT_EQ(q.at(0).LabelFor(true), q.at(0).LabelFor(false));
}

// Save and Exit stops at the first check that fails, with its message, page
// and control; without an override nothing is checked.
TEST(CustodyClassification, SaveAndExitChecksInOrder)
{
    // A fully filled override. The cases start from a copy and take away or change fields, so a
    // refusal comes from what the case changed.
    TCustodyRecordState done;
    done.Override = true;
    done.OfficerName = QStringLiteral("PAT OFFICER");
    done.OverrideExplain = QStringLiteral("Known to staff");
    done.RecommendedLevel = C::Medium;
    done.ApprovalExplain = QStringLiteral("Record too recent");
    done.FinalLevel = C::Maximum;
    done.SupervisorName = QStringLiteral("SAM SERGEANT");
    struct Case {
        const char *what;
        std::function<void(TCustodyRecordState &)> change;
        QString message; // empty: it may save
        TCustodyPage page;
        TCustodyControl control;
    };
    const QString disapprove = QStringLiteral("You have selected to Disapprove the override of custody level.  ");
    // The rows follow the order of the checks: officer, reason and recommended level, then what
    // the approval asks for. A reason of two blanks counts as missing, and a missing recommended
    // level gives the same message and control as a missing reason.
    const QList<Case> cases{
        {"no override: nothing is needed",
         [](TCustodyRecordState &s) { s = TCustodyRecordState(); },
         {}, TCustodyPage::PreAssessment, TCustodyControl::OfficerLookup},
        {"override without an officer",
         [](TCustodyRecordState &s) {
             // Officer and reason are both missing, and the officer's message must win, which
             // fixes the order of the two checks.
             s.OfficerName.clear();
             s.OverrideExplain.clear();
         },
         QStringLiteral("You must enter an Officer for this assessment!"), TCustodyPage::Assessment, TCustodyControl::OfficerLookup},
        {"override without a reason",
         [](TCustodyRecordState &s) { s.OverrideExplain = QStringLiteral("  "); },
         QStringLiteral("You have selected to override the custody level.  You must enter a reason for the override and a recommended custody "
                        "level!"),
         TCustodyPage::Summary, TCustodyControl::OverrideReason},
        {"override without a recommended level",
         [](TCustodyRecordState &s) { s.RecommendedLevel.clear(); },
         QStringLiteral("You have selected to override the custody level.  You must enter a reason for the override and a recommended custody "
                        "level!"),
         TCustodyPage::Summary, TCustodyControl::OverrideReason},
        {"disapproved without an explanation",
         [](TCustodyRecordState &s) {
             s.Approval = QStringLiteral("D");
             s.ApprovalExplain.clear();
             s.SupervisorName.clear();
         },
         disapprove + QStringLiteral("You must enter a reason for the disapproval AND a Final Custody Level!"), TCustodyPage::Summary,
         TCustodyControl::ApprovalExplain},
        {"disapproved without a final level",
         [](TCustodyRecordState &s) {
             // The message is the same as for a missing explanation, but the control is now the
             // final level, the field still to be filled.
             s.Approval = QStringLiteral("D");
             s.FinalLevel.clear();
         },
         disapprove + QStringLiteral("You must enter a reason for the disapproval AND a Final Custody Level!"), TCustodyPage::Summary,
         TCustodyControl::FinalLevel},
        {"disapproved without a supervisor",
         [](TCustodyRecordState &s) {
             s.Approval = QStringLiteral("D");
             s.SupervisorName.clear();
         },
         disapprove + QStringLiteral("You must select a Supervisor Name!"), TCustodyPage::Summary, TCustodyControl::SupervisorLookup},
        {"approved without a supervisor",
         [](TCustodyRecordState &s) {
             s.Approval = QStringLiteral("A");
             s.SupervisorName.clear();
         },
         QStringLiteral("You have selected to Approve the override of custody level.  You must select Supervisor Name!"), TCustodyPage::Summary,
         TCustodyControl::SupervisorLookup},
        {"pending needs no supervisor",
         [](TCustodyRecordState &s) {
             // A pending override may be saved without supervisor, explanation and final level;
             // officer, reason and recommended level are still filled here.
             s.Approval = QStringLiteral("P");
             s.SupervisorName.clear();
             s.ApprovalExplain.clear();
             s.FinalLevel.clear();
         },
         {}, TCustodyPage::PreAssessment, TCustodyControl::OfficerLookup},
        {"approved with everything", [](TCustodyRecordState &s) { s.Approval = QStringLiteral("A"); }, {}, TCustodyPage::PreAssessment,
         TCustodyControl::OfficerLookup},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TCustodyRecordState s = done;
        c.change(s);
        const auto refusal = C::SaveAndExitRefusal(s);
        // An empty message means the record may be saved. The text after << is evaluated only when
        // the expectation fails, so refusal is not read while it is empty.
        if (c.message.isEmpty()) {
            EXPECT_FALSE(refusal.has_value()) << refusal->Message.toStdString();
            continue;
        }
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->Message, c.message);
        EXPECT_EQ(refusal->Page, c.page);
        EXPECT_EQ(refusal->Control, c.control);
    }
}

// The result that counts, whether the override changed, the levels an
// override may recommend and the flags of a level.
TEST(CustodyClassification, OverrideDecisionAndFlags)
{
    TCustodyRecordState s;
    // Three different levels, so each answer shows which field it came from: calculated,
    // recommended or final.
    s.CustodyResult = C::Medium;
    s.RecommendedLevel = C::Minimum;
    s.FinalLevel = C::Maximum;
    EXPECT_EQ(C::GetFinalCustodyResult(s), C::Medium);
    s.Approval = QStringLiteral("A");
    EXPECT_EQ(C::GetFinalCustodyResult(s), C::Medium) << "an approval without an override box";
    // With the override set, the approval code picks the result: A takes the recommended level, D
    // the final one, and P stays with the calculated one.
    s.Override = true;
    EXPECT_EQ(C::GetFinalCustodyResult(s), C::Minimum);
    s.Approval = QStringLiteral("D");
    EXPECT_EQ(C::GetFinalCustodyResult(s), C::Maximum);
    s.Approval = QStringLiteral("P");
    EXPECT_EQ(C::GetFinalCustodyResult(s), C::Medium);
    s.CustodyResult.clear();
    EXPECT_EQ(C::GetFinalCustodyResult(s), QStringLiteral("Not Calculated Yet"));

    TCustodyPrior prior;
    prior.Approval = QStringLiteral("F");
    prior.CustodyResult = C::Medium;
    TCustodyRecordState now;
    now.Approval = QStringLiteral("F");
    now.CustodyResult = C::Medium;
    // Prior and present agree, so an existing record has not changed. The first argument marks a
    // new record, the second the approve right; without that right even a new record gives false.
    EXPECT_FALSE(C::OverrideStateChanged(false, true, prior, now));
    EXPECT_TRUE(C::OverrideStateChanged(true, true, prior, now)) << "a new record";
    EXPECT_FALSE(C::OverrideStateChanged(true, false, prior, now)) << "never without the approve right";
    now.CustodyResult = C::Maximum;
    EXPECT_TRUE(C::OverrideStateChanged(false, true, prior, now));
    // Starts over so that the override box is the only difference; the MAXIMUM set above would
    // otherwise be enough for a change.
    now = TCustodyRecordState();
    now.Approval = QStringLiteral("F");
    now.CustodyResult = C::Medium;
    now.Override = true;
    EXPECT_TRUE(C::OverrideStateChanged(false, true, prior, now));

    // The calculated level itself is left out of the choices; with no result yet, all levels are
    // offered.
    EXPECT_EQ(C::RecommendedLevels(C::Medium), QStringList({C::Minimum, C::Maximum}));
    EXPECT_EQ(C::RecommendedLevels(QString()), C::Levels());
    EXPECT_EQ(C::StatusText(QStringLiteral("A")), QStringLiteral("Approved"));

    // The flags stand in the order minimum, medium, maximum, and a level sets just its own. A text
    // that is not a level gives no flags at all, which differs from three false ones.
    EXPECT_EQ(C::HousingFlagsFor(C::Minimum), (THousingFlags{true, false, false}));
    EXPECT_EQ(C::HousingFlagsFor(C::Medium), (THousingFlags{false, true, false}));
    EXPECT_EQ(C::HousingFlagsFor(C::Maximum), (THousingFlags{false, false, true}));
    EXPECT_FALSE(C::HousingFlagsFor(QStringLiteral("Not Calculated Yet")).has_value());
    EXPECT_TRUE(C::HousingFlagSet(C::Medium, THousingFlags{false, true, true}));
    EXPECT_FALSE(C::HousingFlagSet(C::Minimum, THousingFlags{false, true, true}));

    EXPECT_TRUE(C::AllQuestionsAnswered(QStringList(10, QStringLiteral("x")), QStringLiteral("PAT")));
    EXPECT_FALSE(C::AllQuestionsAnswered(QStringList(10, QStringLiteral("x")), QString()));
    // An answer of one blank counts as missing, and one such answer among ten is enough to fail
    // the check.
    QStringList oneMissing(10, QStringLiteral("x"));
    oneMissing[5] = QStringLiteral(" ");
    EXPECT_FALSE(C::AllQuestionsAnswered(oneMissing, QStringLiteral("PAT")));
}

// Who may change an assessment, and who sees juvenile rows.
TEST(CustodyClassification, RightsAndJuvenileRows)
{
    struct Case {
        bool viewMode, released;
        const char *addEdit, *editReleased;
        bool may;
    };
    // View mode refuses even with FA for both rights. A current booking goes by the first right,
    // so XX in the second does not matter; a released one is refused with XX in the second, even
    // with FA in the first.
    const QList<Case> cases{{false, false, "FA", "XX", true},  {true, false, "FA", "FA", false}, {false, false, "LA", "FA", false},
                            {false, true, "FA", "XX", false},  {false, true, "FA", "FA", true},  {false, false, "", "", false}};
    for (const Case &c : cases)
        EXPECT_EQ(C::MayEdit(c.viewMode, c.released, QLatin1String(c.addEdit), QLatin1String(c.editReleased)), c.may)
            << c.viewMode << c.released << c.addEdit << c.editReleased;
    EXPECT_FALSE(C::MaskJuvenileRows(QStringLiteral("FA")));
    // Only FA of the levels tried here lifts the mask; an empty level hides the rows like XX and
    // LA do.
    for (const char *level : {"XX", "LA", ""}) EXPECT_TRUE(C::MaskJuvenileRows(QLatin1String(level))) << level;
}

// The prior convictions as listed: a juvenile row blanked to "[JUVENILE]" in
// every column unless the user may see juvenile records.
TEST(CustodyClassification, JuvenileConvictionsAreMasked)
{
    plat::Dataset convictions;
    convictions.addField(QStringLiteral("BOOKNO"), plat::DataType::String);
    // JUVENILE holds a number in the source but must read as [JUVENILE] when masked, so the shown
    // rows need to carry text in this column too.
    convictions.addField(QStringLiteral("JUVENILE"), plat::DataType::Integer);
    convictions.addField(QStringLiteral("FSDESC"), plat::DataType::String);
    convictions.createDataSet();
    convictions.appendRecord({QStringLiteral("B20-0001"), 0, QStringLiteral("BURGLARY")});
    convictions.appendRecord({QStringLiteral("B18-0009"), 1, QStringLiteral("THEFT")});
    // Both passes use the same source, masked first. The second pass must still find THEFT, so
    // masking has to leave the source as it was.
    for (bool mask : {true, false}) {
        const auto shown = TCustodyAssessments::PriorConvictionsShown(convictions, mask);
        ASSERT_EQ(shown->recordCount(), 2);
        shown->first();
        EXPECT_EQ(shown->value(QStringLiteral("FSDESC")).toString(), QStringLiteral("BURGLARY"));
        shown->next();
        // The result of the comparison is itself compared with mask: masked, the three columns
        // must all read [JUVENILE]; unmasked, none of them may.
        for (const char *f : {"BOOKNO", "JUVENILE", "FSDESC"})
            EXPECT_EQ(shown->value(QLatin1String(f)).toString() == u"[JUVENILE]", mask) << f;
        if (!mask) {
            EXPECT_EQ(shown->value(QStringLiteral("FSDESC")).toString(), QStringLiteral("THEFT"));
        }
    }
}
