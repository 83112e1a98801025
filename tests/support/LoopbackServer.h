#pragma once

// Small SMTP and HTTP servers on the loopback address for the tests of the
// crash-report senders and of clients of other services: each takes one
// connection on a thread of its own, speaks just enough of its protocol and
// keeps what it received. An HTTP server answers 200 with nothing, or as the
// test's answer writes (a peer that misbehaves). Nothing leaves the machine.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

class LoopbackServer {
public:
    enum class Kind { Smtp, Http };

    // Writes an HTTP answer to the connection once the request is read; it
    // should return when `stopping` turns true or a send fails.
    using HttpAnswer = std::function<void(int fd, const std::atomic<bool> &stopping)>;

    explicit LoopbackServer(Kind kind, HttpAnswer answer = {}) : m_kind(kind), m_answer(std::move(answer))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listen);
    }
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return m_port; }
    // Everything the client sent, once the exchange is over: the caller has
    // had its answer, so the server's side ends without the client's help.
    // (The limit only keeps a broken exchange from hanging the run.)
    QByteArray received()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_ended.wait_for(lock, std::chrono::minutes(5), [this] { return m_done; });
        return m_received;
    }
    bool connected() const { return m_connected; }

    // Sends all of it; false once the peer is gone.
    static bool send(int fd, const QByteArray &text)
    {
        return ::send(fd, text.constData(), size_t(text.size()), MSG_NOSIGNAL) == ssize_t(text.size());
    }

private:
    void serve()
    {
        int client = -1;
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                client = ::accept(m_listen, nullptr, nullptr);
                break;
            }
        }
        if (client < 0) return;
        m_connected = true;
        if (m_kind == Kind::Smtp) smtp(client);
        else http(client);
        ::close(client);
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
        m_ended.notify_all();
    }

    // Waits for the client as long as the test keeps the server.
    bool readMore(int fd, QByteArray &buffer)
    {
        pollfd p{fd, POLLIN, 0};
        int ready = 0;
        while (!m_stop && (ready = ::poll(&p, 1, 50)) == 0) {
        }
        if (ready <= 0) return false;
        char chunk[8192];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, n);
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.append(chunk, n);
        return true;
    }

    void smtp(int fd)
    {
        send(fd, "220 localhost ESMTP\r\n");
        QByteArray buffer;
        bool inData = false;
        for (;;) {
            if (inData) {
                const qsizetype end = buffer.indexOf("\r\n.\r\n");
                if (end < 0) {
                    if (!readMore(fd, buffer)) return;
                    continue;
                }
                buffer.remove(0, end + 5);
                inData = false;
                send(fd, "250 OK queued\r\n");
                continue;
            }
            const qsizetype eol = buffer.indexOf("\r\n");
            if (eol < 0) {
                if (!readMore(fd, buffer)) return;
                continue;
            }
            const QByteArray command = buffer.left(eol).toUpper();
            buffer.remove(0, eol + 2);
            if (command.startsWith("EHLO")) send(fd, "250-localhost\r\n250 SIZE 10000000\r\n");
            else if (command.startsWith("HELO")) send(fd, "250 localhost\r\n");
            else if (command.startsWith("DATA")) {
                send(fd, "354 go ahead\r\n");
                inData = true;
            } else if (command.startsWith("QUIT")) {
                send(fd, "221 bye\r\n");
                return;
            } else send(fd, "250 OK\r\n");
        }
    }

    void http(int fd)
    {
        QByteArray buffer;
        qsizetype headerEnd = -1;
        while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0)
            if (!readMore(fd, buffer)) return;
        qsizetype length = 0;
        for (const QByteArray &row : buffer.left(headerEnd).split('\n'))
            if (row.toLower().startsWith("content-length:")) length = row.mid(15).trimmed().toLongLong();
        while (buffer.size() < headerEnd + 4 + length)
            if (!readMore(fd, buffer)) return;
        if (m_answer) m_answer(fd, m_stop);
        else send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    Kind m_kind;
    HttpAnswer m_answer;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_connected{false};
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_done = false;
    QByteArray m_received;
};

// The attachments of a MIME message as the loopback mail server received
// them (base64 parts), by file name.
inline QMap<QString, QByteArray> mailAttachments(const QByteArray &message)
{
    QMap<QString, QByteArray> out;
    static const QByteArray key("filename=\"");
    qsizetype at = 0;
    while ((at = message.indexOf(key, at)) >= 0) {
        at += key.size();
        const qsizetype nameEnd = message.indexOf('"', at);
        const QString name = QString::fromUtf8(message.mid(at, nameEnd - at));
        const qsizetype body = message.indexOf("\r\n\r\n", nameEnd);
        const qsizetype end = message.indexOf("\r\n--", body + 4);
        QByteArray text = message.mid(body + 4, end - body - 4);
        text.replace("\r\n", "");
        out.insert(name, QByteArray::fromBase64(text));
        at = end;
    }
    return out;
}

// The part of a multipart form upload named `name`.
inline QByteArray formPart(const QByteArray &request, const QByteArray &name)
{
    const qsizetype b = request.indexOf("boundary=");
    if (b < 0) return {};
    const QByteArray boundary = "\r\n--" + request.mid(b + 9, request.indexOf("\r\n", b) - b - 9).trimmed();
    const qsizetype part = request.indexOf("name=\"" + name + "\"");
    if (part < 0) return {};
    const qsizetype body = request.indexOf("\r\n\r\n", part) + 4;
    const qsizetype end = request.indexOf(boundary, body);
    return request.mid(body, end - body);
}

} // namespace testsupport
