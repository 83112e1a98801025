#include "platform/db/SessionInternal.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace plat {

namespace detail {

// Seconds past the command timeout before a silent server is taken as gone:
// the server's own statement timeout answers first when the server runs.
int graceSeconds(int timeout) { return std::clamp(timeout / 4, 3, 30); }

} // namespace detail

namespace {

// A thread that ends PostgreSQL connections whose server has not answered a
// statement in time. A server that stops answering (a machine gone from the
// network, a stopped process) would leave the blocking call waiting without
// limit: TCP keepalives find a vanished peer only, and the statement timeout
// is the server's own. Shutting the socket down makes the call return, and
// the session reports the server as not answering.
class AnswerWatch {
public:
    static AnswerWatch &instance()
    {
        // Never destroyed: its thread may still wait when the program ends.
        static auto *watch = new AnswerWatch;
        return *watch;
    }
    quint64 arm(int socket, int seconds, std::shared_ptr<std::atomic<bool>> fired)
    {
        // The thread looks once a second: a statement costs no wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        const quint64 id = ++m_next;
        m_items.emplace(id, Item{socket, std::chrono::steady_clock::now() + std::chrono::seconds(seconds), std::move(fired)});
        return id;
    }
    void disarm(quint64 id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.erase(id);
    }

private:
    struct Item {
        int socket;
        std::chrono::steady_clock::time_point deadline;
        std::shared_ptr<std::atomic<bool>> fired;
    };
    AnswerWatch()
    {
        std::thread([this] { run(); }).detach();
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait_for(lock, std::chrono::seconds(1));
            const auto now = std::chrono::steady_clock::now();
            for (auto it = m_items.begin(); it != m_items.end();) {
                if (it->second.deadline <= now) {
                    *it->second.fired = true;
                    ::shutdown(it->second.socket, SHUT_RDWR);
                    it = m_items.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<quint64, Item> m_items;
    quint64 m_next = 0;
};

} // namespace

namespace detail {

// Watches one statement of a PostgreSQL session while it runs.
WatchedStatement::WatchedStatement(PGconn *conn, int timeout, const std::shared_ptr<std::atomic<bool>> &fired)
{
    if (!conn || timeout <= 0 || pq().PQsocket(conn) < 0) return;
    m_id = AnswerWatch::instance().arm(pq().PQsocket(conn), timeout + graceSeconds(timeout), fired);
}

WatchedStatement::~WatchedStatement()
{
    if (m_id) AnswerWatch::instance().disarm(m_id);
}

} // namespace detail

} // namespace plat
