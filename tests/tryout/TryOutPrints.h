#pragma once

#include <QList>
#include <QString>
#include <functional>

// One command of the try-out window (a print, or a window no other window
// opens yet): its button's caption and what it runs for
// the booking in hand, as the inmate record window's item will.
struct TTryOutPrint {
    QString Caption;
    std::function<void()> Print;
};

// The prints offered, one button each, in this order.
QList<TTryOutPrint> TryOutPrints();
