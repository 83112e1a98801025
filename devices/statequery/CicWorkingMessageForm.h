#pragma once

#include "booking/CicServiceInterface.h"

#include <QDialog>
#include <QSet>
#include <QString>

class QFrame;
class QLabel;
class QTimer;

// The times of a wanted check, in milliseconds: the first step after the
// window shows, the login's limit, the pause after the login completes, and
// the reply's limit. Tests shorten them.
struct TCicCheckTimes {
    int Startup = 100;
    int Login = 30000;
    int LoginWait = 2000;
    int Reply = 30000;
};
TCicCheckTimes &CicCheckTimes();

// The borderless "Working..." window of one wanted-person check: it logs in
// to the service, opens the service's query window prefilled with the inmate
// of the booking in use, records the posted request in CICRequest and waits
// for the reply to it. However it ends, its observer and login callback are
// gone from the service, the service is logged out and the cursor is back.
class TfrmCicWorkingMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCicWorkingMessageForm(ICicService &CicService, QWidget *parent = nullptr);
    ~TfrmCicWorkingMessageForm() override;

    QFrame *pnlShadow;
    QFrame *pnlMessage;
    QLabel *lbl1;
    QTimer *tmrStartup;
    QTimer *tmrLogin;
    QTimer *tmrCic;
    // The pause after the login completes.
    QTimer *tmrLoginWait;
    // The request id of the posted query.
    QString cicRequest;

    void ReceivedCicNotification(const QString &AUniqueKey, const QString &AQueryID);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void tmrStartupTimer();
    void tmrLoginTimer();
    void tmrCicTimer();
    void QueryCic();
    void CicLoginComplete();
    void QueryAfterLogin();
    void InsertCicRequest();
    QString GetCicPassword();
    // Ends the check: every timer stopped, the observer and callback removed,
    // the service logged out, the cursor restored, the message shown, the
    // window closed with Result.
    void Finish(int Result, const QString &Message = {});
    void Step(const char *Routine, const std::function<void()> &Work);
    TCICNewResponseEvent Observer() { return TCICNewResponseEvent(this, &TfrmCicWorkingMessageForm::ReceivedCicNotification); }

    ICicService &FService;
    bool FCursorSet = false;
    bool FFinished = false;
    bool FQuerying = false;
    // Replies told while the query window was still open.
    QSet<QString> FEarlyReplies;
};

// One wanted check of the booking in use on CicService: true only when the
// reply to the posted query arrived.
bool RunCicWantedCheck(ICicService &CicService);
