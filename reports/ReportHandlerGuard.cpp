/*
 * Runs the text handlers of a report so that a failing one costs only its own item. Both Run
 * overloads hand a std::exception to Failed, which logs it, while an AbortError ends the handler
 * without log or warning.
 */
#include "reports/ReportHandlerGuard.h"

#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

void TReportHandlerGuard::Run(const char *Handler, QString &Text, const std::function<void(QString &)> &GetText)
{
    // A handler that throws halfway has changed only this copy, so the caller's text stays whole.
    QString text = Text;
    try {
        GetText(text);
        Text = text;
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        Failed(QLatin1String(Handler), std::current_exception());
    }
}

void TReportHandlerGuard::Run(const char *Handler, const std::function<void()> &Step)
{
    try {
        Step();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        Failed(QLatin1String(Handler), std::current_exception());
    }
}

void TReportHandlerGuard::Failed(const QString &Routine, std::exception_ptr Error)
{
    const QString message = plat::Uncaught::messageOf(Error);
    const QString where = FClassName + u'.' + Routine;
    WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : ") + where, 0);
    // The log entry is written before this check, so later failures of the same print are still
    // logged.
    if (FWarned) return;
    FWarned = true;
    plat::Prompt::current().warning(plat::Uncaught::toldText(Error, QStringLiteral(" / procedure: ") + where));
}
