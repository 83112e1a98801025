#pragma once

#include <QByteArray>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

enum TSignatureStatus { mtAccepted = 0, mtNotAccepted = 1, mtEditing = 2 };

// A glyph with its caption: the signature's and the pad's state.
class TGlyphStatus : public QWidget {
    Q_OBJECT
public:
    explicit TGlyphStatus(QWidget *parent = nullptr);
    void SetStatus(const QIcon &glyph, int imageIndex, const QString &caption);
    int ImageIndex() const { return m_imageIndex; }
    QString Caption() const;

private:
    QLabel *m_glyph;
    QLabel *m_caption;
    int m_imageIndex = -1;
};

// One signature: the signer's caption, the pad's connection, the signature's
// state and the Edit, Accept and Clear buttons that move it between not
// accepted, editing and accepted. A frame for a pad derives from it.
class TfraSignatureBase : public QFrame {
    Q_OBJECT
public:
    TfraSignatureBase(QWidget *AOwner, int ComPort);

    bool FrameSelected() const { return m_frameSelected; }
    virtual void SetFrameSelected(bool value);
    TSignatureStatus SignatureStatus() const { return m_signatureStatus; }
    void SetSignatureStatus(TSignatureStatus status);
    QString CaptureLabelCaption() const { return m_captureLabelCaption; }
    void SetCaptureLabelCaption(const QString &value);
    bool SignaturePadActive() const { return m_signaturePadActive; }
    void SetSignaturePadActive(bool active);

    // The signature picture (BMP bytes); empty when there is none.
    QByteArray SignatureBMPStream() { return GetSignatureBMPStream(); }
    QString BindingInformation() { return GetBindingInformation(); }

    QString SignatureField() const { return m_signatureField; }
    void SetSignatureField(const QString &v) { m_signatureField = v; }
    QString BindingField() const { return m_bindingField; }
    void SetBindingField(const QString &v) { m_bindingField = v; }
    int SignatureType() const { return m_signatureType; }
    void SetSignatureType(int v) { m_signatureType = v; }
    int SignaturePosition() const { return m_signaturePosition; }
    void SetSignaturePosition(int v) { m_signaturePosition = v; }
    int ComPort() const { return m_comPort; }
    void SetComPort(int v) { m_comPort = v; }
    QString ExportedFile() const { return m_exportedFile; }
    void SetExportedFile(const QString &v) { m_exportedFile = v; }
    bool FirstSignature() const { return m_firstSignature; }
    void SetFirstSignature(bool v) { m_firstSignature = v; }
    // The frame is focused or selected, or one of its controls has the focus.
    bool HasFocus() const;

    QLabel *lblCaptureName;
    QFrame *pnlSignature;
    TGlyphStatus *RzSignatureStatus;
    TGlyphStatus *RzConnectionStatus;
    QList<QIcon> SignatureStatusImages;
    QPushButton *pbEditing;
    QPushButton *pbAccept;
    QPushButton *pbClear;

signals:
    // The frame is about to become the selected one (sender: the control entered).
    void UpdateSelected(QObject *sender);

protected:
    virtual QByteArray GetSignatureBMPStream() = 0;
    virtual QString GetBindingInformation() = 0;
    virtual void pbEditingClick();
    virtual void pbAcceptClick();
    virtual void pbClearClick();
    void FrameEnter(QObject *entered);
    // After a button: the frame that was not selected asks to be.
    void selectByButton();

    QByteArray m_bmpStream;
    // While a frame being left settles its signature it does not ask to be selected again.
    bool m_settling = false;

private:
    bool m_frameSelected = false;
    TSignatureStatus m_signatureStatus = mtNotAccepted;
    QString m_captureLabelCaption;
    QString m_bindingField;
    QString m_signatureField;
    QString m_exportedFile;
    int m_signatureType = 0;
    int m_signaturePosition = 0;
    bool m_firstSignature = false;
    bool m_signaturePadActive = false;
    int m_comPort = 0;
};
