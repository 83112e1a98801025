#include "foundation/QvApplicationOwner.h"

#include <QPointer>

namespace {

QList<QPointer<QObject>> &owned()
{
    static QList<QPointer<QObject>> list;
    return list;
}

} // namespace

void OwnByApplication(QObject *Object)
{
    if (!Object) return;
    owned().removeIf([](const QPointer<QObject> &p) { return p.isNull(); });
    owned().append(Object);
}

QList<QObject *> ApplicationObjects()
{
    QList<QObject *> alive;
    for (const QPointer<QObject> &p : owned())
        if (p) alive.append(p.data());
    return alive;
}

void FreeApplicationObjects()
{
    // Destructors may create or free other owned objects: take one at a time.
    while (!owned().isEmpty()) {
        QPointer<QObject> last = owned().takeLast();
        delete last.data();
    }
}
