#pragma once

// The program's face of the state query link's native object: its
// properties and methods by name, its six events through brokers, and the
// query and message records it hands back.

#include "devices/statequery/CicQueryViews.h"
#include "devices/statequery/CoreFacade.h"
#include "devices/statequery/utCicLink.h"

#include <QMap>
#include <QStringList>

// The query kinds of the service, passed by ordinal.
enum class TCICQueryType {
    qtUnknown,
    qtQueryDLByName,
    qtQueryGunBySerial,
    qtQueryVehicleRegistrationByTag,
    qtQueryDLByOLN,
    qtQueryVehicleRegistrationByVIN,
    qtQueryStolenVehicleByVIN,
    qtQueryArticleBySerialNumber,
    qtQueryArticleByNCICNumber,
    qtQueryGunByNCICNumber,
    qtQueryVesselByHIN,
    qtQueryVesselByRegistrationNumber,
    qtQueryVesselByNCICNumber,
    qtQueryWantedPersonByOLN,
    qtQueryWantedPersonByNCICNumber,
    qtQueryWantedPersonByStateIDNumber,
    qtQueryWantedPersonByNameAndDOB,
    qtQueryWantedPersonByNameAndCaseNumber,
    qtQueryStolenVehicleByTag,
    qtQueryStolenVehicleByNCICNumber,
    qtStolenArticleCancel,
    qtStolenArticleClear,
    qtStolenArticleEntry,
    qtStolenArticleModify,
    qtStolenBoatCancel,
    qtStolenBoatClear,
    qtStolenBoatEntry,
    qtStolenBoatModify,
    qtStolenGunCancel,
    qtStolenGunClear,
    qtStolenGunEntry,
    qtStolenGunModify,
    qtStolenVehicleCancel,
    qtStolenVehicleClear,
    qtStolenVehicleEntry,
    qtStolenVehicleModify,
    qtWantedPersonCancel,
    qtWantedPersonClear,
    qtWantedPersonEntry,
    qtWantedPersonModify
};

// A message's tags, read live from the message.
class TCICTagSet : public TFacade {
public:
    using TFacade::TFacade;
    TClrProperty GetTag(const QString &AName) const { return GetProp(AName); }
};

// A message of the service; RequestID names the query it answers.
class TCICMessage : public TFacade {
public:
    explicit TCICMessage(TClrObject AClrObject);
    QString RequestID() const { return FRequestID; }
    QString ResponseID() const { return FResponseID; }
    QString Data() const { return FData; }
    std::shared_ptr<TCICTagSet> TagSet() const { return FTagSet; }
    QString RawMessageString() const { return FRawMessageString; }

private:
    std::shared_ptr<TCICTagSet> FTagSet;
    QString FRequestID, FResponseID, FData, FRawMessageString;
};

// A posted query; RequestID identifies it in later messages.
class TCICQuery : public TFacade {
public:
    explicit TCICQuery(TClrObject AClrObject);
    QString MessageType() const { return FMessageType; }
    QString RequestID() const { return FRequestID; }
    QMap<QString, QString> RequestValues() const { return FRequestValues; }
    QString Subject() const { return FSubject; }
    QDateTime Time() const { return FTime; }

private:
    QString FMessageType, FRequestID, FSubject;
    QMap<QString, QString> FRequestValues;
    QDateTime FTime;
};

// The live dictionary of texts that prefills the next query window.
class TCICParamDictionary {
public:
    explicit TCICParamDictionary(TClrProperty AProperty) : FProperty(std::move(AProperty)) {}
    void Clear() { FProperty.SetValue(QVariantMap()); }
    void Add(const QString &AKey, const QString &AValue);
    QMap<QString, QString> Values() const { return TFacade::LoadDictionary(FProperty.Value()); }

private:
    TClrProperty FProperty;
};

class TCICFacade : public TFacade {
public:
    using TLoginCompleteBroker = TEventBroker<TCICFacade, TSingleReturnEventArgs<TLoginResult>>;
    using TLogoutCompleteBroker = TEventBroker<TCICFacade, TSingleReturnEventArgs<TLogoutResult>>;
    using TConfigBroker = TEventBroker<TCICFacade, TEventArgs>;
    using TQueryBroker = TEventBroker<TCICFacade, TSingleReturnEventArgs<TCICQuery>>;
    using TMessageBroker = TEventBroker<TCICFacade, TSingleReturnEventArgs<TCICMessage>>;

    // A facade over a new link to the four endpoints (CIC, configuration,
    // messaging, switch); replies go to AReplyStore before they are told.
    TCICFacade(const QString &ACICServiceEndpoint, const QString &AConfigServiceEndpoint, const QString &AMessagingServiceEndpoint,
               const QString &ASwitchServiceEndpoint, TCicReplyStore AReplyStore = {});
    // A facade over a native object already made.
    explicit TCICFacade(TClrObject ANativeObject);

    void SetStateCode(const QString &AValue) { GetProp(QStringLiteral("StateCode")).SetAsString(AValue); }
    QString StateCode() const { return GetProp(QStringLiteral("StateCode")).AsString(); }
    bool IsCICQueryConfigDownloaded() const { return GetProp(QStringLiteral("IsCICQueryConfigDownloaded")).AsBoolean(); }
    bool IsInitialized() const { return GetProp(QStringLiteral("IsInitialized")).AsBoolean(); }
    bool IsLoggedIn() const { return GetProp(QStringLiteral("IsLoggedIn")).AsBoolean(); }
    int MessageRefreshIntervalSeconds() const { return GetProp(QStringLiteral("MessageRefreshIntervalSeconds")).AsInteger(); }
    void SetMessageRefreshIntervalSeconds(int AValue) { GetProp(QStringLiteral("MessageRefreshIntervalSeconds")).SetAsInteger(AValue); }
    TCICParamDictionary ParamStringDictionary() const { return TCICParamDictionary(GetProp(QStringLiteral("ParamStringDictionary"))); }

    TLoginCompleteBroker &LoginComplete() const { return *FLoginComplete; }
    TLogoutCompleteBroker &LogoutComplete() const { return *FLogoutComplete; }
    TConfigBroker &DidReceiveCICQueryConfig() const { return *FDidReceiveCICQueryConfig; }
    TQueryBroker &DidPostCICQuery() const { return *FDidPostCICQuery; }
    TMessageBroker &DidReceiveNewMessage() const { return *FDidReceiveNewMessage; }
    TMessageBroker &MessageSelected() const { return *FMessageSelected; }

    void LogIn(const QString &AUsername, const QString &APassword);
    void LogOut();
    void PostQuery(TCICQueryType AQueryType, const QString &ASubject, const QString &AOverrideSSN);
    std::shared_ptr<TCICMessage> PopUpQueryViewWait(QObject *AParentHandle, TCICQueryType AQueryType, int ATimeoutSeconds);
    std::shared_ptr<TCICQuery> PopUpQueryView(QObject *AParentHandle, TCICQueryType AQueryType, bool ABlocking);
    // No class names pass an empty value, not an empty list.
    std::shared_ptr<TCICMessage> SelectMessage(QObject *AParentHandle, const QStringList &AIncludeClasses, const QString &ARequestID,
                                               bool ABlocking);

private:
    void SetUpBrokers();
    // Calls a method of the native object by name; throws when it has none.
    QVariant Invoke(const char *AMethod, QGenericArgument a1 = {}, QGenericArgument a2 = {}, QGenericArgument a3 = {},
                    QGenericArgument a4 = {});

    // Children of the native object, which raises its events into them.
    TLoginCompleteBroker *FLoginComplete = nullptr;
    TLogoutCompleteBroker *FLogoutComplete = nullptr;
    TConfigBroker *FDidReceiveCICQueryConfig = nullptr;
    TQueryBroker *FDidPostCICQuery = nullptr;
    TMessageBroker *FDidReceiveNewMessage = nullptr;
    TMessageBroker *FMessageSelected = nullptr;
};
