#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The face guide of a frontal mug shot: the largest 4:5 (0.8) rectangle
// centred in the picture, and whether it meets the frontal picture rules
// (aspect within 0.01 of 0.8, at least 480 wide and 600 high).
struct TQvFaceGuide {
    QRect Rect;
    bool Compliant = false;

    static TQvFaceGuide For(QSize picture);

    // The three status panes: resolution, aspect ratio, compliance.
    QString ResolutionText() const;
    QString AspectRatioText() const;
    QString CompliantText() const;
    // The bands outside the guide that are hatched: left and right of it when
    // it does not touch the left edge, else above and below it.
    QRect BandBefore(QSize picture) const;
    QRect BandAfter(QSize picture) const;
    // The line of the eyes, at 45 % of the guide's height from its top.
    int EyesY() const { return Rect.top() + Rect.height() * 45 / 100; }
    // The right ear, nose and left ear lines, a quarter, half and three quarters across.
    int RightEarX() const { return Rect.left() + Rect.width() / 4; }
    int NoseX() const { return Rect.left() + Rect.width() / 2; }
    int LeftEarX() const { return Rect.left() + (Rect.width() / 4) * 3; }
};
