#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <pthread.h>

namespace plat {

// One frame of a stack: its address, the module it lies in and, where the
// module's symbols and debug information tell, the function and its source.
struct NativeFrame {
    quintptr address = 0;
    QString module; // the file
    quintptr offset = 0; // from the module's start
    QString function;    // demangled; empty when unknown
    QString source;      // "file:line"; empty when unknown
};

// The frames as a report shows them, one a line:
// "  #0  0x55d0c1a2b3c4 crashHere() at main.cpp:12 (parlane+0x1b3c4)".
QString stackText(const QList<NativeFrame> &frames);

// Names the addresses of a process whose memory map (/proc/<pid>/maps, as
// read then) is `maps`: each address finds its module in the map, and the
// module file's symbols and debug information (libdw) its function and line.
// The first address is the exact place; the others are return addresses and
// are looked up one byte before.
QList<NativeFrame> symbolise(const QList<quintptr> &addresses, const QString &maps);

// A crash in native code as its dump holds it.
struct NativeCrashDump {
    QString fileName;
    int signal = 0;
    QString signalName; // "SIGSEGV"
    int code = 0;        // si_code
    quintptr faultAddress = 0;
    qint64 processId = 0;
    qint64 threadId = 0;
    QString threadName;
    QDateTime time;
    // What the program wrote down before it crashed: its user fields.
    QList<QPair<QString, QString>> fields;
    QList<NativeFrame> frames;

    // "Signal 11 (SIGSEGV, a bad memory access at 0x0) in thread 4242 (parlane)."
    QString description() const;
};

// A crash in native code (a fatal signal) cannot run the crash reporter: the
// process may be in any state. A handler that calls only async-signal-safe
// functions writes the signal, the thread, the return addresses of its stack
// (Boost.Stacktrace's safe dump) and the process's memory map into a file of
// the crash folder, owner-only, and lets the signal end the program as it
// would have. The next start reads the file and names the frames from the
// modules' symbols (they are the same files), and the report is offered then.
class NativeCrash {
public:
    // Handles SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, on a stack of the
    // calling thread's own (a stack overflow is caught too); dumps go into
    // `folder`, made owner-only. A later call moves the folder. False when the
    // folder cannot be made.
    static bool install(const QString &folder);
    // The user fields the next dump carries: kept ready for the handler,
    // which cannot ask for them.
    static void setFields(const QList<QPair<QString, QString>> &fields);
    // The dumps left in `folder`, oldest first.
    static QStringList pendingDumps(const QString &folder);
    // Reads a dump and names its frames. Throws std::runtime_error for a file
    // that is not a dump.
    static NativeCrashDump read(const QString &fileName);
};

// The stack of another thread of this process, named: the thread is
// interrupted by a signal whose handler copies its return addresses.
// Empty when the thread does not take the signal within `wait`.
QList<NativeFrame> threadStack(pthread_t thread, std::chrono::milliseconds wait);

} // namespace plat
