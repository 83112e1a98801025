#pragma once

#include "devices/faSignatureBase.h"
#include "devices/utSignaturePad.h"

#include <functional>
#include <memory>

// Makes the pad a frame drives, by the configured port; by default the
// on-screen pad. Tests put a scripted pad in place.
using TSignaturePadFactory = std::function<std::unique_ptr<TSignaturePad>(int comPort)>;
void SetSignaturePadFactory(TSignaturePadFactory factory);

// The frame of one signature on a pad: Edit turns capturing on, Accept takes
// a signature of more than 20 points, Clear wipes it; the accepted signature
// comes out as a 422 × 74 picture and a binding text tied to the signed file.
class TfraSignaturePad : public TfraSignatureBase {
    Q_OBJECT
public:
    // Without a pad given, the factory's. A failure is passed on with the
    // message to contact the administrator.
    TfraSignaturePad(QWidget *AOwner, int ComPort, std::unique_ptr<TSignaturePad> pad = {});
    ~TfraSignaturePad() override;

    void SetFrameSelected(bool value) override;

    TSignaturePad *SignatureComponent() const { return m_pad.get(); }
    bool LCDDevice() const { return m_lcdDevice; }
    int NumberOfTablePoints() const;
    int TabletState() const;
    void ClearTablet();

    int XSize = 422;
    int YSize = 74;
    int PenWidth = 14;
    bool TimeStamp = true;

    // More than this many points make a signature.
    static constexpr int kMinimumPoints = 20;

protected:
    QByteArray GetSignatureBMPStream() override;
    QString GetBindingInformation() override;
    void pbEditingClick() override;
    void pbAcceptClick() override;
    void pbClearClick() override;

private:
    void setUp(int comPort, std::unique_ptr<TSignaturePad> pad);
    bool hasSignature() const;

    std::unique_ptr<TSignaturePad> m_pad;
    bool m_lcdDevice = false;
};
