#include "database/mksite/DemoSuicideTests.h"

#include "foundation/QvUniqueID.h"
#include "platform/db/Session.h"

namespace parlane {

namespace {

struct DemoQuestion {
    const char *text;
    bool highRisk;
    int points;
};

// A test with its questions in order; answers its SUIC_ID.
qlonglong addTest(plat::Session &s, const QString &name, bool highRisk, int lowRange, int highRange, const QList<DemoQuestion> &questions)
{
    const QString key = GetUniqueID();
    s.exec(QStringLiteral("INSERT INTO CFGSUICTEST (SUIC_TEST_DESC, HIGHRISK, POINTS, ACTIVE, LOW_RANGE, HIGH_RANGE, UNIQUEKEY) "
                          "VALUES (?, ?, ?, 1, ?, ?, ?)"),
           {name, highRisk ? 1 : 0, highRisk ? 0 : 1, lowRange, highRange, key});
    const qlonglong id = s.fetchAll(QStringLiteral("SELECT SUIC_ID FROM CFGSUICTEST WHERE UNIQUEKEY = ?"), {key}).rows.value(0).value(0).toLongLong();
    int qid = 0;
    for (const DemoQuestion &q : questions)
        s.exec(QStringLiteral("INSERT INTO CFGCTQ (MODULE_NUM, QID, ACTIVE, QUESTION, ANSWER, HIGHRISK, LOWPOINTS, HIGHPOINTS, UNIQUEKEY) "
                              "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"),
               {id, ++qid, QLatin1String(q.text), QStringLiteral("Yes"), q.highRisk ? 1 : 0, q.points, q.points, GetUniqueID()});
    return id;
}

} // namespace

void demoSuicideTests(OpenSite &site)
{
    plat::Session &s = *site.session;
    addTest(s, QStringLiteral("Intake High Risk Screening"), true, 0, 0,
            {{"Is the inmate under the influence of alcohol or drugs?", false, 0},
             {"Has the inmate ever attempted suicide?", true, 0},
             {"Is the inmate thinking about killing himself now?", true, 0},
             {"Has the inmate recently lost a family member or close friend?", false, 0},
             {"Does the arresting officer believe the inmate is a suicide risk?", true, 0}});
    addTest(s, QStringLiteral("Suicide Risk Points Scale"), false, 8, 20,
            {{"Has the inmate been in jail before?", false, 1},
             {"Does the inmate show signs of depression?", false, 3},
             {"Is the inmate facing a serious charge or a long sentence?", false, 2},
             {"Has the inmate talked about suicide or about having no future?", false, 5},
             {"Has the inmate a history of mental health treatment?", false, 3},
             {"Is the inmate without family or friends to call?", false, 2}});
}

} // namespace parlane
