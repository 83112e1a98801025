/*
 * Collects a signature as a list of strokes drawn with the left mouse button and paints them over
 * a dashed signing line. Writing is possible while the tablet state is 1; the owner switches that
 * state, clears the pad and reads the strokes.
 */
#include "devices/ScreenSignaturePad.h"

#include <QMouseEvent>
#include <QPainter>

TScreenSignaturePad::TScreenSignaturePad(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScreenSignaturePad"));
    setMinimumSize(211, 60);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void TScreenSignaturePad::SetTabletState(int state)
{
    // Ends a stroke in progress but keeps the strokes already written, which are then painted in
    // dark gray instead of black.
    m_state = state;
    m_writing = false;
    setCursor(state == 1 ? Qt::CrossCursor : Qt::ArrowCursor);
    update();
}

void TScreenSignaturePad::ClearTablet()
{
    // Resetting m_writing along with the strokes matters: a move with the button still held would
    // otherwise append to the last stroke of an empty list.
    m_strokes.clear();
    m_writing = false;
    update();
}

int TScreenSignaturePad::NumberOfTabletPoints() const
{
    int n = 0;
    for (const QPolygonF &s : m_strokes) n += int(s.size());
    return n;
}

void TScreenSignaturePad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The constructor sets WA_OpaquePaintEvent, so Qt does not clear the background and the whole
    // area has to be filled here.
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line to sign on.
    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DashLine));
    const int line = height() * 3 / 4;
    painter.drawLine(12, line, width() - 12, line);
    painter.setPen(QPen(m_state == 1 ? Qt::black : Qt::darkGray, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &s : m_strokes) {
        // A click without movement leaves a stroke of one point, which a polyline would not show;
        // it is drawn as a dot.
        if (s.size() == 1) painter.drawPoint(s.first());
        else painter.drawPolyline(s);
    }
}

void TScreenSignaturePad::mousePressEvent(QMouseEvent *event)
{
    if (m_state != 1 || event->button() != Qt::LeftButton) return;
    m_writing = true;
    m_strokes << QPolygonF{event->position()};
    update();
}

void TScreenSignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_writing || m_state != 1 || !(event->buttons() & Qt::LeftButton)) return;
    m_strokes.last() << event->position();
    update();
}

void TScreenSignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) m_writing = false;
}
