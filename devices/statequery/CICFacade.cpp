/*
 * Lets the program drive a native link object through property and method names held as text. Both
 * facade constructors end in one setup step that hands the native object six event brokers, so it
 * can raise events into them. Calls go out through a single by-name dispatcher that throws
 * ECicError when the method is absent or the call is refused. Replies come back as a QVariant,
 * which is turned into a message or query record, or into an empty pointer when there is nothing
 * usable. The records copy their texts out of the native object while being built.
 */
#include "devices/statequery/CICFacade.h"

#include <QMetaMethod>

// The texts are read once, here, so the getters keep these values even if the native object
// changes later; the tag set instead holds on to an object and looks tags up on request. The
// argument has been moved into the base by now, so the body reads through GetProp.
TCICMessage::TCICMessage(TClrObject AClrObject) : TFacade(std::move(AClrObject))
{
    FRawMessageString = GetProp(QStringLiteral("RawMessageString")).AsString();
    FData = GetProp(QStringLiteral("Data")).AsString();
    FRequestID = GetProp(QStringLiteral("RequestID")).AsString();
    FResponseID = GetProp(QStringLiteral("ResponseID")).AsString();
    FTagSet = std::make_shared<TCICTagSet>(GetProp(QStringLiteral("TagSet")).AsClrObject());
}

TCICQuery::TCICQuery(TClrObject AClrObject) : TFacade(std::move(AClrObject))
{
    FMessageType = GetProp(QStringLiteral("MessageType")).AsString();
    // Spelled RequestId here but RequestID in a message. The names are plain text, so the compiler
    // does not notice a mismatch.
    FRequestID = GetProp(QStringLiteral("RequestId")).AsString();
    FRequestValues = LoadDictionary(GetProp(QStringLiteral("RequestValues")).Value());
    FSubject = GetProp(QStringLiteral("Subject")).AsString();
    FTime = GetProp(QStringLiteral("Time")).AsDateTime();
}

// Reads the whole map, changes the copy and writes it back, since changing the copy alone would
// not reach the property. A key already there is replaced: with A=1 stored, adding A=2 leaves only
// A=2.
void TCICParamDictionary::Add(const QString &AKey, const QString &AValue)
{
    QVariantMap values = FProperty.Value().toMap();
    values.insert(AKey, AValue);
    FProperty.SetValue(values);
}

TCICFacade::TCICFacade(const QString &ACICServiceEndpoint, const QString &AConfigServiceEndpoint, const QString &AMessagingServiceEndpoint,
                       const QString &ASwitchServiceEndpoint, TCicReplyStore AReplyStore)
    : TFacade(std::make_shared<TCicLink>(ACICServiceEndpoint, AConfigServiceEndpoint, AMessagingServiceEndpoint, ASwitchServiceEndpoint,
                                         std::move(AReplyStore)))
{
    SetUpBrokers();
}

TCICFacade::TCICFacade(TClrObject ANativeObject) : TFacade(std::move(ANativeObject)) { SetUpBrokers(); }

void TCICFacade::SetUpBrokers()
{
    QObject *native = FClrObject.get();
    // Each event's broker reports this facade as the sender.
    FLoginComplete = new TLoginCompleteBroker(this, native);
    FLogoutComplete = new TLogoutCompleteBroker(this, native);
    FDidReceiveCICQueryConfig = new TConfigBroker(this, native);
    FDidPostCICQuery = new TQueryBroker(this, native);
    FDidReceiveNewMessage = new TMessageBroker(this, native);
    FMessageSelected = new TMessageBroker(this, native);
    // Held as QObject pointers, so the loop below stores the same variant type for brokers of
    // different classes.
    const std::pair<const char *, QObject *> events[] = {{"LoginComplete", FLoginComplete},
                                                         {"LogoutComplete", FLogoutComplete},
                                                         {"DidReceiveCICQueryConfig", FDidReceiveCICQueryConfig},
                                                         {"DidPostCICQuery", FDidPostCICQuery},
                                                         {"DidReceiveNewMessage", FDidReceiveNewMessage},
                                                         {"MessageSelected", FMessageSelected}};
    for (const auto &[name, broker] : events) GetProp(QLatin1String(name)).SetValue(QVariant::fromValue(broker));
}

// The search starts at methodOffset, so only methods declared by the object's own class are found,
// not inherited ones. The first match by name decides whether a QVariant result is collected; for
// any other return type the caller gets an invalid QVariant. The direct connection runs the method
// in the calling thread and finishes it before returning.
QVariant TCICFacade::Invoke(const char *AMethod, QGenericArgument a1, QGenericArgument a2, QGenericArgument a3, QGenericArgument a4)
{
    QObject *native = FClrObject.get();
    const QMetaObject *meta = native->metaObject();
    int index = -1;
    for (int i = meta->methodOffset(); i < meta->methodCount() && index < 0; ++i)
        if (meta->method(i).name() == AMethod) index = i;
    if (index < 0) throw ECicError(QStringLiteral("The CIC link offers no %1.").arg(QLatin1String(AMethod)));
    QVariant result;
    const bool returns = meta->method(index).returnMetaType() == QMetaType::fromType<QVariant>();
    const bool called = returns ? QMetaObject::invokeMethod(native, AMethod, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result), a1, a2, a3, a4)
                                : QMetaObject::invokeMethod(native, AMethod, Qt::DirectConnection, a1, a2, a3, a4);
    // Reached when the name exists but the argument types do not fit, as Qt matches them by type.
    if (!called) throw ECicError(QStringLiteral("The CIC link refused the call to %1.").arg(QLatin1String(AMethod)));
    return result;
}

void TCICFacade::LogIn(const QString &AUsername, const QString &APassword)
{
    Invoke("LogIn", Q_ARG(QString, AUsername), Q_ARG(QString, APassword));
}

void TCICFacade::LogOut() { Invoke("LogOut"); }

void TCICFacade::PostQuery(TCICQueryType AQueryType, const QString &ASubject, const QString &AOverrideSSN)
{
    // The kind travels as its ordinal, for example qtQueryGunBySerial as 2, so inserting or
    // reordering enum entries changes what is sent.
    Invoke("PostQuery", Q_ARG(int, int(AQueryType)), Q_ARG(QString, ASubject), Q_ARG(QString, AOverrideSSN));
}

namespace {

// An invalid or null value, or one of an unexpected type, gives an empty pointer, so callers must
// test the result before use. A map is first made into a native object, which lets the record
// constructors read both forms alike.
template <class T>
std::shared_ptr<T> wrap(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return {};
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) return std::make_shared<T>(MakeNativeValue(value.toMap()));
    if (value.metaType() == QMetaType::fromType<TClrObject>()) return std::make_shared<T>(value.value<TClrObject>());
    return {};
}

} // namespace

std::shared_ptr<TCICMessage> TCICFacade::PopUpQueryViewWait(QObject *AParentHandle, TCICQueryType AQueryType, int ATimeoutSeconds)
{
    return wrap<TCICMessage>(
        Invoke("PopUpQueryViewWait", Q_ARG(QObject *, AParentHandle), Q_ARG(int, int(AQueryType)), Q_ARG(int, ATimeoutSeconds)));
}

std::shared_ptr<TCICQuery> TCICFacade::PopUpQueryView(QObject *AParentHandle, TCICQueryType AQueryType, bool ABlocking)
{
    return wrap<TCICQuery>(Invoke("PopUpQueryView", Q_ARG(QObject *, AParentHandle), Q_ARG(int, int(AQueryType)), Q_ARG(bool, ABlocking)));
}

std::shared_ptr<TCICMessage> TCICFacade::SelectMessage(QObject *AParentHandle, const QStringList &AIncludeClasses, const QString &ARequestID,
                                                       bool ABlocking)
{
    // Both cases travel as a QVariant, which keeps the argument type the same for the lookup by
    // signature.
    const QVariant classes = AIncludeClasses.isEmpty() ? QVariant() : QVariant(AIncludeClasses);
    return wrap<TCICMessage>(Invoke("SelectMessage", Q_ARG(QObject *, AParentHandle), Q_ARG(QVariant, classes), Q_ARG(QString, ARequestID),
                                    Q_ARG(bool, ABlocking)));
}
