/*
 * Turns an uncaught exception, a frozen user interface or a stored native crash dump into a text
 * log, with the configured secrets redacted, and sends it or keeps it in a folder when sending
 * fails. For exceptions and dumps the user decides in a dialog first; a freeze is reported without
 * asking. The three paths meet in composeLog, which takes the screen's state as plain data, and in
 * sendOrKeep, which delivers. A process-wide state holds the replaceable dialog, the error count
 * and the errors already seen; the freeze path does not touch it, nor any widget.
 */
#include "platform/ui/CrashReporter.h"

#include "platform/os/LoadedModules.h"
#include "platform/os/NativeCrash.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <cxxabi.h>
#include <typeinfo>
#include <unistd.h>

namespace plat {

namespace {

struct State {
    CrashReporter::Dialog dialog;
    // Counts repeats too; from the second error on the dialog offers to terminate.
    int count = 0;
    // Keys of exception type, newline and redacted message, by which a repeated error is
    // recognised.
    QSet<QString> seen;
};

// A function-local static is built on first use, so the hook or a dialog can be set without
// depending on the start-up order of other statics.
State &state()
{
    static State s;
    return s;
}

// With null buffer arguments the library allocates the result with malloc, so it is released with
// free, after the QString has copied it; free accepts the null of a failed call. A name that does
// not demangle is returned raw. For example, St13runtime_error becomes std::runtime_error.
QString demangle(const char *name)
{
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return text;
}

// The two-argument arg() fills both places in one pass, so a value that itself contains %1 or %2
// is printed as it is.
QString line(const QString &name, const QString &value) { return QStringLiteral("  %1: %2\n").arg(name, value); }

// What a control shows, never what a password box holds.
QString controlText(const QWidget *w)
{
    // Qt reports no focus widget as null, which gives an empty text, as does a control of another
    // kind, such as a multi-line editor.
    if (!w) return {};
    // Any echo mode but Normal is masked, and with a fixed number of stars, so the length of the
    // input does not show either.
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->echoMode() == QLineEdit::Normal ? edit->text() : QStringLiteral("*****");
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(w)) return label->text();
    return {};
}

// A modal dialog goes first, as it is the one the user can act on. The result is null when no
// window of the application is active.
QWidget *activeWindow()
{
    if (QWidget *w = QApplication::activeModalWidget()) return w;
    if (QWidget *w = QApplication::activeWindow()) return w;
    return nullptr;
}

// PNG bytes of the window as the widget paints itself, not of the whole desktop. An empty result
// means there was no visible window, and the report path then disables the screenshot box.
QByteArray screenshotOfActiveWindow()
{
    QWidget *w = activeWindow();
    if (!w || !w->isVisible()) return {};
    const QPixmap shot = w->grab();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shot.save(&buffer, "PNG");
    return png;
}

// The user's own processes: name and id.
QString processList()
{
    QString text;
    const uint uid = ::getuid();
    const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        // Directories in /proc with a numeric name are processes; the rest are kernel information.
        bool number = false;
        id.toLongLong(&number);
        if (!number) continue;
        const QFileInfo info(QStringLiteral("/proc/") + id);
        if (info.ownerId() != uid) continue;
        QFile comm(info.filePath() + QStringLiteral("/comm"));
        // A process can end between the listing and this read; it is then left out.
        if (!comm.open(QIODevice::ReadOnly)) continue;
        // The id is right-aligned to seven places, so 42 gets five spaces before it. The kernel
        // ends the name with a newline, which trimmed() drops.
        text += QStringLiteral("  %1 %2\n").arg(id, 7).arg(QString::fromUtf8(comm.readAll()).trimmed());
    }
    return text;
}

// Blocks until the dialog closes. The result of exec() is not used: however the dialog was closed,
// the answer is read from the boxes as they stand.
CrashDialogAnswer screenDialog(const CrashDialogContent &content)
{
    CrashDialog dialog(content, activeWindow());
    dialog.exec();
    return dialog.answer();
}

} // namespace

void CrashReporter::install() { Uncaught::setCrashHook(&CrashReporter::report); }

// An empty function brings back the dialog on screen, since the callers test the stored one before
// calling it.
void CrashReporter::setDialog(Dialog dialog) { state().dialog = std::move(dialog); }

int CrashReporter::reportCount() { return state().count; }

// Count and keys are cleared together, so the next error is treated as the first: it can be sent
// again, and termination is not offered for it.
void CrashReporter::resetCount()
{
    state().count = 0;
    state().seen.clear();
}

// The type is known only while the exception is being handled, so it is thrown again here and
// caught at once. The pointer must hold an exception. typeid on the reference gives the most
// derived type, not std::exception.
QString CrashReporter::exceptionType(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return demangle(typeid(e).name());
    } catch (...) {
        // Reached by objects not derived from std::exception: a thrown int gives "int". The type
        // is null for an exception of a foreign runtime.
        const std::type_info *type = abi::__cxa_current_exception_type();
        return type ? demangle(type->name()) : QStringLiteral("unknown");
    }
}

namespace {

// The active window and control and the display mode (the user-interface thread only).
CrashScreenState screenOnly()
{
    CrashScreenState screen;
    const QWidget *form = activeWindow();
    const QWidget *control = QApplication::focusWidget();
    if (form) {
        screen.formClass = QString::fromLatin1(form->metaObject()->className());
        screen.formText = form->windowTitle();
    }
    if (control) screen.controlClass = QString::fromLatin1(control->metaObject()->className());
    // Cut to 200 characters so that a long text does not swamp the log.
    screen.controlText = controlText(control).left(200);
    screen.displayMode = displayModeText();
    return screen;
}

// The log of a report, from what any thread may read; `stack` (stackText)
// and the time of the error when they are known.
QString composeLog(const QString &type, const QString &message, const CrashScreenState &screen, const QString &reproduce,
                   const QString &stack = {}, const QDateTime &when = {})
{
    // Touches no widget: whatever belongs to the screen arrives in the screen argument. The text
    // is not redacted here; the callers that report pass the whole log through redactSecrets.
    const System &sys = System::current();
    const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QString log;
    log += QStringLiteral("Application:\n");
    log += line(QStringLiteral("Start Date"), CrashReporting::startTime().toString(dateFormat));
    log += line(QStringLiteral("Name"), QCoreApplication::applicationName() + QStringLiteral(" (") + sys.programName() + u')');
    log += line(QStringLiteral("Version Number"), QCoreApplication::applicationVersion());
    log += line(QStringLiteral("Parameters"), QCoreApplication::arguments().mid(1).join(u' '));
    // The moment this source file was compiled, which an incremental build can leave older than
    // the program.
    log += line(QStringLiteral("Compilation Date"), QStringLiteral(__DATE__ " " __TIME__));
    log += QStringLiteral("Exception:\n");
    // A dump brings its own time; without one the error is taken to have happened now.
    log += line(QStringLiteral("Date"), (when.isValid() ? when : QDateTime::currentDateTime()).toString(dateFormat));
    log += line(QStringLiteral("Module Name"), sys.programName());
    log += line(QStringLiteral("Type"), type);
    log += line(QStringLiteral("Message"), message);
    if (!stack.isEmpty()) log += QStringLiteral("Stack:\n") + stack;
    log += QStringLiteral("Active Controls:\n");
    log += line(QStringLiteral("Form Class"), screen.formClass);
    log += line(QStringLiteral("Form Text"), screen.formText);
    log += line(QStringLiteral("Control Class"), screen.controlClass);
    log += line(QStringLiteral("Control Text"), screen.controlText);
    log += systemLogSections(screen.displayMode);
    log += QStringLiteral("User Fields:\n");
    for (const auto &[name, value] : screen.fields) log += line(name, value);
    log += QStringLiteral("Reproduce:\n");
    // Each row the user typed is indented, so it cannot pass for a section heading. An empty text
    // still gives one indented blank row.
    for (const QString &row : reproduce.split(u'\n')) log += QStringLiteral("  ") + row + u'\n';
    log += QStringLiteral("Modules:\n");
    for (const LoadedModule &m : loadedModules()) log += QStringLiteral("  %1 %2 %3\n").arg(m.name, m.version, m.path);
    log += QStringLiteral("Processes:\n");
    log += processList();
    return log;
}

QString reportBaseName()
{
    // A program name app.bin gives app, followed by the date and the time down to the second.
    return System::current().programName().section(u'.', 0, 0) + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmmss"));
}

void sendOrKeep(const CrashReportSettings &settings, const CrashReport &report)
{
    // An empty string means sent; otherwise it is the reason for the failure, which goes into the
    // warning below.
    const QString failed = sendCrashReport(settings, report);
    if (failed.isEmpty()) return;
    // Not sent: kept for the site's support, readable by this user only.
    const QString kept = keepCrashReport(report, settings.keepFolder.isEmpty() ? defaultCrashReportFolder() : settings.keepFolder,
                                         settings.archivePassword);
    qWarning("Crash report not sent (%s); kept as %s", qUtf8Printable(failed), qUtf8Printable(kept));
}

} // namespace

// Reads the active window and the focus, so it belongs on the user-interface thread. The result
// still contains secrets; report() redacts it before showing or sending it.
QString CrashReporter::buildLog(std::exception_ptr error, const QString &message,
                                const QList<QPair<QString, QString>> &fields, const QString &reproduce)
{
    CrashScreenState screen = screenOnly();
    screen.fields = fields;
    return composeLog(exceptionType(error), message, screen, reproduce);
}

// A snapshot that can be taken on the user-interface thread and handed to reportFreeze, which then
// needs no widget. Unlike screenOnly it carries the web fields as well.
CrashScreenState CrashReporter::screenState()
{
    CrashScreenState screen = screenOnly();
    screen.fields = CrashReporting::webFields();
    return screen;
}

void CrashReporter::reportFreeze(const QString &rawMessage, const CrashScreenState &screen, const QString &stack)
{
    const CrashReportSettings settings = CrashReporting::settings();
    CrashReport report;
    report.baseName = reportBaseName();
    // The raw message goes in because the redaction covers the finished log, window title and
    // control text included.
    report.log = redactSecrets(composeLog(QStringLiteral("Freeze"), rawMessage, screen, {}, stack), settings.secrets);
    // These values travel beside the log, so they need a redaction of their own.
    for (const auto &[name, value] : screen.fields) report.webFields.append({name, redactSecrets(value, settings.secrets)});
    if (settings.method == CrashSendMethod::MailClient) {
        // The desktop is asked from its own thread, once that thread answers again.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [settings, report] { sendOrKeep(settings, report); }, Qt::QueuedConnection);
        return;
    }
    sendOrKeep(settings, report);
}

// Example: the first error of a kind has count 1, and its send box follows the settings. The same
// error again has count 2: the box starts unchecked, Terminate is offered, and nothing is sent
// even if the user checks the box.
void CrashReporter::report(std::exception_ptr error, const QString &rawMessage)
{
    State &s = state();
    ++s.count;
    const CrashReportSettings settings = CrashReporting::settings();
    const QList<QPair<QString, QString>> fields = CrashReporting::webFields();
    const QString message = redactSecrets(rawMessage, settings.secrets);
    // The same error again is shown, but its report went already.
    const QString key = exceptionType(error) + u'\n' + message;
    const bool duplicate = s.seen.contains(key);
    // Recorded before the dialog is answered, so a repeat counts as a duplicate even when the user
    // declined to send the first.
    s.seen.insert(key);

    // Taken before the dialog opens; afterwards the dialog itself would be the active modal
    // window.
    const QByteArray screenshot = screenshotOfActiveWindow();
    CrashDialogContent content;
    content.caption = QCoreApplication::applicationName();
    content.message = message;
    content.details = redactSecrets(buildLog(error, rawMessage, fields, {}), settings.secrets);
    content.sendChecked = settings.sendChecked && !duplicate;
    content.screenshotChecked = settings.screenshotChecked;
    content.screenshotAvailable = !screenshot.isEmpty();
    content.showTerminate = s.count >= 2;
    content.autoCloseSeconds = settings.autoCloseSeconds;
    const CrashDialogAnswer answer = s.dialog ? s.dialog(content) : screenDialog(content);

    if (answer.send && !duplicate) {
        CrashReport report;
        report.baseName = reportBaseName();
        // Built anew, as what the user was doing is known only after the dialog; the details shown
        // above had that section empty.
        report.log = redactSecrets(buildLog(error, rawMessage, fields, answer.reproduce), settings.secrets);
        if (answer.attachScreenshot) report.screenshotPng = screenshot;
        for (const auto &[name, value] : fields) report.webFields.append({name, redactSecrets(value, settings.secrets)});
        sendOrKeep(settings, report);
    }
    // Comes last, so that the report is sent or kept before the program ends.
    if (answer.terminate) Application::terminate();
}

// Used both for installing the handler and for collecting the dumps, so the two look in the same
// place. An empty setting means the default folder, as in sendOrKeep.
QString CrashReporter::nativeCrashFolder()
{
    const QString kept = CrashReporting::settings().keepFolder;
    return kept.isEmpty() ? defaultCrashReportFolder() : kept;
}

bool CrashReporter::installNativeHandler()
{
    // Set before the handler is installed, so a crash straight afterwards already finds the
    // fields.
    NativeCrash::setFields(CrashReporting::webFields());
    return NativeCrash::install(nativeCrashFolder());
}

// Returns how many dumps were put to the user, whatever the answers; unreadable ones are not
// counted.
int CrashReporter::offerNativeCrashes()
{
    int offered = 0;
    for (const QString &file : NativeCrash::pendingDumps(nativeCrashFolder())) {
        NativeCrashDump dump;
        try {
            dump = NativeCrash::read(file);
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
            // Without the removal a damaged dump would be met again on the next run.
            QFile::remove(file);
            continue;
        }
        ++offered;
        const CrashReportSettings settings = CrashReporting::settings();
        // Window and control stay empty: what is on screen now belongs to this run, not to the one
        // that crashed.
        CrashScreenState screen;
        screen.fields = dump.fields;
        const QString message = QStringLiteral("The program ended on a fatal error on %1: %2")
                                    .arg(dump.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), dump.description());
        const QString stack = stackText(dump.frames);
        // Used twice, for the details with no user text and for the report with it. It captures by
        // reference, so it must not outlive this pass of the loop.
        auto log = [&](const QString &reproduce) {
            return redactSecrets(composeLog(dump.signalName, message, screen, reproduce, stack, dump.time), settings.secrets);
        };
        CrashDialogContent content;
        content.caption = QCoreApplication::applicationName();
        content.message = message;
        content.details = log({});
        content.sendChecked = settings.sendChecked;
        content.screenshotChecked = false;
        content.screenshotAvailable = false;
        content.autoCloseSeconds = settings.autoCloseSeconds;
        State &s = state();
        const CrashDialogAnswer answer = s.dialog ? s.dialog(content) : screenDialog(content);
        if (answer.send) {
            CrashReport report;
            // Named after the dump rather than the current time, so the report can be matched to
            // the crash.
            report.baseName = QFileInfo(file).completeBaseName();
            report.log = log(answer.reproduce);
            for (const auto &[name, value] : dump.fields) report.webFields.append({name, redactSecrets(value, settings.secrets)});
            sendOrKeep(settings, report);
        }
        // Offered once: sent, kept as a report, or let go by the officer.
        QFile::remove(file);
    }
    return offered;
}

// --- the dialog

CrashDialog::CrashDialog(const CrashDialogContent &content, QWidget *parent)
    : QDialog(parent), m_secondsLeft(content.autoCloseSeconds)
{
    setWindowTitle(content.caption);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("CrashDialog"));
    auto *layout = new QVBoxLayout(this);
    lblMessage = new QLabel(QStringLiteral("An unexpected error occurred in the program:\n\n") + content.message, this);
    lblMessage->setWordWrap(true);
    layout->addWidget(lblMessage);
    chkSend = new QCheckBox(QStringLiteral("Send this error report"), this);
    chkSend->setChecked(content.sendChecked);
    chkScreenshot = new QCheckBox(QStringLiteral("Attach a screenshot"), this);
    // Without a screenshot the box is unchecked and disabled, so the answer cannot ask to attach
    // one.
    chkScreenshot->setChecked(content.screenshotChecked && content.screenshotAvailable);
    chkScreenshot->setEnabled(content.screenshotAvailable);
    layout->addWidget(chkSend);
    layout->addWidget(chkScreenshot);
    layout->addWidget(new QLabel(QStringLiteral("What were you doing when the error occurred?"), this));
    memReproduce = new QPlainTextEdit(this);
    memReproduce->setMaximumHeight(70);
    layout->addWidget(memReproduce);
    memDetails = new QPlainTextEdit(content.details, this);
    memDetails->setReadOnly(true);
    memDetails->hide();
    layout->addWidget(memDetails);
    lblCountdown = new QLabel(this);
    layout->addWidget(lblCountdown);
    auto *buttons = new QHBoxLayout;
    btnDetails = new QPushButton(QStringLiteral("&Details"), this);
    btnTerminate = new QPushButton(QStringLiteral("&Terminate"), this);
    btnTerminate->setVisible(content.showTerminate);
    btnContinue = new QPushButton(QStringLiteral("&Continue"), this);
    btnContinue->setDefault(true);
    buttons->addWidget(btnDetails);
    buttons->addStretch();
    buttons->addWidget(btnTerminate);
    buttons->addWidget(btnContinue);
    layout->addLayout(buttons);
    connect(btnDetails, &QPushButton::clicked, this, [this] { memDetails->setVisible(!memDetails->isVisible()); });
    connect(btnContinue, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnTerminate, &QPushButton::clicked, this, [this] {
        // Set before accept(), because answer() is read as soon as exec() returns.
        m_terminate = true;
        accept();
    });
    // Any touch of the dialog stops the countdown: the officer is reading it.
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CrashDialog::tick);
    for (QWidget *w : {static_cast<QWidget *>(chkSend), static_cast<QWidget *>(chkScreenshot),
                       static_cast<QWidget *>(btnDetails)})
        if (auto *b = qobject_cast<QAbstractButton *>(w)) connect(b, &QAbstractButton::pressed, m_timer, &QTimer::stop);
    connect(memReproduce, &QPlainTextEdit::textChanged, m_timer, &QTimer::stop);
    // Zero or less means no countdown: the dialog waits for the user.
    if (m_secondsLeft > 0) {
        lblCountdown->setText(QStringLiteral("This dialog closes in %1 seconds.").arg(m_secondsLeft));
        m_timer->start();
    }
    resize(520, 300);
}

// From 3 seconds the label reads 3, 2, 1, and the third tick closes the dialog. That counts as
// Continue, with the boxes as they stand, so a checked send box sends the report unattended.
void CrashDialog::tick()
{
    if (--m_secondsLeft <= 0) {
        m_timer->stop();
        accept();
        return;
    }
    lblCountdown->setText(QStringLiteral("This dialog closes in %1 seconds.").arg(m_secondsLeft));
}

CrashDialogAnswer CrashDialog::answer() const
{
    // The values are matched by position: send, attach screenshot, terminate, reproduce. A change
    // in the order of the struct's fields must be followed here; the first three are all booleans,
    // so a swap would still compile.
    return {chkSend->isChecked(), chkScreenshot->isChecked(), m_terminate, memReproduce->toPlainText()};
}

} // namespace plat
