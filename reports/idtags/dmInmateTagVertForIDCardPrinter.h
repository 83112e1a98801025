#pragma once

#include "reports/idtags/dmInmateTag.h"

#include <QPointer>

// Vertical ID tags on a card printer's cards (53.975 x 85.725 mm).
class TdtmInmateTagVertForIDCardPrinter : public TdtmInmateTag {
    Q_OBJECT
public:
    explicit TdtmInmateTagVertForIDCardPrinter(QObject *Owner = nullptr)
        : TdtmInmateTag(QStringLiteral("TdtmInmateTagVertForIDCardPrinter"), TOrientation::Vertical, TPaper::Card, QStringLiteral("There are no records."), Owner)
    {
    }

    // Prints the tags: one booking of sTableName (HOLDMARK or HMHISTO), or
    // with allInmates every inmate of the facility not released; title,
    // colour and margins (inches) from the ID template.
    void InmateTagVertical(const QString &sTableName, const QString &sBookNo, const QString &sTitle, const QColor &Color, float MarginTop,
                   float MarginBottom, float MarginLeft, float MarginRight, bool allInmates)
    {
        PrintTags("InmateTagVertical", sTableName, sBookNo, sTitle, Color, MarginTop, MarginBottom, MarginLeft, MarginRight, allInmates);
    }
};

// The module once made, kept for the run.
inline QPointer<TdtmInmateTagVertForIDCardPrinter> dtmInmateTagVertForIDCardPrinter;
