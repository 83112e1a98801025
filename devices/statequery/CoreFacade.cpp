/*
 * Gives typed access to objects whose values are held as named Qt properties. MakeNativeValue
 * builds such an object from a map, TClrProperty reads and writes one value by name, and the
 * result classes copy what they need when constructed. The event broker hands raised events to a
 * handler on its own thread and logs what the handler throws.
 */
#include "devices/statequery/CoreFacade.h"

#include "foundation/QvErrorLog.h"
#include "platform/seam/Uncaught.h"

#include <QCoreApplication>
#include <QThread>

// Nested maps are stored as they are; AsClrObject wraps them when asked.
TClrObject MakeNativeValue(const QVariantMap &Values)
{
    auto object = std::make_shared<QObject>();
    for (auto it = Values.cbegin(); it != Values.cend(); ++it) object->setProperty(it.key().toUtf8().constData(), it.value());
    return object;
}

// A missing parent and an unknown name both give an invalid variant.
QVariant TClrProperty::Value() const
{
    if (!FParent) return {};
    return FParent->property(FName.toUtf8().constData());
}

void TClrProperty::SetValue(const QVariant &AValue)
{
    if (FParent) FParent->setProperty(FName.toUtf8().constData(), AValue);
}

bool TClrProperty::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

// A map is wrapped in a new object on each call, so changes made to that object do not reach the
// parent. Other kinds of value give null.
TClrObject TClrProperty::AsClrObject() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<TClrObject>()) return v.value<TClrObject>();
    if (v.metaType() == QMetaType::fromType<QVariantMap>()) return MakeNativeValue(v.toMap());
    return {};
}

// Text is read as ISO; text that does not parse gives an invalid date-time, not an exception.
QDateTime TClrProperty::AsDateTime() const
{
    const QVariant v = Value();
    if (v.metaType() == QMetaType::fromType<QString>()) return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return v.toDateTime();
}

QString TFacade::ToString() const
{
    if (!FClrObject) return {};
    const QVariant text = FClrObject->property("Text");
    return text.isValid() ? text.toString() : QString::fromLatin1(FClrObject->metaObject()->className());
}

// Values become text, so 5 is kept as "5". A source that is not a map gives an empty dictionary.
QMap<QString, QString> TFacade::LoadDictionary(const QVariant &ASource)
{
    QMap<QString, QString> out;
    if (ASource.metaType() != QMetaType::fromType<QVariantMap>()) return out;
    const QVariantMap map = ASource.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) out.insert(it.key(), it.value().toString());
    return out;
}

// Only the two list types are walked; a single string does not count as a list of one.
void TFacade::ForEachInEnumerable(const QVariant &AEnumerable, const std::function<void(const QVariant &)> &AProc)
{
    if (!AEnumerable.isValid() || AEnumerable.isNull()) return;
    if (AEnumerable.metaType() != QMetaType::fromType<QVariantList>() && AEnumerable.metaType() != QMetaType::fromType<QStringList>()) return;
    for (const QVariant &item : AEnumerable.toList()) AProc(item);
}

// An item with no text form is added as an empty string, so positions are kept.
QStringList TFacade::LoadStringsFromEnumerable(const QVariant &AEnumerable)
{
    QStringList out;
    ForEachInEnumerable(AEnumerable, [&out](const QVariant &item) { out << item.toString(); });
    return out;
}

TResult::TResult(TClrObject AClrObject) : TFacade(std::move(AClrObject))
{
    FFullError = GetProp(QStringLiteral("FullError")).AsString();
    FMessage = GetProp(QStringLiteral("Message")).AsString();
    FResultType = GetProp(QStringLiteral("Type")).AsInteger();
}

// The base takes over the object first; GetProp then reads the stored one, not the moved-from
// parameter.
TLoginResult::TLoginResult(TClrObject AClrObject) : TResult(std::move(AClrObject))
{
    FSubType = GetProp(QStringLiteral("SubType")).AsInteger();
    FExtendedData = LoadDictionary(GetProp(QStringLiteral("ExtendedData")).Value());
}

TEventBrokerBase::TEventBrokerBase(QObject *parent) : QObject(parent) {}

// On the broker's own thread the handler has finished when this returns. From another thread the
// call is queued, and the sender arrives as null if it was deleted meanwhile.
void TEventBrokerBase::HandleEvent(QObject *ASender, const TClrObject &AArgs)
{
    if (QThread::currentThread() == thread()) {
        Deliver(ASender, AArgs);
        return;
    }
    // The program's handlers drive windows: they run on the thread of the broker.
    QPointer<QObject> sender(ASender);
    QMetaObject::invokeMethod(this, [this, sender, AArgs] { Deliver(sender.data(), AArgs); }, Qt::QueuedConnection);
}

// The handler is looked for at delivery, so one removed while an event was queued is not run.
void TEventBrokerBase::Deliver(QObject *ASender, const TClrObject &AArgs)
{
    if (!HasHandler()) return;
    try {
        Execute(ASender, AArgs);
    } catch (...) {
        // The raising object is told nothing; the failure is kept in the error log.
        QvErrorLog::append(QString(), QStringLiteral("TEventBroker.HandleEvent"),
                           QStringLiteral("An event handler failed: ") + plat::Uncaught::messageOf(std::current_exception()));
    }
}
