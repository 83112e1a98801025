/*
 * Answers who may edit or print an inmate assessment, and prepares and prints its row. The access
 * answers come from levels held by the booking module and are separate from the actions, so a
 * caller asks for them first. Nothing is kept between calls: the row, the questionnaire and the
 * two texts are handed in each time. Both prints write their log row first and then build a report
 * module that lives only for that print.
 */
#include "custody/classification/InmateAssessment.h"

#include "booking/dmHoldmark.h"
#include "custody/classification/dmInmateAssessmentReport.h"
#include "foundation/utTransLog.h"
#include "platform/db/Dataset.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

namespace {

// Padding is ignored but case is not: "FA " grants, "fa" does not.
bool fullAccess(const QString &Level) { return Level.trimmed() == u"FA"; }

void logPrint(TdtmHoldmark &Holdmark, const plat::Dataset &Row, const QString &Note)
{
    Holdmark.WriteHoldmarkTransLog(Row.value(QStringLiteral("BOOKNO")).toString(), Row.value(QStringLiteral("VORNID")).toString(), QString(),
                                   Note, QStringLiteral("HMASSES"), TqvTransEventType::etPrint);
}

} // namespace

bool TInmateAssessment::MayEdit(const TdtmHoldmark &Holdmark) { return fullAccess(Holdmark.xsAddEditAssessmentAccess); }

bool TInmateAssessment::MayPrint(const TdtmHoldmark &Holdmark) { return fullAccess(Holdmark.xsPrintAssessmentAccess); }

QString TInmateAssessment::MayPrintWhy(const TdtmHoldmark &Holdmark)
{
    return MayPrint(Holdmark) ? QString() : PrintRightWhy();
}

QString TInmateAssessment::Caption(const QString &FullName, const QString &BookNo)
{
    return QStringLiteral("Inmate Assessment For Housing/Needs/Worker Of Inmate: [") + FullName + QStringLiteral("] Book No # [") + BookNo +
           QStringLiteral(" ]");
}

void TInmateAssessment::Prefill(plat::Dataset &Row, const QString &BookNo, const QString &VornId, const QDateTime &Now)
{
    if (Row.state() != plat::Dataset::State::Insert) return;
    Row.fieldByName(QStringLiteral("BOOKNO")).setString(BookNo);
    Row.fieldByName(QStringLiteral("VORNID")).setString(VornId);
    Row.fieldByName(QStringLiteral("ASSESSDATE")).setDateTime(QDateTime(Now.date(), QTime(0, 0)));
    // Rebuilding the time from hour, minute and second drops the milliseconds, so 14:05:09.750 is
    // stored as 14:05:09.
    Row.fieldByName(QStringLiteral("ASSESSTIME")).setDateTime(QDateTime(QDate(1899, 12, 30), QTime(Now.time().hour(), Now.time().minute(), Now.time().second())));
}

void TInmateAssessment::InterviewerChosen(plat::Dataset &Row, const QString &Name, const QString &PerNo)
{
    if (!Row.isEditing()) Row.edit();
    plat::Field &id = Row.fieldByName(QStringLiteral("INTERVIEWEDBY_OFFICERID"));
    // The name decides, not the number: a blank name clears the field even when PerNo holds
    // something.
    if (Name.trimmed().isEmpty()) id.clear();
    else id.setString(PerNo);
}

void TInmateAssessment::PrintFilled(TdtmHoldmark &Holdmark, plat::Dataset &Row, const TAssessmentQuestionnaire &Questionnaire,
                                    const QString &Filled, const QString &Blank)
{
    // Posting comes first so that the log row and the report read the saved values; an error
    // raised here leaves no log row for a print that never happened.
    if (Row.isEditing()) Row.post();
    logPrint(Holdmark, Row, QStringLiteral("Print Inmate Assessment Report"));
    TdtmInmateAssessmentReport report(Questionnaire, Filled, Blank);
    report.xsHMUserName = Holdmark.xsHMUserName;
    report.PrintFilled(Row, TdtmHMInmateDetailsBase::BookingInUseIsCurrent());
}

void TInmateAssessment::PrintBlank(TdtmHoldmark &Holdmark, plat::Dataset &Row, const TAssessmentQuestionnaire &Questionnaire,
                                   const QString &Filled, const QString &Blank)
{
    logPrint(Holdmark, Row, QStringLiteral("Print Blank Inmate Assessment Report"));
    TdtmInmateAssessmentReport report(Questionnaire, Filled, Blank);
    report.xsHMUserName = Holdmark.xsHMUserName;
    report.PrintBlank(Row);
}
