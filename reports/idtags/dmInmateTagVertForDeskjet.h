#pragma once

#include "reports/idtags/dmInmateTag.h"

#include <QPointer>

// Vertical ID tags card-sized on letter paper, for a desk printer.
class TdtmInmateTagVertForDeskjet : public TdtmInmateTag {
    Q_OBJECT
public:
    explicit TdtmInmateTagVertForDeskjet(QObject *Owner = nullptr)
        : TdtmInmateTag(QStringLiteral("TdtmInmateTagVertForDeskjet"), TOrientation::Vertical, TPaper::Letter, QStringLiteral("There are no inmates to print."), Owner)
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
inline QPointer<TdtmInmateTagVertForDeskjet> dtmInmateTagVertForDeskjet;
