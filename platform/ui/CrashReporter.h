#pragma once

#include "platform/os/CrashReport.h"

#include <QDialog>
#include <exception>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace plat {

// What the report dialog shows and offers.
struct CrashDialogContent {
    QString caption;
    QString message;
    QString details; // the log
    bool sendChecked = true;
    bool screenshotChecked = true;
    bool screenshotAvailable = false;
    bool showTerminate = false; // from the second error of a run on
    int autoCloseSeconds = 30;
};

// The officer's answer: the two ticks, what led to the error, and whether
// the program ends.
struct CrashDialogAnswer {
    bool send = true;
    bool attachScreenshot = true;
    bool terminate = false;
    QString reproduce;
};

// What the user-interface thread shows, for a report: the active window and
// control, the display mode and the user fields. Taken on that thread, read
// on any.
struct CrashScreenState {
    QString formClass;
    QString formText;
    QString controlClass;
    QString controlText; // never what a password box holds
    QString displayMode;
    QList<QPair<QString, QString>> fields;
};

// The reporter of unexpected errors: as the crash hook of plat::Uncaught it
// takes a screenshot of the active window, writes the log (program,
// exception, active window and control, machine, user fields, modules,
// processes), never with a secret in it, shows the report dialog and sends
// or keeps the report as the program's configure handler says.
class CrashReporter {
public:
    using Dialog = std::function<CrashDialogAnswer(const CrashDialogContent &)>;

    // Makes the reporter the crash hook.
    static void install();
    // The dialog (tests script it); an empty one goes back to the screen's.
    static void setDialog(Dialog dialog);
    // Reports one exception.
    static void report(std::exception_ptr error, const QString &message);
    // Reports so far in this run; the count and the duplicates seen start
    // again (tests).
    static int reportCount();
    static void resetCount();

    // The log of one report, secrets not yet removed.
    static QString buildLog(std::exception_ptr error, const QString &message,
                            const QList<QPair<QString, QString>> &fields, const QString &reproduce);

    // The screen's part of a report, now (the user-interface thread only).
    static CrashScreenState screenState();
    // Reports that the program stopped responding, from any thread: the log,
    // with `screen` standing for what the frozen thread showed and `stack`
    // for where it stands (stackText), is sent or kept as for an error,
    // without the dialog and without a screenshot (neither can come from a
    // thread that is not answering). The desktop's mail program is started by
    // the user-interface thread once it answers.
    static void reportFreeze(const QString &message, const CrashScreenState &screen, const QString &stack = {});

    // Crashes in native code: the handler writes a dump into the crash
    // folder (the settings' keep folder, else the user's own), and the next
    // start offers each dump as a report, its stack named, through the
    // dialog; the dump goes once offered, sent or not.
    static bool installNativeHandler();
    static QString nativeCrashFolder();
    // Answers how many dumps were offered.
    static int offerNativeCrashes();
    // The class name of the exception, as written in the code.
    static QString exceptionType(std::exception_ptr error);
};

// The report dialog: the message, the two choices, the details, and a
// countdown that closes it by itself.
class CrashDialog : public QDialog {
    Q_OBJECT
public:
    explicit CrashDialog(const CrashDialogContent &content, QWidget *parent = nullptr);
    CrashDialogAnswer answer() const;

    QLabel *lblMessage;
    QLabel *lblCountdown;
    QCheckBox *chkSend;
    QCheckBox *chkScreenshot;
    QPlainTextEdit *memReproduce;
    QPlainTextEdit *memDetails;
    QPushButton *btnDetails;
    QPushButton *btnContinue;
    QPushButton *btnTerminate;

private:
    void tick();
    QTimer *m_timer;
    int m_secondsLeft;
    bool m_terminate = false;
};

} // namespace plat
