#pragma once

#include "foundation/utThemeSupport.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Signature Capture And Verification": a signature's text and its check.
// Capturing and verifying are not offered here (their buttons stay off); the
// dialog shows "N / A" and closes.
class TfrmSignatureCapture : public TQelThemeForm {
    Q_OBJECT
public:
    // The modal result of Close, as the program's close buttons carry it.
    static constexpr int kCloseResult = 3;

    explicit TfrmSignatureCapture(QWidget *parent = nullptr);

    QPushButton *pbVerify;
    QPushButton *pbCapture;
    QLabel *lblSignature;
    QPlainTextEdit *memSignature;
    QPushButton *pbClose;
};

// Shows the dialog modally and answers its modal result (3 after a failure,
// which is shown as a warning).
int ViewSignatureCapture();
