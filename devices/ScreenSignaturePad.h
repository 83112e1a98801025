#pragma once

#include "devices/utSignaturePad.h"

#include <QWidget>

// The on-screen signature pad: the signer writes with the mouse, or with a pen
// tablet that moves the pointer, while the frame has capturing on.
class TScreenSignaturePad : public QWidget, public TSignaturePad {
    Q_OBJECT
public:
    explicit TScreenSignaturePad(QWidget *parent = nullptr);

    bool TabletConnected() const override { return true; }
    void SetTabletState(int state) override;
    int TabletState() const override { return m_state; }
    void ClearTablet() override;
    int NumberOfTabletPoints() const override;
    QList<QPolygonF> Strokes() const override { return m_strokes; }
    QSizeF TabletArea() const override { return QSizeF(size()); }

    QSize sizeHint() const override { return {422, 110}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_state = 0;
    bool m_writing = false;
    QList<QPolygonF> m_strokes;
};
