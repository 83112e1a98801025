#pragma once

#include <QList>
#include <QString>
#include <functional>

// One print of the try-out window: its button's caption and what it runs for
// the booking in hand, as the inmate record window's item will.
struct TTryOutPrint {
    QString Caption;
    std::function<void()> Print;
};

// The prints offered, one button each, in this order.
QList<TTryOutPrint> TryOutPrints();
