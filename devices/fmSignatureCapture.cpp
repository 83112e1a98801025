/*
 * Builds a small modal dialog around one signature and runs it for the caller. The constructor
 * lays out a label, a read-only memo and three buttons, of which Close alone is enabled.
 * ViewSignatureCapture keeps the dialog on its stack, waits in exec and hands back the dialog's
 * result; an exception becomes a warning and the result that Close gives.
 */
#include "devices/fmSignatureCapture.h"

#include "platform/seam/Prompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmSignatureCapture::TfrmSignatureCapture(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmSignatureCapture"));
    setWindowTitle(QStringLiteral("Signature Capture And Verification"));
    pbVerify = new QPushButton(QStringLiteral("Verify"), this);
    pbVerify->setObjectName(QStringLiteral("pbVerify"));
    pbVerify->setEnabled(false);
    pbCapture = new QPushButton(QStringLiteral("Capture"), this);
    pbCapture->setObjectName(QStringLiteral("pbCapture"));
    pbCapture->setEnabled(false);
    // Signatures are taken on the report's own pads; this dialog only shows one.
    for (QPushButton *b : {pbVerify, pbCapture}) b->setToolTip(QStringLiteral("Signatures are captured on the signed report's pads, not here."));
    lblSignature = new QLabel(QStringLiteral("N / A"), this);
    lblSignature->setObjectName(QStringLiteral("lblSignature"));
    lblSignature->setAlignment(Qt::AlignCenter);
    lblSignature->setFrameShape(QFrame::StyledPanel);
    lblSignature->setMinimumSize(422, 74);
    memSignature = new QPlainTextEdit(this);
    memSignature->setObjectName(QStringLiteral("memSignature"));
    memSignature->setReadOnly(true);
    pbClose = new QPushButton(QStringLiteral("&Close"), this);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    pbClose->setDefault(true);
    // done(3) makes exec return 3, which keeps Close apart from QDialog's own accept (1) and
    // reject (0).
    connect(pbClose, &QPushButton::clicked, this, [this] { done(kCloseResult); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblSignature, 0, 0, 1, 3);
    grid->addWidget(memSignature, 1, 0, 1, 3);
    grid->addWidget(pbVerify, 2, 0);
    grid->addWidget(pbCapture, 2, 1);
    grid->addWidget(pbClose, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

int ViewSignatureCapture()
{
    try {
        TfrmSignatureCapture dialog(DialogOwner());
        return dialog.exec();
    } catch (const std::exception &e) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        // The override cursors come off their stack before this message, so it does not appear
        // under a leftover wait cursor.
        plat::Prompt::current().warning(QString::fromUtf8(e.what()) +
                                        QStringLiteral(" / procedure: TfrmSignatureCapture.ViewSignatureCapture"));
        // A failure gives the same 3 as Close, so the result alone does not tell the caller that
        // something went wrong.
        return TfrmSignatureCapture::kCloseResult;
    }
}
