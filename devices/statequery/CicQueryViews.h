#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <stdexcept>

// A failure of the state query link, with a message for people. It never
// carries a password.
class ECicError : public std::runtime_error {
public:
    explicit ECicError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// One field of a query window: the key it is posted under and its caption.
struct TCicQueryField {
    QString Key;
    QString Caption;
};

// What the query window shows: the query's title, its fields in order, and
// the values it opens with.
struct TCicQueryForm {
    int QueryType = 0;
    QString Title;
    QList<TCicQueryField> Fields;
    QVariantMap Prefill;
};

// The windows of the state query link, which the link's native object opens
// and the ui library fills (InstallStateQueryViews); tests script them.
struct TCicQueryViews {
    // Shows the query window over Parent until the user posts or abandons the
    // query. Posting calls Post with the field values, which answers the
    // posted query or throws; its error ends the window and passes on. The
    // answer is the posted query, or an empty map when nothing was posted.
    std::function<QVariantMap(QObject *Parent, const TCicQueryForm &Form, const std::function<QVariantMap(const QVariantMap &)> &Post)>
        ShowQueryView;
    // Lets the user pick one of the messages (each with "MessageType",
    // "Data", ...); the index picked, or -1.
    std::function<int(QObject *Parent, const QList<QVariantMap> &Messages)> SelectMessage;
};

TCicQueryViews &CicQueryViews();
