#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QSizeF>
#include <QString>

// A signature pad as the signature frames drive it: whether one is there,
// capturing on and off, clearing, and the strokes written since the last
// clear. Two pads exist: the on-screen pad (mouse, or a pen tablet that moves
// the pointer) and a scripted pad for tests.
class TSignaturePad {
public:
    virtual ~TSignaturePad() = default;

    virtual bool TabletConnected() const = 0;
    // Above 0 for a pad with a small screen of its own.
    virtual int LcdSize() const { return 0; }
    // 1: capturing; 0: strokes are ignored.
    virtual void SetTabletState(int state) = 0;
    virtual int TabletState() const = 0;
    virtual void ClearTablet() = 0;
    // Every point written, strokes together.
    virtual int NumberOfTabletPoints() const = 0;
    virtual QList<QPolygonF> Strokes() const = 0;
    // The area the strokes' coordinates lie in.
    virtual QSizeF TabletArea() const = 0;
    // Shows "sign here" on a pad with a screen; nothing on the others.
    virtual void LcdShowPrompts() {}
};

// The pad of tests: strokes are given by the script and count only while capturing.
class TScriptedSignaturePad : public TSignaturePad {
public:
    explicit TScriptedSignaturePad(bool connected = true) : m_connected(connected) {}

    void SetConnected(bool on) { m_connected = on; }
    void SetLcdSize(int size) { m_lcdSize = size; }
    // A stroke as the pen wrote it; dropped unless capturing.
    void AddStroke(const QPolygonF &stroke);
    // A straight stroke of `points` points across the pad.
    void AddPoints(int points);
    int PromptsShown() const { return m_promptsShown; }

    bool TabletConnected() const override { return m_connected; }
    int LcdSize() const override { return m_lcdSize; }
    void SetTabletState(int state) override { m_state = state; }
    int TabletState() const override { return m_state; }
    void ClearTablet() override { m_strokes.clear(); }
    int NumberOfTabletPoints() const override;
    QList<QPolygonF> Strokes() const override { return m_strokes; }
    QSizeF TabletArea() const override { return {2000, 600}; }
    void LcdShowPrompts() override { ++m_promptsShown; }

private:
    bool m_connected;
    int m_lcdSize = 0;
    int m_state = 0;
    int m_promptsShown = 0;
    QList<QPolygonF> m_strokes;
};

// The signature as a picture of `size`: black strokes on white, scaled to fit
// and centred, the pen `penWidth` fifths of a pixel wide, and the time it was
// taken in the lower right corner when `timeStamp` is valid.
QImage RenderSignaturePicture(const QList<QPolygonF> &strokes, const QSizeF &area, const QSize &size, int penWidth,
                              const QDateTime &timeStamp);

// What ties a signature to the file it signed: "PLSIG1;" the SHA-256 of the
// file's bytes in hex, ";" and the strokes (x,y pairs, strokes separated by
// "|") in base64. Empty when the file does not exist.
QString SignatureBindingText(const QList<QPolygonF> &strokes, const QString &exportedFile);
