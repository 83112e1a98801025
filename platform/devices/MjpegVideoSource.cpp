/*
 * Reads a camera's endless HTTP response and turns it into pictures. doStart() sends the request,
 * readMore() collects bytes in m_buffer as they arrive, takeParts() cuts whole parts off its
 * front, and each one is decoded as JPEG and delivered. m_reply marks the current request:
 * handlers compare against it or test it for null, so a reply that was given up has no further
 * effect. The boundary is learned once per request from the content type, and every ending,
 * including an orderly one by the camera, is reported through fail().
 */
#include "platform/devices/MjpegVideoSource.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace plat {

MjpegVideoSource::MjpegVideoSource(QUrl url, QString user, QString password, QObject *parent)
    : VideoSource(parent), m_url(std::move(url)), m_user(std::move(user)), m_password(std::move(password))
{
    // An address with credentials in it would carry them in every request and log.
    m_url.setUserInfo(QString());
    setStartTimeout(2000);
}

// A virtual call in a destructor reaches this class's own doStop(), which aborts a request still
// running.
MjpegVideoSource::~MjpegVideoSource() { doStop(); }

QString MjpegVideoSource::displayAddress(const QUrl &url) { return url.toString(QUrl::RemoveUserInfo); }

QByteArray MjpegVideoSource::boundaryOf(const QByteArray &contentType)
{
    for (QByteArray item : contentType.split(';')) {
        item = item.trimmed();
        if (!item.toLower().startsWith("boundary=")) continue;
        // The 9 is the length of "boundary=". A value of "--frame" in quotes comes out as frame:
        // first the quotes go, then the dashes, because takeParts() puts the two dashes in front
        // itself.
        QByteArray b = item.mid(9).trimmed();
        if (b.size() >= 2 && b.startsWith('"') && b.endsWith('"')) b = b.mid(1, b.size() - 2);
        if (b.startsWith("--")) b = b.mid(2);
        return b;
    }
    return {};
}

// Each round looks for a marker, the blank line that ends its headers, and then the end of the
// body. Whenever one of these has not arrived yet, the bytes before the marker are dropped and the
// rest waits for the next call, which parses that part again from its marker.
QList<QByteArray> MjpegVideoSource::takeParts(QByteArray &buffer, const QByteArray &boundary)
{
    QList<QByteArray> parts;
    const QByteArray marker = "--" + boundary;
    for (;;) {
        const qsizetype start = buffer.indexOf(marker);
        if (start < 0) {
            // Keep only what may still begin a marker.
            if (buffer.size() > marker.size()) buffer.remove(0, buffer.size() - marker.size());
            return parts;
        }
        const qsizetype headersEnd = buffer.indexOf("\r\n\r\n", start);
        if (headersEnd < 0) {
            buffer.remove(0, start);
            return parts;
        }
        const QByteArray headers = buffer.mid(start + marker.size(), headersEnd - start - marker.size());
        // With boundary frame, the 33 bytes "--frame\r\nContent-Length: 3\r\n\r\nabc" have
        // headersEnd at 26, body at 30 and end at 33, so the part is abc and the buffer ends up
        // empty.
        const qsizetype body = headersEnd + 4;
        qsizetype length = -1;
        for (const QByteArray &line : headers.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-length:")) {
                bool ok = false;
                length = l.mid(15).trimmed().toLongLong(&ok);
                // An unreadable or negative length counts as no length, and the part then ends at
                // the next marker.
                if (!ok || length < 0) length = -1;
            }
        }
        qsizetype end;
        // With a length the body is not searched, so picture bytes that happen to look like a
        // marker do not cut it short, and the part is complete without waiting for the next
        // marker.
        if (length >= 0) {
            if (buffer.size() < body + length) {
                buffer.remove(0, start);
                return parts;
            }
            end = body + length;
        } else {
            end = buffer.indexOf(marker, body);
            if (end < 0) {
                buffer.remove(0, start);
                return parts;
            }
            // The line break before the next marker belongs to the boundary.
            qsizetype e = end;
            if (e >= body + 2 && buffer.at(e - 2) == '\r' && buffer.at(e - 1) == '\n') e -= 2;
            parts << buffer.mid(body, e - body);
            buffer.remove(0, end);
            continue;
        }
        parts << buffer.mid(body, end - body);
        buffer.remove(0, end);
    }
}

void MjpegVideoSource::doStart()
{
    if (!m_url.isValid() || (m_url.scheme() != QLatin1String("http") && m_url.scheme() != QLatin1String("https"))) {
        // Reported from the event loop, after doStart() has returned; with this as context the
        // call is dropped if the source is destroyed first.
        QTimer::singleShot(0, this, [this] { fail(tr("The camera address is not an http or https address.")); });
        return;
    }
    m_buffer.clear();
    m_boundary.clear();
    m_authAsked = 0;
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &MjpegVideoSource::authenticate);
    }
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &MjpegVideoSource::readMore);
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] {
        // The captured pointer tells this reply from a newer one started in the meantime.
        if (reply != m_reply) return;
        // Takes bytes that arrived together with the end of the response before the end is
        // reported.
        readMore();
        if (reply != m_reply) return; // the stream was given up while reading
        const QString why = reply->error() != QNetworkReply::NoError
                                ? tr("The camera %1 cannot be reached: %2").arg(displayAddress(m_url), reply->errorString())
                                : tr("The camera %1 ended its stream.").arg(displayAddress(m_url));
        // Let go before fail(), so a doStop() that follows finds no reply to abort.
        m_reply = nullptr;
        reply->deleteLater();
        fail(why);
    });
}

void MjpegVideoSource::authenticate(QNetworkReply *reply, QAuthenticator *authenticator)
{
    if (reply != m_reply) return;
    // A second request means the credentials were refused: asking again would loop.
    if (++m_authAsked > 1 || m_user.isEmpty()) return;
    // Only the configured camera gets them, not an address it redirects to.
    const QUrl asking = reply->url();
    if (asking.scheme() != m_url.scheme() || asking.host().compare(m_url.host(), Qt::CaseInsensitive) != 0 ||
        asking.port(-1) != m_url.port(-1))
        return;
    authenticator->setUser(m_user);
    authenticator->setPassword(m_password);
}

void MjpegVideoSource::readMore()
{
    if (!m_reply) return;
    if (m_boundary.isEmpty()) {
        const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && status != 200) return; // the error path reports it
        m_boundary = boundaryOf(type);
        if (m_boundary.isEmpty()) {
            fail(tr("The camera %1 does not send an MJPEG stream.").arg(displayAddress(m_url)));
            return;
        }
    }
    m_buffer += m_reply->readAll();
    // The limit covers everything waiting in the buffer, with 4096 bytes on top of the picture. It
    // is checked before splitting, so a stream that never completes a part cannot grow the buffer
    // without end.
    if (m_buffer.size() > kMaxPartBytes + 4096) {
        fail(tr("The camera %1 sent a picture that is too large.").arg(displayAddress(m_url)));
        return;
    }
    for (const QByteArray &part : takeParts(m_buffer, m_boundary)) {
        const QImage frame = QImage::fromData(part, "JPEG");
        if (frame.isNull()) {
            fail(tr("The camera %1 sent a picture that cannot be read.").arg(displayAddress(m_url)));
            return;
        }
        deliver(frame);
        // deliver() or its receivers may have ended the source; the remaining parts, already cut
        // from the buffer, are then dropped.
        if (state() == State::Down || state() == State::Stopped) return;
    }
}

void MjpegVideoSource::doStop()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        // Cleared and disconnected before abort(), because abort() emits finished() at once and
        // that handler would report a deliberate stop as a failure.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace plat
