#pragma once

#include "reports/idtags/dmInmateTag.h"

#include <QPointer>

// Horizontal ID tags on a card printer's cards (85.725 x 53.975 mm).
class TdtmInmateTagHorzForIDCardPrinter : public TdtmInmateTag {
    Q_OBJECT
public:
    explicit TdtmInmateTagHorzForIDCardPrinter(QObject *Owner = nullptr)
        : TdtmInmateTag(QStringLiteral("TdtmInmateTagHorzForIDCardPrinter"), TOrientation::Horizontal, TPaper::Card, QStringLiteral("There are no inmates to print."), Owner)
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
inline QPointer<TdtmInmateTagHorzForIDCardPrinter> dtmInmateTagHorzForIDCardPrinter;
