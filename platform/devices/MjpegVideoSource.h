#pragma once

#include "platform/devices/VideoSource.h"

#include <QByteArray>
#include <QPointer>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;

namespace plat {

// An IP camera that serves its pictures as MJPEG over HTTP: one response of
// type multipart/x-mixed-replace whose parts are JPEG pictures. The user name
// and password answer the camera's own request for them and go nowhere else:
// a camera that asks twice (wrong credentials) is given up.
class MjpegVideoSource : public VideoSource {
    Q_OBJECT
public:
    MjpegVideoSource(QUrl url, QString user, QString password, QObject *parent = nullptr);
    ~MjpegVideoSource() override;

    // The largest picture part taken; a stream that sends more is refused.
    static constexpr qsizetype kMaxPartBytes = 8 * 1024 * 1024;

    // The address without its user information, for messages and logs.
    static QString displayAddress(const QUrl &url);
    // Splits the whole parts off the front of `buffer` (the bytes after the
    // headers), given the boundary of the content type. Answers the picture
    // bytes of each complete part; what is left stays in `buffer`.
    static QList<QByteArray> takeParts(QByteArray &buffer, const QByteArray &boundary);
    // The boundary named by a multipart content type (empty when none).
    static QByteArray boundaryOf(const QByteArray &contentType);

protected:
    void doStart() override;
    void doStop() override;

private:
    void readMore();
    void authenticate(QNetworkReply *reply, QAuthenticator *authenticator);

    QUrl m_url;
    QString m_user;
    QString m_password;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_buffer;
    QByteArray m_boundary;
    int m_authAsked = 0;
};

} // namespace plat
