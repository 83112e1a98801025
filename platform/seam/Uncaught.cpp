/*
 * Sorts an exception into a silent stop, a plain error or a crash, and reports it at most once.
 * handle() takes the text first, then rethrows the pointer to learn the type: AbortError ends
 * there, an exception that a registered test accepts goes to the prompt, and the rest goes to the
 * crash hook or, with none set, to the prompt as well. The tests and the hook sit in one
 * process-wide registry without a lock; only the counter of shown errors is atomic.
 */
#include "platform/seam/Uncaught.h"

#include <atomic>

#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

#include <QList>
#include <QtGlobal>
#include <typeinfo>

namespace plat {

namespace {

struct Registry {
    QList<std::pair<int, Uncaught::PlainErrorTest>> plainTests;
    int nextId = 1;
    Uncaught::CrashHook crashHook;
};

Registry &registry()
{
    // Built on first use. The built-in tests take ids 1 to 3, so the first addPlainError() answers
    // 4. They compare the exact dynamic type: a class derived from one of these is not plain by
    // them.
    static Registry r = [] {
        Registry init;
        // Input that does not fit a field is the user's to correct, never a crash.
        init.plainTests.append({init.nextId++, [](const std::exception &e) { return typeid(e) == typeid(FieldValueError); }});
        // A site that cannot be reached, or is of another schema version, is a message, never a crash.
        init.plainTests.append({init.nextId++, [](const std::exception &e) { return typeid(e) == typeid(SiteRefusal); }});
        // Nor is a command the server could not be reached for.
        init.plainTests.append({init.nextId++, [](const std::exception &e) { return typeid(e) == typeid(ServerUnreachable); }});
        return init;
    }();
    return r;
}

void showError(const QString &message) { Prompt::current().error(message); }

} // namespace

int Uncaught::addPlainError(PlainErrorTest test)
{
    Registry &r = registry();
    const int id = r.nextId++;
    r.plainTests.append({id, std::move(test)});
    return id;
}

void Uncaught::removePlainError(int id)
{
    // An id that is not in the list removes nothing, and ids are not handed out again.
    registry().plainTests.removeIf([id](const auto &entry) { return entry.first == id; });
}

Uncaught::CrashHook Uncaught::setCrashHook(CrashHook hook)
{
    CrashHook previous = std::move(registry().crashHook);
    registry().crashHook = std::move(hook);
    return previous;
}

bool Uncaught::isPlainError(const std::exception &error)
{
    // Walks a copy, so a test that registers or removes tests while it runs does not disturb the
    // loop.
    const auto tests = registry().plainTests;
    for (const auto &entry : tests)
        if (entry.second(error)) return true;
    return false;
}

QString Uncaught::messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return messageOf(e);
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

QString Uncaught::messageOf(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const DbError *>(&error)) return db->message();
    return QString::fromUtf8(error.what());
}

QString Uncaught::toldText(const std::exception &error, const QString &where)
{
    return isPlainError(error) ? messageOf(error) : messageOf(error) + where;
}

QString Uncaught::toldText(std::exception_ptr error, const QString &where)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return toldText(e, where);
    } catch (...) {
        // What is not a std::exception cannot be tested for plainness, so it always gets the
        // suffix.
        return messageOf(error) + where;
    }
}

namespace {
std::atomic<int> g_shown{0};
}

int Uncaught::shownCount() { return g_shown; }

void Uncaught::handle(std::exception_ptr error)
{
    if (!error) return;
    const QString message = messageOf(error);
    try {
        bool plain = false;
        // This inner try only finds the type; a failure while showing falls to the outer handlers,
        // which log it.
        try {
            std::rethrow_exception(error);
        } catch (const AbortError &) {
            return;
        } catch (const std::exception &e) {
            plain = isPlainError(e);
        } catch (...) {
        }
        // Counted before the report, so one whose report fails counts too.
        ++g_shown;
        if (plain) {
            showError(message);
            return;
        }
        // A copy keeps the hook alive while it runs, even if it calls setCrashHook() itself.
        const CrashHook hook = registry().crashHook;
        if (hook) hook(error, message);
        else showError(message);
    } catch (const std::exception &e) {
        // The report itself failed: the log is all that is left.
        qCritical("Uncaught exception: %s (reporting failed: %s)", qUtf8Printable(message), e.what());
    } catch (...) {
        qCritical("Uncaught exception: %s (reporting failed)", qUtf8Printable(message));
    }
}

bool Uncaught::run(const std::function<void()> &block)
{
    try {
        block();
        return true;
    } catch (...) {
        handle(std::current_exception());
        return false;
    }
}

} // namespace plat
