/*
 * Creates two suicide screening tests, one judged by high risk questions and one by points, and
 * lets one demo booking take the points test. The tests are written first, because the answers are
 * stored against the question rows and the SUIC_ID read back from the database. The booking is
 * looked up in HOLDMARK and HMMEDI, so those rows must be there before this step runs; without a
 * match the tests are still written, but no answers.
 */
#include "database/mksite/DemoSuicideTests.h"

#include "foundation/QvUniqueID.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"

namespace parlane {

namespace {

struct DemoQuestion {
    // Plain character pointers, bound as Latin-1, so the text must stay within that character set.
    const char *text;
    bool highRisk;
    // Written to both LOWPOINTS and HIGHPOINTS, so a question has one fixed value and not a range.
    int points;
};

// A test with its questions in order; answers its SUIC_ID.
qlonglong addTest(plat::Session &s, const QString &name, bool highRisk, int lowRange, int highRange, const QList<DemoQuestion> &questions)
{
    // The key is made before the insert because it is the only sure way to find the new row again:
    // SUIC_ID is not set by the statement and is read back by this key.
    const QString key = GetUniqueID();
    // HIGHRISK and POINTS are always opposite, so a test is of one kind or the other.
    s.exec(QStringLiteral("INSERT INTO CFGSUICTEST (SUIC_TEST_DESC, HIGHRISK, POINTS, ACTIVE, LOW_RANGE, HIGH_RANGE, UNIQUEKEY) "
                          "VALUES (?, ?, ?, 1, ?, ?, ?)"),
           {name, highRisk ? 1 : 0, highRisk ? 0 : 1, lowRange, highRange, key});
    const qlonglong id = s.fetchAll(QStringLiteral("SELECT SUIC_ID FROM CFGSUICTEST WHERE UNIQUEKEY = ?"), {key}).rows.value(0).value(0).toLongLong();
    // Questions are numbered from 1 within their test, and takeTest sorts by this number to match
    // its answers to them.
    int qid = 0;
    for (const DemoQuestion &q : questions)
        s.exec(QStringLiteral("INSERT INTO CFGCTQ (MODULE_NUM, QID, ACTIVE, QUESTION, ANSWER, HIGHRISK, LOWPOINTS, HIGHPOINTS, UNIQUEKEY) "
                              "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"),
               {id, ++qid, QLatin1String(q.text), QStringLiteral("Yes"), q.highRisk ? 1 : 0, q.points, q.points, GetUniqueID()});
    return id;
}

// One answer, matched to its question by position alone. A null comment is stored as a null value,
// not as an empty text.
struct DemoAnswer {
    bool yes;
    const char *comment;
};

// The booking's test of that SUIC_ID taken at that time, answered in the
// order of its questions and scored as the questionnaire scores a points
// test: every answer keeps its question's points, the Yes answers count.
void takeTest(plat::Session &s, const QVariantList &booking, qlonglong testId, const QDateTime &start, const QList<DemoAnswer> &answers)
{
    // Date and time go to separate columns: the day at midnight, and the time on the fixed day
    // that timeOnlyDay gives. Seconds are dropped, so a start at 14:35:20 is kept as 14:35.
    const QDateTime day(start.date(), QTime(0, 0)), from(plat::Values::timeOnlyDay(), QTime(start.time().hour(), start.time().minute()));
    const QList<QVariantList> questions =
        s.fetchAll(QStringLiteral("SELECT QID, QUESTION, LOWPOINTS FROM CFGCTQ WHERE MODULE_NUM = ? ORDER BY QID"), {testId}).rows;
    int score = 0;
    // Stops at the shorter of the two lists, so a question without an answer gets no row and adds
    // nothing to the score.
    for (int i = 0; i < questions.size() && i < answers.size(); ++i) {
        const QVariantList &q = questions.at(i);
        const int points = q.at(2).toInt();
        if (answers.at(i).yes) score += points;
        // POINTS holds the question's value whatever the answer was, and CORRECT is 1 for any
        // question worth points. A No to the question worth 5 is stored with ANSWER 0, CORRECT 1
        // and POINTS 5, so the total cannot be had by adding up POINTS.
        s.exec(QStringLiteral("INSERT INTO HMSURRES (BOOKNO, VORNID, SURVEYDATE, SURVEYTIME, QUESTION, QUESTDESC, ANSWER, HIGHRISK, "
                              "CORRECT, POINTS, COMMENTS, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
               {booking.at(0), booking.at(1), day, from, q.at(0), q.at(1), answers.at(i).yes ? 1 : 0, points > 0 ? 1 : 0,
                points, answers.at(i).comment ? QVariant(QLatin1String(answers.at(i).comment)) : QVariant(QMetaType::fromType<QString>()),
                GetUniqueID()});
    }
    // Comes after the loop because it needs the finished score. The end is set 7 minutes after the
    // start, and the third booking value is the person who gave the test.
    s.exec(QStringLiteral("INSERT INTO HMSUISUM (BOOKNO, VORNID, SURVEYDATE, SURVEYTIMESTART, SURVEYTIMEEND, TOTALPOINTS, HIGH_RISK, "
                          "COMPLETEDBYNO, SUIC_ID, UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
           {booking.at(0), booking.at(1), day, from, from.addSecs(7 * 60), score, booking.at(2), testId, GetUniqueID()});
}

} // namespace

void demoSuicideTests(OpenSite &site)
{
    plat::Session &s = *site.session;
    // The answered SUIC_ID is not kept, since no booking takes this test. Its questions carry no
    // points and its range is 0 to 0; three of the five are marked high risk.
    addTest(s, QStringLiteral("Intake High Risk Screening"), true, 0, 0,
            {{"Is the inmate under the influence of alcohol or drugs?", false, 0},
             {"Has the inmate ever attempted suicide?", true, 0},
             {"Is the inmate thinking about killing himself now?", true, 0},
             {"Has the inmate recently lost a family member or close friend?", false, 0},
             {"Does the arresting officer believe the inmate is a suicide risk?", true, 0}});
    // The order of these questions is tied to the answers given at the end of this function;
    // moving one without the other would change the score and put comments under the wrong
    // question.
    const qlonglong points = addTest(s, QStringLiteral("Suicide Risk Points Scale"), false, 8, 20,
            {{"Has the inmate been in jail before?", false, 1},
             {"Does the inmate show signs of depression?", false, 3},
             {"Is the inmate facing a serious charge or a long sentence?", false, 2},
             {"Has the inmate talked about suicide or about having no future?", false, 5},
             {"Has the inmate a history of mental health treatment?", false, 3},
             {"Is the inmate without family or friends to call?", false, 2}});
    // The site's closing text of the printed results.
    s.exec(QStringLiteral("INSERT INTO CFGCustomReportText (UniqueKey, OwnerModule, ReportName, ReportSection, Pos, ReportText) "
                          "VALUES ('0KAgzCFC11kvEjQcXGg1SK', 'Jail', 'Suicide Test Results', 'Closing', 1, ?)"),
           {QStringLiteral("<p>A score within the range, or any answer that worries the screening officer, is reported to the shift "
                           "supervisor and the medical unit at once; the inmate stays on suicide watch until seen.</p>")});
    // The filled current booking took the points test after the medical
    // screening, with the screening officer: a score just under the range.
    const QList<QVariantList> filled =
        s.fetchAll(QStringLiteral("SELECT H.BOOKNO, H.VORNID, M.MEDICALHISTBYNO, H.BOOKTIMESTAMP FROM HOLDMARK H "
                                  "JOIN HMMEDI M ON M.BOOKNO = H.BOOKNO WHERE H.RELDEMANDAGNCYDESC IS NOT NULL ORDER BY H.BOOKNO LIMIT 1"))
            .rows;
    // The test starts two hours after booking, so a booking at 10:15 is tested from 12:15 to
    // 12:22. Yes to the first, second and fifth questions gives 1 + 3 + 3 = 7, one below the low
    // range of 8. The columns of the query must keep their order, because takeTest reads the
    // booking by position.
    if (!filled.isEmpty())
        takeTest(s, filled.first(), points,
                 plat::Values::fromDb(filled.first().at(3), plat::DataType::DateTime).toDateTime().addSecs(2 * 3600),
                 {{true, "Third booking at this jail in two years."},
                  {true, "Tearful through the interview; has not slept since the arrest."},
                  {false, nullptr},
                  {false, "Denies any thoughts of self-harm."},
                  {true, "Treated for depression at Lakeside Behavioral Health last year."},
                  {false, nullptr}});
}

} // namespace parlane
