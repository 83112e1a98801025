/*
 * Turns a library's MakeReport into a set of exported C functions that print, preview or save its
 * report. Such a call runs inside guarded: MakeReport lays out the document, which then goes to
 * the printer, a preview window or a PDF file, and an exception ends as text in state().lastError
 * for GetLastReportError to copy out. The state lasts between calls, so the window and the
 * connection string have to be set before the report that needs them. The helpers in between
 * format database values and prepare the datasets and page bands a report is laid out with.
 */
#pragma once

// What every report library we ship shares: its state (the program's
// window, the connection string the program hands it, the last failure),
// the guard of each call and the C interface of reports/qvReportLibraryAbi.h
// over one function that lays out the library's report. Each library is a
// shared object of its own with hidden symbols, so each has its own state.
//
// A library defines
//     plat::report::Document MakeReport(const char *reportNumber, const QvJailReportParams *params);
// in namespace reportlib and then writes PARLANE_REPORT_LIBRARY_EXPORTS("<its failure text>").

#include "foundation/QvConfigInfo.h"
#include "foundation/QvGeneralLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportPreview.h"
#include "reports/qvReportLibraryAbi.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace reportlib {

// Shared by all exports of the library without a lock, so the calls are expected one at a time,
// from the thread that runs the program's windows.
struct LibraryState {
    // Set by Initialize and put back to 0 by Uninitialize; owner() looks the widget up anew at
    // each use, so a window that has gone is not kept by pointer.
    uintptr_t appWindow = 0;
    QString connectionString; // set by the program, else the workstation's
    // Holds the failure of the latest guarded call only, and is empty after a success. The program
    // has to fetch it before it makes the next such call.
    QString lastError;
    // The widget CreatePreviewer hands out, the same one on each call while it lives. The program
    // may place it in a window of its own, whose end deletes it as a child; QPointer then turns
    // null, so a later FreePreviewer deletes nothing and CreatePreviewer makes a new one. Reports
    // are not shown in it: preview() does not touch this field.
    QPointer<plat::ReportPreview> previewer;
};

// As the function is inline, its static is one object for all source files of the library that
// include this header. It is made at the first call.
inline LibraryState &state()
{
    static LibraryState s;
    return s;
}

// Null becomes an empty string, which SetConnectionString stores as "none given" and
// SaveReportToPDF refuses as a file name.
inline QString fromC(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

// A date or a time of the database as the reports print it.
inline QString dateText(const QVariant &value)
{
    // A null or unreadable value gives an invalid date and prints as empty text. March 5, 2024
    // prints as 3/5/2024, without leading zeros.
    const QDateTime d = value.toDateTime();
    return d.isValid() ? d.date().toString(QStringLiteral("M/d/yyyy")) : QString();
}

// 14:05 prints as 2:05 PM and half past midnight as 12:30 AM. A value that holds only a date
// counts as midnight and prints 12:00 AM; only an invalid one prints nothing.
inline QString timeText(const QVariant &value)
{
    const QDateTime t = value.toDateTime();
    return t.isValid() ? t.time().toString(QStringLiteral("h:mm AP")) : QString();
}

// A money column as the reports print it, exact; null prints as nothing owed.
inline QString money(const QVariant &amount)
{
    // A value that already is a plat::Money is passed on as it is; one of another type is parsed
    // from its text, which for null is empty.
    return FormatCurrency(amount.metaType() == QMetaType::fromType<plat::Money>() ? amount.value<plat::Money>()
                                                                                 : plat::Money::parse(amount.toString()));
}

// "LAST, FIRST MIDDLE" as the reports name a person.
inline QString personName(const QString &last, const QString &first, const QString &middle)
{
    // The outer trim removes the blank left when one of the two names is missing, and the comma
    // appears only if something follows it: "Doe", "John", "" gives "Doe, John", and "Doe" alone
    // stays "Doe". Upper and lower case are kept as stored.
    const QString rest = (first.trimmed() + u' ' + middle.trimmed()).trimmed();
    return rest.isEmpty() ? last.trimmed() : last.trimmed() + QStringLiteral(", ") + rest;
}

// What the program asks of a booking's report: the released booking or the
// current one, and whether sealed cases may be shown.
struct BookingRequest {
    // Both defaults are the cautious answer: the current booking, with sealed cases held back.
    // They hold whenever the program's parameters cannot be read.
    bool released = false;
    bool viewSealed = false;
};

// The caller states the size of its structure. One smaller than the structure known here may lack
// the fields read below, so it is treated like null and the defaults are returned; a larger one is
// accepted. Only report type 1 means a released booking, every other value the current one.
inline BookingRequest bookingRequestOf(const QvJailReportParams *params)
{
    BookingRequest r;
    if (!params || params->size < sizeof(QvJailReportParams)) return r;
    r.released = params->reportType == 1;
    r.viewSealed = params->hasViewSealedAccess != 0;
    return r;
}

// The table of the booking: one of two names, never taken from the caller's text.
inline QString bookingTable(const BookingRequest &request)
{
    // SQL cannot bind a table name as a parameter, so this name has to go into the statement as
    // text. That is why it comes from these two constants.
    return request.released ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK");
}

// A case's state as the reports print it.
inline QString caseState(const QVariant &cancel, const QVariant &active, const QVariant &seal)
{
    // Cancelled outranks active, and a case that is neither counts as closed. The seal is added to
    // whichever applies: cancel 1, active 1, seal 1 gives "Cancelled, SEALED". Null reads as 0, so
    // three nulls give "Closed".
    QString state = cancel.toInt() != 0 ? QStringLiteral("Cancelled") : active.toInt() != 0 ? QStringLiteral("Active") : QStringLiteral("Closed");
    if (seal.toInt() != 0) state += QStringLiteral(", SEALED");
    return state;
}

// The jail database's connection string: the program's, else the workstation's.
inline QString jailConnectionString()
{
    // An empty string counts as not set, so passing null or "" to SetConnectionString, or calling
    // Uninitialize, brings back the workstation's own setting. It is looked up again at each call.
    if (!state().connectionString.isEmpty()) return state().connectionString;
    TQvConfigInfo config;
    return config.GetConnectString(QStringLiteral("JAIL"));
}

// One call of the program: its failure is kept for GetLastReportError and
// nothing crosses back into the program.
inline void guarded(const std::function<void()> &work, const QString &failed)
{
    // Cleared first, so that an old failure is not taken for one of this call. The work runs
    // before guarded returns, which lets the exports pass lambdas that refer to their own
    // parameters.
    state().lastError.clear();
    try {
        // Widgets cannot be made without a QApplication, and a plain QCoreApplication does not
        // pass this cast. The throw sits inside the try, so it too ends up in lastError.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            throw plat::report::ReportError(QStringLiteral("The report library needs the program's application object."));
        work();
    } catch (const plat::report::ReportError &e) {
        // The two library types stand before std::exception so that their own message() is used.
        // The caller's general text serves only for something thrown that is none of these.
        state().lastError = e.message();
    } catch (const plat::DbError &e) {
        state().lastError = e.message();
    } catch (const std::exception &e) {
        state().lastError = QString::fromStdString(e.what());
    } catch (...) {
        state().lastError = failed;
    }
}

// The page header of the libraries' reports: the title, the time of the run
// at the right and a rule under them.
inline plat::report::Band pageHeader(double width, const QString &title)
{
    using plat::report::Item;
    // The right-hand 60 units belong to the time of the run and the title gets the rest: for a
    // width of 190 the title spans 0 to 130 and the time 130 to 190. A width of 60 or less leaves
    // the title no room.
    Item heading = plat::report::label({0, 0, width - 60, 8}, title);
    heading.font.setPointSizeF(13);
    heading.font.setBold(true);
    Item printed = plat::report::systemItem(Item::Kind::PrintDate, {width - 60, 0, 60, 8}, Qt::AlignRight | Qt::AlignVCenter);
    Item rule;
    rule.kind = Item::Kind::Line;
    rule.rect = {0, 9, width, 0};
    // The texts end at 8 and the rule lies at 9, so a band height of 11 keeps 2 units free between
    // the rule and what follows.
    return {11, {heading, printed, rule}};
}

// The datasets of a report, read-only with their texts trimmed, on the jail database.
inline void readFromJail(plat::Connection &db, std::initializer_list<plat::Dataset *> datasets)
{
    // Throws nothing of its own, but is meant to run within MakeReport, where guarded catches what
    // the calls below may throw. The datasets receive the address of db, so db has to outlive
    // their use; declaring it before them in the report does that. Their SQL is left to the
    // report.
    db.setConnectionString(jailConnectionString());
    for (plat::Dataset *d : datasets) {
        d->setConnection(&db);
        d->setReadOnly(true);
        d->setTrimStrings(true);
    }
}

// The page's foot: "Page n of m" at the right.
inline plat::report::Band pageNumberFooter(double width, double height)
{
    // Takes the last 50 units of the width, for 190 those from 140 to 190, and the full height
    // given, in which the text is centred vertically.
    return {height, {plat::report::systemItem(plat::report::Item::Kind::PageNofM, {width - 50, 0, 50, height},
                                              Qt::AlignRight | Qt::AlignVCenter)}};
}

// Null before Initialize, after Uninitialize and for a handle that is no Qt widget of this
// process; the dialogs then get no parent.
inline QWidget *owner() { return QWidget::find(WId(state().appWindow)); }

// Only declared here, for preview() and the exports below; a library without a definition does not
// link. It is called inside guarded, so it can report a failure by throwing a ReportError with the
// text the program should see.
plat::report::Document MakeReport(const char *reportNumber, const QvJailReportParams *params);

// The document is made before anything is shown, so a failure in MakeReport opens neither a print
// dialog nor a preview. wasPrinted may be null and is written only when printing directly.
inline void preview(const char *reportNumber, const QvJailReportParams *params, bool usePreviewer, int32_t *wasPrinted)
{
    const plat::report::Document doc = MakeReport(reportNumber, params);
    if (!usePreviewer) {
        const bool printed = plat::printReport(doc, owner(), true);
        if (wasPrinted) *wasPrinted = printed ? 1 : 0;
        return;
    }
    plat::ReportPreview::preview(doc, owner());
}

} // namespace reportlib

// C linkage keeps the plain function names, by which the program can look them up; default
// visibility exports them from a library otherwise built with hidden symbols.
#define PARLANE_REPORT_EXPORT extern "C" __attribute__((visibility("default")))

// To be used once per library, as it defines the functions themselves. FAILED must be a string
// literal, because QStringLiteral is applied to it. Comments inside need the block form: a line
// comment would swallow the rest of the joined lines. CreatePreviewer casts to QWidget before
// void, so the program has to cast back to exactly that type; it returns null on failure.
// GetLastReportError writes up to maxLength bytes and then a zero, so the buffer needs maxLength +
// 1 bytes: with 5, "failure" arrives as "failu" in 6 bytes.
#define PARLANE_REPORT_LIBRARY_EXPORTS(FAILED)                                                                                             \
    PARLANE_REPORT_EXPORT void Initialize(uintptr_t appWindow) { reportlib::state().appWindow = appWindow; }                              \
    PARLANE_REPORT_EXPORT void SetConnectionString(const char *connectionString)                                                           \
    {                                                                                                                                      \
        reportlib::state().connectionString = reportlib::fromC(connectionString);                                                          \
    }                                                                                                                                      \
    PARLANE_REPORT_EXPORT void Uninitialize()                                                                                              \
    {                                                                                                                                      \
        delete reportlib::state().previewer.data();                                                                                        \
        reportlib::state().appWindow = 0;                                                                                                  \
        reportlib::state().connectionString.clear();                                                                                       \
    }                                                                                                                                      \
    /* An empty previewer; the library shows its reports in windows of their own. */                                                      \
    PARLANE_REPORT_EXPORT void *CreatePreviewer()                                                                                          \
    {                                                                                                                                      \
        void *made = nullptr;                                                                                                              \
        reportlib::guarded(                                                                                                                \
            [&] {                                                                                                                          \
                auto &s = reportlib::state();                                                                                              \
                if (!s.previewer) {                                                                                                        \
                    s.previewer = new plat::ReportPreview(plat::report::Document{}, nullptr);                                              \
                    s.previewer->setWindowFlags(Qt::Widget);                                                                               \
                }                                                                                                                          \
                made = static_cast<QWidget *>(s.previewer.data());                                                                         \
            },                                                                                                                             \
            QStringLiteral(FAILED));                                                                                                       \
        return made;                                                                                                                       \
    }                                                                                                                                      \
    PARLANE_REPORT_EXPORT void FreePreviewer() { delete reportlib::state().previewer.data(); }                                             \
    PARLANE_REPORT_EXPORT void ResetPreview()                                                                                              \
    {                                                                                                                                      \
        if (reportlib::state().previewer) reportlib::state().previewer->showPage(0);                                                       \
    }                                                                                                                                      \
    PARLANE_REPORT_EXPORT void PrintReport(const char *reportNumber, const char *, int32_t, const QvJailReportParams *params)                \
    {                                                                                                                                      \
        reportlib::guarded([&] { plat::printReport(reportlib::MakeReport(reportNumber, params), reportlib::owner(), true); },             \
                           QStringLiteral(FAILED));                                                                                        \
    }                                                                                                                                      \
    PARLANE_REPORT_EXPORT void PreviewReport(const char *reportNumber, const char *, int32_t, const QvJailReportParams *params)              \
    {                                                                                                                                      \
        reportlib::guarded([&] { reportlib::preview(reportNumber, params, true, nullptr); }, QStringLiteral(FAILED));                      \
    }                                                                                                                                      \
    PARLANE_REPORT_EXPORT void PreviewReport2(const char *reportNumber, const char *, int32_t, const QvJailReportParams *params,             \
                                              int32_t usePreviewer)                                                                        \
    {                                                                                                                                      \
        reportlib::guarded([&] { reportlib::preview(reportNumber, params, usePreviewer != 0, nullptr); }, QStringLiteral(FAILED));         \
    }                                                                                                                                      \
    PARLANE_REPORT_EXPORT void PreviewReport3(const char *reportNumber, const char *, int32_t, const QvJailReportParams *params,             \
                                              int32_t usePreviewer, int32_t *wasPrinted)                                                   \
    {                                                                                                                                      \
        reportlib::guarded([&] { reportlib::preview(reportNumber, params, usePreviewer != 0, wasPrinted); }, QStringLiteral(FAILED));      \
    }                                                                                                                                      \
    PARLANE_REPORT_EXPORT void SaveReportToPDF(const char *fileName, const char *reportNumber, const char *, int32_t,                       \
                                               const QvJailReportParams *params)                                                           \
    {                                                                                                                                      \
        reportlib::guarded(                                                                                                                \
            [&] {                                                                                                                          \
                const QString file = reportlib::fromC(fileName);                                                                           \
                if (file.isEmpty()) throw plat::report::ReportError(QStringLiteral("No file was named for the PDF."));                     \
                plat::report::writePdf(reportlib::MakeReport(reportNumber, params), file);                                                 \
            },                                                                                                                             \
            QStringLiteral(FAILED));                                                                                                       \
    }                                                                                                                                      \
    PARLANE_REPORT_EXPORT void GetLastReportError(char *message, int32_t maxLength)                                                        \
    {                                                                                                                                      \
        if (!message || maxLength < 0) return;                                                                                             \
        const QByteArray text = reportlib::state().lastError.toUtf8();                                                                     \
        const size_t n = std::min(size_t(text.size()), size_t(maxLength));                                                                 \
        std::memcpy(message, text.constData(), n);                                                                                         \
        message[n] = 0;                                                                                                                    \
    }
