#pragma once

// The bridge between the program and the native objects of an outside link:
// an object's properties read and written by name, the result and event
// records copied out of the objects it hands back, and event brokers through
// which an object raises its events into the program. A native object is a
// QObject whose properties (declared or dynamic) and invokable methods are
// reached by name; a value the link receives (a JSON object) becomes such an
// object through MakeNativeValue.

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

using TClrObject = std::shared_ptr<QObject>;

// A native object holding the entries of a received value as its properties;
// nested objects stay maps until read through AsClrObject.
TClrObject MakeNativeValue(const QVariantMap &Values);

// The result kinds of the link, carried as their ordinals.
enum class TResultType {
    rtUnknown,
    rtSuccess,
    rtError,
    rtCertificateNotProvided,
    rtCertificateNotValid,
    rtCertificateNotVerified,
    rtCertificateRevoked,
    rtDataSourceError,
    rtDeserializationError,
    rtDataLogicError
};
// The login outcomes, by ordinal.
enum class TLoginResultType { rtError, ltSucceeded, ltInvalidCredentials, ltPasswordExpired, ltAccountLocked };

// One property of one native object; it holds no value and reads or writes
// the object on every access.
class TClrProperty {
public:
    TClrProperty(TClrObject AParent, QString AName) : FParent(std::move(AParent)), FName(std::move(AName)) {}
    QString Name() const { return FName; }
    TClrObject Parent() const { return FParent; }
    QVariant Value() const;
    void SetValue(const QVariant &AValue);
    // Null, empty or unassigned.
    bool IsNull() const;
    bool AsBoolean() const { return Value().toBool(); }
    void SetAsBoolean(bool AValue) { SetValue(AValue); }
    // A nested object of the value; none for a null value.
    TClrObject AsClrObject() const;
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &AValue) { SetValue(AValue); }
    double AsFloat() const { return Value().toDouble(); }
    void SetAsFloat(double AValue) { SetValue(AValue); }
    int AsInteger() const { return Value().toInt(); }
    void SetAsInteger(int AValue) { SetValue(AValue); }
    // The value as text; null gives the empty text.
    QString AsString() const { return IsNull() ? QString() : Value().toString(); }
    void SetAsString(const QString &AValue) { SetValue(AValue); }

private:
    TClrObject FParent;
    QString FName;
};

// The base of every record that stands for one native object.
class TFacade {
public:
    explicit TFacade(TClrObject AClrObject) : FClrObject(std::move(AClrObject)) {}
    virtual ~TFacade() = default;
    TFacade(const TFacade &) = delete;
    TFacade &operator=(const TFacade &) = delete;

    TClrObject ClrObject() const { return FClrObject; }
    TClrProperty GetProp(const QString &AName) const { return TClrProperty(FClrObject, AName); }
    // The object's own text form.
    QString ToString() const;

    // A string-to-string copy of a value that is a dictionary; empty otherwise.
    static QMap<QString, QString> LoadDictionary(const QVariant &ASource);
    // Calls AProc with every item of a list value; nothing for null.
    static void ForEachInEnumerable(const QVariant &AEnumerable, const std::function<void(const QVariant &)> &AProc);
    // The text of every item of a list value.
    static QStringList LoadStringsFromEnumerable(const QVariant &AEnumerable);

protected:
    TClrObject FClrObject;
};

// A result of the link: "FullError", "Message" and "Type" (a TResultType ordinal).
class TResult : public TFacade {
public:
    explicit TResult(TClrObject AClrObject);
    QString FullError() const { return FFullError; }
    QString Message() const { return FMessage; }
    int ResultType() const { return FResultType; }

protected:
    QString FFullError;
    QString FMessage;
    int FResultType = 0;
};

// A login result: also "SubType" (a TLoginResultType ordinal) and "ExtendedData".
class TLoginResult : public TResult {
public:
    explicit TLoginResult(TClrObject AClrObject);
    int SubType() const { return FSubType; }
    QMap<QString, QString> ExtendedData() const { return FExtendedData; }

private:
    int FSubType = 0;
    QMap<QString, QString> FExtendedData;
};

class TLogoutResult : public TResult {
public:
    using TResult::TResult;
};

// The arguments of an event without payload.
class TEventArgs : public TFacade {
public:
    using TFacade::TFacade;
};

// The arguments of an event whose payload is its "Value", wrapped as a T; a
// null "Value" gives no record.
template <class T>
class TSingleReturnEventArgs : public TEventArgs {
public:
    explicit TSingleReturnEventArgs(TClrObject AClrObject) : TEventArgs(std::move(AClrObject))
    {
        const TClrProperty value = GetProp(QStringLiteral("Value"));
        if (!value.IsNull())
            if (TClrObject object = value.AsClrObject()) FValue = std::make_shared<T>(std::move(object));
    }
    std::shared_ptr<T> Value() const { return FValue; }

private:
    std::shared_ptr<T> FValue;
};

// What a native object calls to raise an event: the sender and the argument
// object. A broker answers at once; its handler runs on the user-interface
// thread (queued there when the event comes from another thread). A handler
// that throws is logged; the object raising the event never sees it.
class TEventBrokerBase : public QObject {
    Q_OBJECT
public:
    explicit TEventBrokerBase(QObject *parent = nullptr);
    void HandleEvent(QObject *ASender, const TClrObject &AArgs);

protected:
    virtual void Execute(QObject *ASender, const TClrObject &AArgs) = 0;
    virtual bool HasHandler() const = 0;

private:
    void Deliver(QObject *ASender, const TClrObject &AArgs);
};

// A broker for one sender and one argument record.
template <class TSender, class TArgs>
class TEventBroker : public TEventBrokerBase {
public:
    using TEventHandler = std::function<void(TSender *Sender, const std::shared_ptr<TArgs> &Args)>;

    // Events are reported as raised by ASenderOverride.
    explicit TEventBroker(TSender *ASenderOverride, QObject *parent = nullptr) : TEventBrokerBase(parent), FSenderOverride(ASenderOverride) {}

    TEventHandler OnExecute() const { return FOnExecute; }
    void SetOnExecute(TEventHandler AHandler) { FOnExecute = std::move(AHandler); }

protected:
    bool HasHandler() const override { return static_cast<bool>(FOnExecute); }
    void Execute(QObject *, const TClrObject &AArgs) override
    {
        const std::shared_ptr<TArgs> args = AArgs ? std::make_shared<TArgs>(AArgs) : std::shared_ptr<TArgs>();
        if (FOnExecute) FOnExecute(FSenderOverride, args);
    }

private:
    TSender *FSenderOverride;
    TEventHandler FOnExecute;
};
