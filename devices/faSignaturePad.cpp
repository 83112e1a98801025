/*
 * Runs one signature on a pad, from the first stroke to the finished picture and binding text. The
 * constructor gets its pad through setUp, which marks the frame active only if a tablet is
 * connected; the button handlers then run the base class's step and switch capturing on or off to
 * match. Leaving the frame while a signature is being edited ends in the same accept or clear
 * handler. Accepting, leaving and drawing the picture share one test, hasSignature.
 */
#include "devices/faSignaturePad.h"

#include "devices/ScreenSignaturePad.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <QBuffer>
#include <QLayout>
#include <stdexcept>

namespace {

TSignaturePadFactory &factory()
{
    static TSignaturePadFactory f;
    return f;
}

} // namespace

// Reaches only frames built afterwards, as setUp asks the factory once; an empty function brings
// back the on-screen pad.
void SetSignaturePadFactory(TSignaturePadFactory f) { factory() = std::move(f); }

TfraSignaturePad::TfraSignaturePad(QWidget *AOwner, int ComPort, std::unique_ptr<TSignaturePad> pad)
    : TfraSignatureBase(AOwner, ComPort)
{
    setObjectName(QStringLiteral("fraSignaturePad"));
    try {
        setUp(ComPort, std::move(pad));
    } catch (const std::exception &e) {
        throw std::runtime_error((QStringLiteral("There was an unknown error creating the signature.  Please \n"
                                                 "contact your system administrator.  Error: ") +
                                  QString::fromUtf8(e.what()))
                                     .toStdString());
    }
}

void TfraSignaturePad::setUp(int comPort, std::unique_ptr<TSignaturePad> pad)
{
    if (!pad) pad = factory() ? factory()(comPort) : std::make_unique<TScreenSignaturePad>();
    m_pad = std::move(pad);
    // A pad that is itself a widget gets a Qt parent here while m_pad still owns it; the
    // destructor has to undo this.
    if (auto *view = dynamic_cast<QWidget *>(m_pad.get())) pnlSignature->layout()->addWidget(view);
    SetSignaturePadActive(false);
    // Without a tablet the frame stays inactive, and the button handlers then leave the pad alone.
    if (!m_pad->TabletConnected()) return;
    m_lcdDevice = m_pad->LcdSize() > 0;
    SetSignaturePadActive(true);
    m_pad->SetTabletState(0);
    if (!m_lcdDevice) m_pad->ClearTablet();
}

TfraSignaturePad::~TfraSignaturePad()
{
    // The pad is left idle when the first signature's frame goes.
    if (SignaturePadActive() && SignaturePosition() == 1 && m_pad) m_pad->SetTabletState(0);
    // The on-screen pad is a child widget; it goes with the frame, not twice.
    if (auto *view = dynamic_cast<QWidget *>(m_pad.get())) {
        // Without a parent the view is deleted by m_pad alone, when the members are destroyed
        // after this body.
        view->setParent(nullptr);
    }
}

int TfraSignaturePad::NumberOfTablePoints() const { return m_pad ? m_pad->NumberOfTabletPoints() : 0; }

int TfraSignaturePad::TabletState() const { return m_pad ? m_pad->TabletState() : 0; }

void TfraSignaturePad::ClearTablet()
{
    if (m_pad) m_pad->ClearTablet();
}

// Exactly 20 points are still too few, 21 are enough. An inactive pad has no signature, so code
// that passed this test may use m_pad directly.
bool TfraSignaturePad::hasSignature() const { return SignaturePadActive() && NumberOfTablePoints() > kMinimumPoints; }

void TfraSignaturePad::pbEditingClick()
{
    plat::BusyCursor busy;
    TfraSignatureBase::pbEditingClick();
    if (!SignaturePadActive()) return;
    if (m_lcdDevice) m_pad->LcdShowPrompts();
    m_pad->ClearTablet();
    m_pad->SetTabletState(1);
}

void TfraSignaturePad::pbAcceptClick()
{
    if (!hasSignature()) {
        plat::Prompt::current().information(QStringLiteral("Please enter a signature to accept."));
        return;
    }
    plat::BusyCursor busy;
    TfraSignatureBase::pbAcceptClick();
    m_pad->SetTabletState(0);
    if (m_lcdDevice) m_pad->LcdShowPrompts();
}

void TfraSignaturePad::pbClearClick()
{
    plat::BusyCursor busy;
    TfraSignatureBase::pbClearClick();
    if (!SignaturePadActive()) return;
    m_pad->SetTabletState(0);
    m_pad->ClearTablet();
    if (m_lcdDevice) m_pad->LcdShowPrompts();
}

void TfraSignaturePad::SetFrameSelected(bool value)
{
    TfraSignatureBase::SetFrameSelected(value);
    // A signature being written is settled when its frame is left; selecting
    // the frame keeps it as it is.
    if (value || SignatureStatus() != mtEditing) return;
    m_settling = true;
    // Resets the flag on every way out, an exception included.
    struct Settled {
        bool &flag;
        ~Settled() { flag = false; }
    } settled{m_settling};
    // With 21 points the user is asked; with 5 the strokes are wiped without a question.
    if (hasSignature()) {
        if (plat::Prompt::current().confirm(QStringLiteral("Do you want to accept the ") + CaptureLabelCaption() +
                                            QStringLiteral(" signature?")))
            pbAcceptClick();
        else
            pbClearClick();
    } else {
        pbClearClick();
    }
}

QByteArray TfraSignaturePad::GetSignatureBMPStream()
{
    m_bmpStream.clear();
    if (!hasSignature()) return m_bmpStream;
    // Capturing stops first so that the strokes do not grow while they are drawn.
    m_pad->SetTabletState(0);
    const QImage picture = RenderSignaturePicture(m_pad->Strokes(), m_pad->TabletArea(), QSize(XSize, YSize), PenWidth,
                                                  TimeStamp ? plat::Clock::current().now() : QDateTime());
    QBuffer buffer(&m_bmpStream);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return m_bmpStream;
}

QString TfraSignaturePad::GetBindingInformation()
{
    if (!SignaturePadActive()) return {};
    const QString text = SignatureBindingText(m_pad->Strokes(), ExportedFile());
    // Capturing is left as it was when there was nothing to bind.
    if (!text.isEmpty()) m_pad->SetTabletState(0);
    return text;
}
