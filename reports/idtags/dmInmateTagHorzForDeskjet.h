#pragma once

#include "reports/idtags/dmInmateTag.h"

#include <QPointer>

// Horizontal ID tags card-sized on letter paper in landscape, for a desk printer.
class TdtmInmateTagHorzForDeskjet : public TdtmInmateTag {
    Q_OBJECT
public:
    explicit TdtmInmateTagHorzForDeskjet(QObject *Owner = nullptr)
        : TdtmInmateTag(QStringLiteral("TdtmInmateTagHorzForDeskjet"), TOrientation::Horizontal, TPaper::Letter, QStringLiteral("There are no inmates to print."), Owner)
    {
    }

    // Prints the tags: one booking of sTableName (HOLDMARK or HMHISTO), or
    // with allInmates every inmate of the facility not released; title,
    // colour and margins (inches) from the ID template.
    void InmateTagHorizontal(const QString &sTableName, const QString &sBookNo, const QString &sTitle, const QColor &Color, float MarginTop,
                   float MarginBottom, float MarginLeft, float MarginRight, bool allInmates)
    {
        PrintTags("InmateTagHorizontal", sTableName, sBookNo, sTitle, Color, MarginTop, MarginBottom, MarginLeft, MarginRight, allInmates);
    }
};

// The module once made, kept for the run.
inline QPointer<TdtmInmateTagHorzForDeskjet> dtmInmateTagHorzForDeskjet;
