#pragma once

// An IP camera on the loopback address for tests: answers every GET with an
// MJPEG stream (multipart/x-mixed-replace) of generated pictures. With a user
// name it first asks for Basic credentials and streams only to a request
// that carries them.

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

class MjpegServer : public QObject {
public:
    explicit MjpegServer(QSize size = QSize(320, 240), QString user = {}, QString password = {})
        : m_size(size), m_user(std::move(user)), m_password(std::move(password))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { sendFrames(); });
        m_timer.start();
    }

    QString url(const QString &path = QStringLiteral("/video")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Every Authorization header received, in order.
    const QList<QByteArray> &authorizations() const { return m_auth; }
    int streams() const { return m_streams; }
    // Answers every request with a redirect to `url`.
    void redirectTo(const QString &url) { m_redirect = url; }
    // Stops sending pictures (the connections stay open).
    void freeze() { m_timer.stop(); }

private:
    void serve(QTcpSocket *s)
    {
        m_request[s] += s->readAll();
        const QByteArray request = m_request[s];
        if (!request.contains("\r\n\r\n")) return;
        m_request.remove(s);
        QByteArray auth;
        for (const QByteArray &line : request.split('\n'))
            if (line.toLower().startsWith("authorization:")) auth = line.mid(14).trimmed();
        if (!auth.isEmpty()) m_auth << auth;
        if (!m_redirect.isEmpty()) {
            s->write("HTTP/1.1 302 Found\r\nLocation: " + m_redirect.toUtf8() + "\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        if (!m_user.isEmpty()) {
            const QByteArray wanted = "Basic " + (m_user + u':' + m_password).toUtf8().toBase64();
            if (auth != wanted) {
                s->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
                         "Content-Length: 0\r\n\r\n");
                return;
            }
        }
        s->write("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=frame\r\n"
                 "Cache-Control: no-cache\r\nConnection: close\r\n\r\n");
        m_clients << s;
        ++m_streams;
    }
    void sendFrames()
    {
        QImage image(m_size, QImage::Format_RGB32);
        image.fill(QColor(20, 120 + (++m_count % 100), 60));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        // Parts with and without a length: cameras send both.
        const QByteArray head = m_count % 2 ? "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                                                  QByteArray::number(jpeg.size()) + "\r\n\r\n"
                                            : QByteArray("--frame\r\nContent-Type: image/jpeg\r\n\r\n");
        for (const QPointer<QTcpSocket> &c : m_clients)
            if (c) c->write(head + jpeg + "\r\n");
    }

    QTcpServer m_server;
    QTimer m_timer;
    QSize m_size;
    QString m_user, m_password;
    QString m_redirect;
    QHash<QTcpSocket *, QByteArray> m_request;
    QList<QPointer<QTcpSocket>> m_clients;
    QList<QByteArray> m_auth;
    int m_streams = 0;
    int m_count = 0;
};

} // namespace testsupport
