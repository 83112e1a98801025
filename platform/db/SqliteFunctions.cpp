/*
 * Keeps the process-wide lists of SQL functions written in C++ and holds the callbacks through
 * which SQLite calls them. Registration fills the lists under a mutex, and SQLite hands the
 * callbacks their function as user data. Scalar calls go through QVariant in callScalar or through
 * plain native values in callNative. An aggregate is created by the first stepAggregate of its
 * group and ends in finishAggregate, which takes the answer and deletes it.
 */
#include "platform/db/SessionInternal.h"

#include <QMutexLocker>

namespace plat {

using namespace detail;

namespace {

// Size of the argument arrays that callNative and stepAggregate keep on the stack.
constexpr int kNativeArgs = 8;

// SQLite's values as native arguments (at most kNativeArgs); gives their count.
int readNativeArgs(int argc, sqlite3_value **argv, NativeValue *args)
{
    // Arguments beyond the eighth are dropped, so the array cannot overflow.
    const int count = qMin(argc, kNativeArgs);
    for (int i = 0; i < count; ++i) {
        NativeValue &a = args[i];
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_INTEGER:
            a.kind = NativeValue::Kind::Integer;
            a.integer = sqlite3_value_int64(argv[i]);
            break;
        case SQLITE_FLOAT:
            a.kind = NativeValue::Kind::Real;
            a.real = sqlite3_value_double(argv[i]);
            break;
        case SQLITE_TEXT:
            a.kind = NativeValue::Kind::Text;
            // The text is asked for before its length: the call may convert the value to UTF-8,
            // and the length has to be that of the converted text. The memory stays SQLite's, so a
            // function that needs the text after the call must copy it.
            a.data = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            a.bytes = sqlite3_value_bytes(argv[i]);
            break;
        case SQLITE_BLOB:
            a.kind = NativeValue::Kind::Blob;
            a.data = static_cast<const char *>(sqlite3_value_blob(argv[i]));
            a.bytes = sqlite3_value_bytes(argv[i]);
            break;
        // An SQL NULL leaves the argument as it was default made.
        default: break;
        }
    }
    return count;
}

void setNativeResult(sqlite3_context *ctx, const NativeResult &r)
{
    switch (r.kind) {
    case NativeValue::Kind::Integer: sqlite3_result_int64(ctx, r.integer); break;
    case NativeValue::Kind::Real: sqlite3_result_double(ctx, r.real); break;
    // Native functions answer with numbers or null; a result of any other kind becomes null here.
    default: sqlite3_result_null(ctx);
    }
}

// A group's running value lives in SQLite's aggregate context, made by its first row.
NativeAggregate **runningValueOf(sqlite3_context *ctx, bool make)
{
    // SQLite zeroes this memory when it makes it, so the pointer in it starts as null. With size 0
    // nothing is made, and a group that had no rows gives a null pointer.
    return static_cast<NativeAggregate **>(sqlite3_aggregate_context(ctx, make ? int(sizeof(NativeAggregate *)) : 0));
}

// A function registered under its name and argument count, replacing one
// registered before: sessions that hold it see the new body.
template <typename Function>
void registerIn(QList<std::shared_ptr<Function>> &fns, const Function &fn)
{
    QMutexLocker lock(&registryMutex());
    for (auto &f : fns) {
        // The same name with another argument count is a separate function and stays beside this
        // one.
        if (f->name.compare(fn.name, Qt::CaseInsensitive) == 0 && f->argCount == fn.argCount) {
            *f = fn;
            return;
        }
    }
    fns.append(std::make_shared<Function>(fn));
}

} // namespace

namespace detail {

// Held by pointer: open SQLite sessions keep the address of each function.
QList<std::shared_ptr<ScalarFunction>> &scalarFunctions()
{
    static QList<std::shared_ptr<ScalarFunction>> fns;
    return fns;
}

// SQLite's user data for an aggregate is the AggregateFunction itself, so an entry's address has
// to stay the same for as long as a session may call it.
QList<std::shared_ptr<AggregateFunction>> &aggregateFunctions()
{
    static QList<std::shared_ptr<AggregateFunction>> fns;
    return fns;
}

QVariant fromSqliteValue(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant::fromValue<qlonglong>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT:
        // The QString copies the text, so the argument does not depend on SQLite's memory.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: return QVariant();
    }
}

void callScalar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The user data ties the function to one session, so that a sessionBody can be given the
    // session that runs the statement.
    const auto *bound = static_cast<const Session::BoundFunction *>(sqlite3_user_data(ctx));
    const ScalarFunction *fn = bound->fn.get();
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) args.append(fromSqliteValue(argv[i]));
    try {
        // A sessionBody takes precedence over body. The answer is converted for SQLite before its
        // type picks the result call below.
        const QVariant r = Values::toDb(fn->sessionBody ? fn->sessionBody(*bound->session, args) : fn->body(args), Engine::SQLite);
        if (r.isNull() || !r.isValid()) {
            sqlite3_result_null(ctx);
            return;
        }
        switch (r.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: sqlite3_result_int64(ctx, r.toLongLong()); break;
        case QMetaType::Double: sqlite3_result_double(ctx, r.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = r.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because b is
            // gone when this block ends.
            sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = r.toString().toUtf8();
            sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
        }
    } catch (const std::exception &e) {
        // An exception must not run through SQLite's C code, so it becomes an error of the
        // statement. SQLite copies the message; -1 means it ends with a zero.
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void callNative(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *bound = static_cast<const Session::BoundFunction *>(sqlite3_user_data(ctx));
    NativeValue args[kNativeArgs];
    const int count = readNativeArgs(argc, argv, args);
    // Nothing is caught on this path, so a native body must not throw.
    setNativeResult(ctx, bound->fn->native(args, count));
}

void stepAggregate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    NativeAggregate **running = runningValueOf(ctx, true);
    // A null pointer here means that SQLite could not get the memory.
    if (!running) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        // Only the group's first row finds a null pointer and makes the value. SQLite's memory can
        // hold just a raw pointer, so ownership is released into it until finishAggregate takes it
        // back. If make throws, the pointer stays null.
        if (!*running) *running = static_cast<const AggregateFunction *>(sqlite3_user_data(ctx))->make().release();
        NativeValue args[kNativeArgs];
        const int count = readNativeArgs(argc, argv, args);
        (*running)->step(args, count);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// The group's answer; a group without rows (an aggregate over nothing) answers
// what a fresh running value does.
void finishAggregate(sqlite3_context *ctx)
{
    NativeAggregate **running = runningValueOf(ctx, false);
    // Takes ownership back, so the running value is deleted on every way out, also when result()
    // throws.
    std::unique_ptr<NativeAggregate> value(running ? *running : nullptr);
    try {
        // Reached for a group without rows, and also when make failed in the step and left a null
        // pointer.
        if (!value) value = static_cast<const AggregateFunction *>(sqlite3_user_data(ctx))->make();
        setNativeResult(ctx, value->result());
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace detail

void registerAggregateFunction(const AggregateFunction &fn) { registerIn(aggregateFunctions(), fn); }

void registerScalarFunction(const ScalarFunction &fn) { registerIn(scalarFunctions(), fn); }

} // namespace plat
