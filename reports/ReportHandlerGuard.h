#pragma once

#include <QString>
#include <exception>
#include <functional>

// The guard of the text handlers of a report holder that lives for the run
// (the booking reports window, the ID tag modules): a handler that fails
// leaves its item's text as it was and the report goes on; the failure goes
// to the error log with "N/A" as the user and is shown as a warning once per
// print, not once per item and row. StartPrint begins a print.
class TReportHandlerGuard {
public:
    // ClassName names the holder in messages ("TfrmHoldmarkReports").
    explicit TReportHandlerGuard(QString ClassName) : FClassName(std::move(ClassName)) {}

    void StartPrint() { FWarned = false; }
    // Runs the handler on a copy of the text; the text changes only when it succeeds.
    void Run(const char *Handler, QString &Text, const std::function<void(QString &)> &GetText);
    // The same for a handler that changes no text.
    void Run(const char *Handler, const std::function<void()> &Step);
    // "<message> / procedure : <class>.<routine>" to the error log, and the
    // warning "<message> / procedure: <class>.<routine>" unless one was shown
    // in this print.
    void Failed(const QString &Routine, std::exception_ptr Error);

    const QString &ClassName() const { return FClassName; }

private:
    QString FClassName;
    bool FWarned = false;
};
