#include "tests/tryout/TryOutAssessments.h"

#include "booking/dmHoldmark.h"
#include "custody/classification/fmHMInmateAssessment.h"
#include "custody/classification/fmHMInmateAssessment_PREA.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"

namespace {

// A new assessment of the booking in hand, posted, current in qryAsses.
void AddAssessment()
{
    TdtmHoldmark &m = *dtmHoldmark;
    plat::Dataset *booking = m.xsJailDataSourceInUse.data();
    if (!booking || !booking->isActive() || booking->isEmpty()) throw plat::DbError(QStringLiteral("No booking is in hand."));
    for (const auto &[field, section] : {std::pair{&m.xsAddEditAssessmentAccess, "ADDEDIT_ASSESS"},
                                         std::pair{&m.xsPrintAssessmentAccess, "PRINTASSESSMENT"},
                                         std::pair{&m.xsViewAssessmentAccess, "VIEW_ASSESSMENT"}})
        *field = dtmAccess ? dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QLatin1String(section))
                           : QStringLiteral("XX");
    plat::Dataset &a = *m.qryAsses;
    ReopenWithParam(*m.qryAsses, QStringLiteral("BookNo"), m.xsHMNO);
    a.append();
    const auto copy = [&](const char *from, const char *to) {
        const plat::Field *f = booking->findField(QLatin1String(from));
        if (!f || f->isNull()) return;
        const int length = a.columnLength(QLatin1String(to));
        const QVariant v = f->value();
        a.fieldByName(QLatin1String(to)).setValue(v.typeId() == QMetaType::QString && length > 0 ? QVariant(v.toString().left(length)) : v);
    };
    for (const char *c : {"BOOKNO", "LNAME", "FNAME", "MNAME", "DOB", "SEX", "RACE", "HEIGHT", "WEIGHT", "EYES", "HAIR", "AGE", "SID"}) copy(c, c);
    copy("RELIGION", "RELEGION");
    copy("PHYSICALADDRESS", "INMATE_ADDRESS");
    copy("PHONENO", "INMATE_PHONENO");
    a.fieldByName(QStringLiteral("VORNID")).setString(m.xsHMMNINO);
    const QDateTime now = plat::Clock::current().now();
    a.fieldByName(QStringLiteral("ASSESSDATE")).setDateTime(QDateTime(now.date(), QTime(0, 0)));
    a.fieldByName(QStringLiteral("ASSESSTIME")).setDateTime(QDateTime(QDate(1899, 12, 30), QTime(now.time().hour(), now.time().minute())));
    a.fieldByName(QStringLiteral("AGENCY")).setString(GetAgencyInfo(QStringLiteral("NAME")).trimmed().left(45));
    a.post();
}

} // namespace

QList<TTryOutPrint> TryOutAssessments()
{
    return {{QStringLiteral("Default Classification Interview"),
             [] {
                 AddAssessment();
                 fmHMInmateAssessment::ViewInmateAssessment();
             }},
            {QStringLiteral("Default Classification Interview (PREA Version)"), [] {
                 AddAssessment();
                 fmHMInmateAssessment_PREA::ViewInmateAssessment();
             }}};
}
