/*
 * Stands in for a native object that is reached by name through Qt's meta-object system, keeping
 * the arguments of the last SelectMessage call for a test to read and giving back an answer that
 * the test has prepared.
 */
#pragma once

#include <QObject>
#include <QVariant>

// A native object that notes how the facade calls it.
class FakeCicNative : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString StateCode MEMBER stateCode)
    Q_PROPERTY(QObject *LoginComplete MEMBER loginComplete)
    Q_PROPERTY(QObject *LogoutComplete MEMBER logoutComplete)
    Q_PROPERTY(QObject *DidReceiveCICQueryConfig MEMBER didReceiveConfig)
    Q_PROPERTY(QObject *DidPostCICQuery MEMBER didPostQuery)
    Q_PROPERTY(QObject *DidReceiveNewMessage MEMBER didReceiveMessage)
    Q_PROPERTY(QObject *MessageSelected MEMBER messageSelected)
public:
    Q_INVOKABLE QVariant SelectMessage(QObject *, const QVariant &classes, const QString &requestId, bool)
    {
        selectClasses = classes;
        selectRequest = requestId;
        return {};
    }
    // Only type 16 gets the prepared answer; other types get an invalid QVariant.
    Q_INVOKABLE QVariant PopUpQueryView(QObject *, int type, bool) { return type == 16 ? answer : QVariant(); }

    QString stateCode;
    QObject *loginComplete = nullptr, *logoutComplete = nullptr, *didReceiveConfig = nullptr, *didPostQuery = nullptr,
            *didReceiveMessage = nullptr, *messageSelected = nullptr;
    // Starts as a marker, so that a call passing an empty value can be told from no call.
    QVariant selectClasses = QStringLiteral("untouched");
    QString selectRequest;
    QVariant answer;
};
