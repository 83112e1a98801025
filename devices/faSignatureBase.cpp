/*
 * Builds a signature frame with a caption, a pad area, two status displays and the Edit, Accept
 * and Clear buttons, and keeps its two kinds of state. The signature status moves between not
 * accepted, editing and accepted, and decides which buttons are on. Selection is separate: focus
 * entering the frame or a button click selects it and emits UpdateSelected. Nothing here deselects
 * the other frames; that is left to whoever receives the signal.
 */
#include "devices/faSignatureBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TGlyphStatus::TGlyphStatus(QWidget *parent) : QWidget(parent), m_glyph(new QLabel(this)), m_caption(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_glyph);
    row->addWidget(m_caption);
}

// The index is only recorded and does not pick the icon, so the caller must pass an icon and index
// that belong together.
void TGlyphStatus::SetStatus(const QIcon &glyph, int imageIndex, const QString &caption)
{
    m_imageIndex = imageIndex;
    m_glyph->setPixmap(glyph.pixmap(16, 16));
    m_caption->setText(caption);
}

QString TGlyphStatus::Caption() const { return m_caption->text(); }

TfraSignatureBase::TfraSignatureBase(QWidget *AOwner, int ComPort) : QFrame(AOwner), m_comPort(ComPort)
{
    setObjectName(QStringLiteral("fraSignatureBase"));
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    const QStyle *s = style();
    // The order is fixed by use: SetSignatureStatus() takes 0 to 2 and SetSignaturePadActive()
    // takes 3 and 4. The list must be filled before the constructor's closing calls read it.
    SignatureStatusImages = {s->standardIcon(QStyle::SP_DialogApplyButton), s->standardIcon(QStyle::SP_DialogCancelButton),
                             s->standardIcon(QStyle::SP_FileDialogContentsView), s->standardIcon(QStyle::SP_MessageBoxWarning),
                             s->standardIcon(QStyle::SP_DialogYesButton)};

    lblCaptureName = new QLabel(this);
    lblCaptureName->setObjectName(QStringLiteral("lblCaptureName"));
    QFont bold = lblCaptureName->font();
    bold.setBold(true);
    lblCaptureName->setFont(bold);
    RzConnectionStatus = new TGlyphStatus(this);
    RzConnectionStatus->setObjectName(QStringLiteral("RzConnectionStatus"));
    pnlSignature = new QFrame(this);
    pnlSignature->setObjectName(QStringLiteral("pnlSignature"));
    pnlSignature->setAutoFillBackground(true);
    QPalette white = pnlSignature->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlSignature->setPalette(white);
    pnlSignature->setFrameShape(QFrame::StyledPanel);
    pnlSignature->setMinimumSize(422, 74);
    // Left empty here; a widget added to it fills the white panel up to a margin of one pixel.
    auto *padLayout = new QVBoxLayout(pnlSignature);
    padLayout->setContentsMargins(1, 1, 1, 1);
    RzSignatureStatus = new TGlyphStatus(this);
    RzSignatureStatus->setObjectName(QStringLiteral("RzSignatureStatus"));
    pbEditing = new QPushButton(QStringLiteral("&Edit"), this);
    pbEditing->setObjectName(QStringLiteral("pbEditing"));
    pbAccept = new QPushButton(QStringLiteral("&Accept"), this);
    pbAccept->setObjectName(QStringLiteral("pbAccept"));
    pbClear = new QPushButton(QStringLiteral("Clea&r"), this);
    pbClear->setObjectName(QStringLiteral("pbClear"));

    auto *top = new QHBoxLayout;
    top->addWidget(lblCaptureName);
    top->addStretch();
    top->addWidget(RzConnectionStatus);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(RzSignatureStatus);
    bottom->addStretch();
    bottom->addWidget(pbEditing);
    bottom->addWidget(pbAccept);
    bottom->addWidget(pbClear);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(pnlSignature, 1);
    column->addLayout(bottom);

    connect(pbEditing, &QPushButton::clicked, this, [this] { pbEditingClick(); });
    connect(pbAccept, &QPushButton::clicked, this, [this] { pbAcceptClick(); });
    connect(pbClear, &QPushButton::clicked, this, [this] { pbClearClick(); });
    // Watches focus for the whole application, because focus going to a child gives the frame no
    // focus event of its own. now is null when the focus leaves the application, and the selection
    // then stays.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && (now == this || isAncestorOf(now))) FrameEnter(now);
    });

    SetCaptureLabelCaption(QString());
    SetFrameSelected(false);
    SetSignatureStatus(mtNotAccepted);
    SetSignaturePadActive(false);
}

void TfraSignatureBase::SetCaptureLabelCaption(const QString &value)
{
    m_captureLabelCaption = value;
    // "Officer" gives " Officer signature:", with a leading space.
    lblCaptureName->setText(u' ' + value + QStringLiteral(" signature:"));
}

void TfraSignatureBase::SetFrameSelected(bool value)
{
    m_frameSelected = value;
    // The thick border is the visible mark of the selected frame. No signal is sent from here, so
    // a listener can deselect frames without starting another round.
    setLineWidth(value ? 5 : 1);
}

void TfraSignatureBase::FrameEnter(QObject *entered)
{
    // Moving between the children of a selected frame sends nothing. The signal precedes the
    // selection, so a listener that deselects all frames does not undo this one.
    if (m_frameSelected) return;
    emit UpdateSelected(entered);
    SetFrameSelected(true);
}

void TfraSignatureBase::SetSignaturePadActive(bool active)
{
    m_signaturePadActive = active;
    if (active) RzConnectionStatus->SetStatus(SignatureStatusImages.at(4), 4, QStringLiteral("Connected"));
    else RzConnectionStatus->SetStatus(SignatureStatusImages.at(3), 3, QStringLiteral("Not Connected"));
}

void TfraSignatureBase::SetSignatureStatus(TSignatureStatus status)
{
    m_signatureStatus = status;
    // Each button that is off says what would turn it on.
    const auto offer = [](QPushButton *button, bool on, const QString &why) {
        button->setEnabled(on);
        button->setToolTip(on ? QString() : why);
    };
    switch (status) {
    case mtAccepted:
        RzSignatureStatus->SetStatus(SignatureStatusImages.at(0), 0, QStringLiteral("Accepted"));
        break;
    case mtNotAccepted:
        RzSignatureStatus->SetStatus(SignatureStatusImages.at(1), 1, QStringLiteral("Not Accepted"));
        break;
    case mtEditing:
        RzSignatureStatus->SetStatus(SignatureStatusImages.at(2), 2, QStringLiteral("Editing"));
        break;
    }
    // Not accepted leaves only Edit on, editing leaves Accept and Clear, accepted leaves Edit and
    // Clear. Accept can therefore be clicked only after Edit.
    offer(pbEditing, status != mtEditing, QStringLiteral("The signature is being written now."));
    offer(pbAccept, status == mtEditing, QStringLiteral("Click \"Edit\" and sign first."));
    offer(pbClear, status != mtNotAccepted, QStringLiteral("There is no signature to clear."));
}

// Needed where a click does not move the focus to the button, as on macOS. If focus has already
// selected the frame, no second signal goes out.
void TfraSignatureBase::selectByButton()
{
    if (m_frameSelected || m_settling) return;
    emit UpdateSelected(this);
    SetFrameSelected(true);
}

void TfraSignatureBase::pbEditingClick()
{
    // The status changes first, so a listener called by the selection below already sees the new
    // one.
    SetSignatureStatus(mtEditing);
    selectByButton();
}

void TfraSignatureBase::pbAcceptClick()
{
    SetSignatureStatus(mtAccepted);
    selectByButton();
}

void TfraSignatureBase::pbClearClick()
{
    SetSignatureStatus(mtNotAccepted);
    selectByButton();
}

bool TfraSignatureBase::HasFocus() const
{
    // A selected frame counts as focused even when the keyboard focus is elsewhere. Otherwise the
    // frame itself or a widget inside it must have the focus.
    if (hasFocus() || m_frameSelected) return true;
    const QWidget *focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused);
}
