/*
 * Records a fatal signal to a text file from inside the handler, and later turns that file back
 * into a named stack. install() fills the folder path and registers the handler, and setFields()
 * keeps the user fields formatted in static buffers, because the handler may neither allocate nor
 * lock. The handler writes lines of a key, a space and a value, then the raw memory map; read()
 * parses the same layout, so both must change together. read() and threadStack() both end in
 * symbolise(), which matches addresses to mapped files and asks libdw for names. threadStack()
 * samples a living thread through a separate signal and its own state.
 */
#include "platform/os/NativeCrash.h"

#include "platform/os/LoadOnUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <boost/stacktrace/safe_dump_to.hpp>
#include <elfutils/libdwfl.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <ucontext.h>
#include <unistd.h>

namespace plat {

namespace {

// First line of a dump. read() compares the whole line, so a changed text makes it refuse the
// dumps written before the change.
constexpr const char *kMagic = "Parlane native crash 1";
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Bounds the handler's local array, the sampling array and the loops over both.
constexpr size_t kMaxFrames = 128;

// --- what the handler reads: set up beforehand, never allocated in it

char g_folder[4096];
// The user fields, formatted; two buffers so that a change never tears the one in use.
char g_fields[2][2048];
// Index of the buffer the handler reads. setFields() fills the other one and only then stores its
// index here.
std::atomic<int> g_fieldsInUse{0};
// Static, so it is there before a crash. It must hold the handler's frames with their local
// buffers, among them a path of over 4 KB in openDump() and 4 KB in copyFile().
alignas(16) char g_altStack[128 * 1024];
std::atomic<bool> g_inHandler{false};
// Guards g_folder and g_installed against two install() calls at once. The handler takes no lock,
// as the interrupted thread might hold it.
std::mutex g_installMutex;
bool g_installed = false;

// --- writing without the C library's buffers or allocation

void writeAll(int fd, const char *text, size_t length)
{
    // write() may take only part of the text, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other failure gives up quietly, since the handler has
    // nowhere to report it.
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char *text) { writeAll(fd, text, std::strlen(text)); }

// Digits into the end of `buffer`; answers where they start.
char *digits(char *end, unsigned long long value, unsigned base)
{
    *--end = '\0';
    // Works from the last digit backwards: 42 in base 10 stores '2', then '4' before it, and the
    // answer points at the '4'. The test comes last so that zero still gives one digit.
    do {
        const unsigned d = unsigned(value % base);
        *--end = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value);
    return end;
}

void writeNumber(int fd, long long value)
{
    // A 64-bit value needs at most 20 decimal digits and the ending zero, so 32 bytes suffice.
    // digits() answers a pointer into this buffer, which must therefore outlive the write.
    char buffer[32];
    if (value < 0) {
        writeText(fd, "-");
        value = -value;
    }
    writeText(fd, digits(buffer + sizeof buffer, static_cast<unsigned long long>(value), 10));
}

void writeHex(int fd, unsigned long long value)
{
    char buffer[32];
    writeText(fd, "0x");
    writeText(fd, digits(buffer + sizeof buffer, value, 16));
}

void writeLine(int fd, const char *key, long long value)
{
    writeText(fd, key);
    writeText(fd, " ");
    writeNumber(fd, value);
    writeText(fd, "\n");
}

void writeHexLine(int fd, const char *key, unsigned long long value)
{
    writeText(fd, key);
    writeText(fd, " ");
    writeHex(fd, value);
    writeText(fd, "\n");
}

// Appends `text` to `buffer` (of `size`), always ending it.
void append(char *buffer, size_t size, const char *text)
{
    // Starts at the present end, so the buffer must already hold a terminated string. Text that
    // does not fit is cut, with the last byte kept for the zero.
    size_t at = std::strlen(buffer);
    while (*text && at + 1 < size) buffer[at++] = *text++;
    buffer[at] = '\0';
}

// Reads the interrupted instruction's address from the saved registers. Without a context, or on
// another processor, it is 0, and read() then leaves the frame list as it was dumped.
unsigned long long faultingPc(void *context)
{
    const auto *uc = static_cast<const ucontext_t *>(context);
    if (!uc) return 0;
#if defined(__x86_64__)
    return static_cast<unsigned long long>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<unsigned long long>(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

int openDump()
{
    char number[32];
    // The first name is made of process id and second, such as native-4242-1700000000.crash. If
    // that exists, the second try adds the thread id: native-4242-1700000000-4243.crash.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Zeroed, because append() looks for the end of the string first. The 96 extra bytes cover
        // the fixed parts and three numbers of up to 20 digits, 76 characters together.
        char path[sizeof g_folder + 96] = {};
        append(path, sizeof path, g_folder);
        append(path, sizeof path, "/native-");
        append(path, sizeof path, digits(number + sizeof number, static_cast<unsigned long long>(::getpid()), 10));
        append(path, sizeof path, "-");
        append(path, sizeof path, digits(number + sizeof number, static_cast<unsigned long long>(::time(nullptr)), 10));
        if (attempt) {
            append(path, sizeof path, "-");
            append(path, sizeof path, digits(number + sizeof number, static_cast<unsigned long long>(::syscall(SYS_gettid)), 10));
        }
        append(path, sizeof path, ".crash");
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only a taken name is worth the second try; any other error, such as a missing folder,
        // would come back the same.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void copyFile(int to, const char *path)
{
    const int from = ::open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) return;
    char buffer[4096];
    // Reads until the end instead of asking for a size first, since files under /proc report a
    // size of zero.
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        writeAll(to, buffer, size_t(n));
    }
    ::close(from);
}

void fatalSignal(int signal, siginfo_t *info, void *context)
{
    // A crash inside the handler ends the program at once.
    if (g_inHandler.exchange(true)) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    // The calls below may change errno, which belongs to the interrupted code, so it is put back
    // before returning.
    const int saved = errno;
    const int fd = openDump();
    if (fd >= 0) {
        writeText(fd, kMagic);
        writeText(fd, "\n");
        writeLine(fd, "signal", signal);
        writeLine(fd, "code", info ? info->si_code : 0);
        writeHexLine(fd, "fault", info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0);
        writeLine(fd, "pid", ::getpid());
        writeLine(fd, "tid", static_cast<long long>(::syscall(SYS_gettid)));
        // The kernel's thread name takes at most 16 bytes with its ending zero; the zeroed
        // seventeenth keeps it terminated in any case.
        char name[17] = {};
        ::prctl(PR_GET_NAME, name, 0, 0, 0);
        writeText(fd, "thread ");
        writeText(fd, name);
        writeText(fd, "\n");
        writeLine(fd, "time", static_cast<long long>(::time(nullptr)));
        writeHexLine(fd, "pc", faultingPc(context));
        void *frames[kMaxFrames];
        // The size is given in bytes, not in frames, while the answer counts frames.
        const size_t count = boost::stacktrace::safe_dump_to(0, frames, sizeof frames);
        for (size_t i = 0; i < count && i < kMaxFrames; ++i)
            writeHexLine(fd, "frame", reinterpret_cast<unsigned long long>(frames[i]));
        // The fields have to come before the "maps" line: read() takes everything after that line
        // as the memory map.
        writeText(fd, g_fields[g_fieldsInUse.load()]);
        writeText(fd, "maps\n");
        copyFile(fd, "/proc/self/maps");
        ::fsync(fd);
        ::close(fd);
    }
    errno = saved;
    // The signal ends the program as it would have: a fault happens again on
    // return, anything else is raised again.
    struct sigaction original = {};
    // The default action must be back before the handler returns; otherwise the repeated fault
    // would enter this handler again instead of ending the program.
    original.sa_handler = SIG_DFL;
    ::sigemptyset(&original.sa_mask);
    ::sigaction(signal, &original, nullptr);
    // A positive si_code means the kernel reported a fault, so returning runs the failing
    // instruction again. A signal sent by kill() or raise() has a code of zero or less and would
    // not recur. The signal is blocked while its handler runs, so the one raised here is delivered
    // on return.
    if (!info || info->si_code <= 0 || signal == SIGABRT) ::raise(signal);
}

// --- a stack of another thread

constexpr int kIdle = 0, kArmed = 1, kWriting = 2, kDone = 3;
// threadStack() goes from idle to armed, the handler from armed through writing to done, and
// threadStack() back to idle. The frames and their count are plain variables: the handler may
// touch them only while writing, the caller only after done.
std::atomic<int> g_sampleState{kIdle};
void *g_sampleFrames[kMaxFrames];
size_t g_sampleCount = 0;
std::mutex g_sampleMutex;

// A function and not a constant, because the C library works out SIGRTMIN at run time.
int sampleSignal() { return SIGRTMIN + 3; }

void sampleStack(int, siginfo_t *, void *)
{
    int armed = kArmed;
    // Only an armed request is served. A signal that arrives after threadStack() has given up
    // finds the state idle and leaves the arrays alone.
    if (!g_sampleState.compare_exchange_strong(armed, kWriting)) return;
    const int saved = errno;
    g_sampleCount = boost::stacktrace::safe_dump_to(0, g_sampleFrames, sizeof g_sampleFrames);
    g_sampleState.store(kDone);
    errno = saved;
}

// --- reading

QString signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return QStringLiteral("SIGSEGV");
    case SIGBUS: return QStringLiteral("SIGBUS");
    case SIGILL: return QStringLiteral("SIGILL");
    case SIGFPE: return QStringLiteral("SIGFPE");
    case SIGABRT: return QStringLiteral("SIGABRT");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

QString signalMeaning(int signal)
{
    switch (signal) {
    case SIGSEGV: return QStringLiteral("a bad memory access");
    case SIGBUS: return QStringLiteral("a bad memory access");
    case SIGILL: return QStringLiteral("an illegal instruction");
    case SIGFPE: return QStringLiteral("an arithmetic error");
    case SIGABRT: return QStringLiteral("the program aborted itself");
    default: return {};
    }
}

QString demangled(const char *name)
{
    if (!name) return {};
    int status = 0;
    // The demangler allocates its answer with malloc, hence the free() below. A name it does not
    // accept, such as that of a plain C function, is shown as it stands.
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString text = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return text;
}

struct Mapping {
    quintptr start = 0, end = 0, offset = 0;
    QString path;
};

QList<Mapping> parseMaps(const QString &maps)
{
    QList<Mapping> out;
    for (const QString &line : maps.split(u'\n', Qt::SkipEmptyParts)) {
        // start-end perms offset dev inode path
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        // Keeps only mappings of files. Anonymous memory has no sixth column, and entries such as
        // [heap] or [vdso] do not start with a slash.
        if (cols.size() < 6 || !cols[5].startsWith(u'/')) continue;
        const QStringList range = cols[0].split(u'-');
        if (range.size() != 2) continue;
        Mapping m;
        bool ok1 = false, ok2 = false, ok3 = false;
        m.start = range[0].toULongLong(&ok1, 16);
        m.end = range[1].toULongLong(&ok2, 16);
        m.offset = cols[2].toULongLong(&ok3, 16);
        // A path with spaces was split into several columns, so the rest of the line is joined
        // again.
        m.path = QStringList(cols.mid(5)).join(u' ');
        if (ok1 && ok2 && ok3) out.append(m);
    }
    return out;
}

} // namespace

QString stackText(const QList<NativeFrame> &frames)
{
    QString text;
    for (int i = 0; i < frames.size(); ++i) {
        const NativeFrame &f = frames[i];
        // The negative width pads the number on the right to two characters, which keeps the
        // addresses aligned up to frame 99.
        text += QStringLiteral("  #%1 0x%2 ").arg(i, -2).arg(f.address, 0, 16);
        text += f.function.isEmpty() ? QStringLiteral("??") : f.function;
        if (!f.source.isEmpty()) text += QStringLiteral(" at ") + f.source;
        if (!f.module.isEmpty())
            text += QStringLiteral(" (%1+0x%2)").arg(QFileInfo(f.module).fileName()).arg(f.offset, 0, 16);
        text += u'\n';
    }
    return text;
}

// libdw's routines that name a dump's frames: loaded when a dump is read,
// never at start (nor in the crash handler, which only writes addresses).
#define PLAT_DW_ROUTINES(X) \
    X(dwfl_addrmodule) X(dwfl_begin) X(dwfl_build_id_find_elf) \
    X(dwfl_end) X(dwfl_lineinfo) X(dwfl_module_addrname) \
    X(dwfl_module_getsrc) X(dwfl_offline_section_address) X(dwfl_report_begin) \
    X(dwfl_report_elf) X(dwfl_report_end) X(dwfl_standard_find_debuginfo)

struct LibDw {
    PLAT_DW_ROUTINES(PLAT_ON_USE_POINTER)
    LibDw()
    {
        const OnUseLibrary library("libdw.so.1", "naming the functions of a native crash");
        PLAT_DW_ROUTINES(PLAT_ON_USE_BIND)
    }
};

QList<NativeFrame> symbolise(const QList<quintptr> &addresses, const QString &maps)
{
    const QList<Mapping> mappings = parseMaps(maps);
    // Each file's load address: where its first bytes are mapped.
    QHash<QString, quintptr> base;
    // A file is mapped in several pieces, and only one at file offset 0 shows where it begins; the
    // lowest such piece wins. With pieces at 0x1000 (offset 0) and 0x3000 (offset 0x2000), address
    // 0x3010 lies at 0x2010 from the base.
    for (const Mapping &m : mappings)
        if (m.offset == 0 && (!base.contains(m.path) || m.start < base.value(m.path))) base.insert(m.path, m.start);

    QList<NativeFrame> frames;
    QMap<QString, quintptr> modules; // the files the frames lie in
    for (quintptr address : addresses) {
        NativeFrame f;
        f.address = address;
        // The end of a mapping is exclusive. An address in no known file keeps an empty module and
        // still appears in the result, so the frames match the addresses one to one.
        for (const Mapping &m : mappings)
            if (address >= m.start && address < m.end && base.contains(m.path)) {
                f.module = m.path;
                f.offset = address - base.value(m.path);
                modules.insert(m.path, base.value(m.path));
                break;
            }
        frames.append(f);
    }

    // Modules and offsets are filled in by now, so every early return from here on still gives a
    // usable stack.
    const LibDw *loaded = nullptr;
    try {
        loaded = &loadedOnUse<LibDw>();
    } catch (const LibraryMissing &e) {
        // The frames keep their modules and offsets, without names.
        qWarning("%s", qPrintable(e.message()));
        return frames;
    }
    const LibDw &dw = *loaded;
    // libdwfl keeps the pointer to these callbacks, so they must live until dwfl_end().
    const Dwfl_Callbacks callbacks = {dw.dwfl_build_id_find_elf, dw.dwfl_standard_find_debuginfo, dw.dwfl_offline_section_address, nullptr};
    Dwfl *dwfl = dw.dwfl_begin(&callbacks);
    if (!dwfl) return frames;
    dw.dwfl_report_begin(dwfl);
    // Each file is reported at the base found in the map, so that lookups can use the process's
    // own addresses. A file replaced since it was mapped is listed with " (deleted)" after its
    // path; that names no file and is passed over.
    for (auto it = modules.begin(); it != modules.end(); ++it)
        if (QFileInfo(it.key()).isFile())
            dw.dwfl_report_elf(dwfl, QFileInfo(it.key()).fileName().toUtf8().constData(), QFile::encodeName(it.key()).constData(), -1,
                            it.value(), false);
    dw.dwfl_report_end(dwfl, nullptr, nullptr);
    for (int i = 0; i < frames.size(); ++i) {
        NativeFrame &f = frames[i];
        if (f.module.isEmpty()) continue;
        // A return address points after its call: the call lies one byte before.
        const Dwarf_Addr at = i == 0 ? f.address : f.address - 1;
        Dwfl_Module *module = dw.dwfl_addrmodule(dwfl, at);
        if (!module) continue;
        f.function = demangled(dw.dwfl_module_addrname(module, at));
        if (Dwfl_Line *line = dw.dwfl_module_getsrc(module, at)) {
            int number = 0;
            if (const char *file = dw.dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr))
                f.source = QStringLiteral("%1:%2").arg(QFileInfo(QString::fromUtf8(file)).fileName()).arg(number);
        }
    }
    dw.dwfl_end(dwfl);
    return frames;
}

QString NativeCrashDump::description() const
{
    QString text = QStringLiteral("Signal %1 (%2").arg(signal).arg(signalName);
    const QString meaning = signalMeaning(signal);
    if (!meaning.isEmpty()) text += QStringLiteral(", ") + meaning;
    // Only these two signals are described with the address, as for them it is the memory that was
    // accessed.
    if (signal == SIGSEGV || signal == SIGBUS) text += QStringLiteral(" at 0x%1").arg(faultAddress, 0, 16);
    text += QStringLiteral(") in thread %1").arg(threadId);
    if (!threadName.isEmpty()) text += QStringLiteral(" (%1)").arg(threadName);
    return text + u'.';
}

bool NativeCrash::install(const QString &folder)
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (!QDir().mkpath(folder)) return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // Made absolute, so that a later change of the working directory does not move the dumps.
    const QByteArray path = QFile::encodeName(QDir(folder).absolutePath());
    // The path is copied with its ending zero, so a path exactly as long as the buffer is refused
    // too.
    if (size_t(path.size()) >= sizeof g_folder) return false;
    std::memcpy(g_folder, path.constData(), size_t(path.size()) + 1);
    // The handlers are in place already: a repeated call only changes the folder.
    if (g_installed) return true;
    // The unwinder's first use may allocate: it is made here, not in the handler.
    void *warmUp[4];
    boost::stacktrace::safe_dump_to(0, warmUp, sizeof warmUp);
    // The alternate stack counts for the calling thread only. SA_ONSTACK below makes the handler
    // use it, which is what lets a stack overflow be handled there.
    stack_t stack = {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = &fatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
    g_installed = true;
    return true;
}

void NativeCrash::setFields(const QList<QPair<QString, QString>> &fields)
{
    QByteArray text;
    // simplified() turns line breaks into spaces, so each field stays on one line; a break inside
    // a value would start a line that read() takes for another key.
    for (const auto &[name, value] : fields)
        text += "field " + name.simplified().toUtf8() + '=' + value.simplified().toUtf8() + '\n';
    // With index 0 in use the text goes into buffer 1, and the switch comes last, after the ending
    // zero is written.
    const int next = 1 - g_fieldsInUse.load();
    const qsizetype length = std::min<qsizetype>(text.size(), qsizetype(sizeof g_fields[next]) - 1);
    std::memcpy(g_fields[next], text.constData(), size_t(length));
    g_fields[next][length] = '\0';
    g_fieldsInUse.store(next);
}

QStringList NativeCrash::pendingDumps(const QString &folder)
{
    QStringList out;
    // The pattern has to match the names openDump() builds. QDir::Time sorts the newest first, and
    // Reversed turns that round.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("native-*.crash")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &f : files) out << f.absoluteFilePath();
    return out;
}

NativeCrashDump NativeCrash::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("The crash dump " + fileName.toStdString() + " cannot be read.");
    const QString text = QString::fromUtf8(file.readAll());
    // Looks for "maps" alone on its line, so the word within another line does not count. Without
    // it the whole text is read as keys, and the frames stay without modules.
    const qsizetype mapsAt = text.indexOf(QStringLiteral("\nmaps\n"));
    const QStringList lines = text.left(mapsAt < 0 ? text.size() : mapsAt).split(u'\n');
    if (lines.value(0) != QLatin1String(kMagic)) throw std::runtime_error("The file " + fileName.toStdString() + " is not a crash dump.");
    NativeCrashDump dump;
    dump.fileName = fileName;
    quintptr pc = 0;
    QList<quintptr> frames;
    for (const QString &line : lines.mid(1)) {
        // Splits at the first space only: "thread my worker" gives the key "thread" and the value
        // "my worker". Unknown keys are ignored.
        const QString key = line.section(u' ', 0, 0), value = line.section(u' ', 1);
        bool ok = false;
        if (key == u"signal") dump.signal = value.toInt();
        else if (key == u"code") dump.code = value.toInt();
        else if (key == u"fault") dump.faultAddress = value.mid(2).toULongLong(&ok, 16);
        else if (key == u"pid") dump.processId = value.toLongLong();
        else if (key == u"tid") dump.threadId = value.toLongLong();
        else if (key == u"thread") dump.threadName = value;
        else if (key == u"time") dump.time = QDateTime::fromSecsSinceEpoch(value.toLongLong());
        else if (key == u"pc") pc = value.mid(2).toULongLong(&ok, 16);
        else if (key == u"frame") {
            // The dump ends its frames with a zero one.
            const quintptr address = value.mid(2).toULongLong(&ok, 16);
            if (address) frames.append(address);
        }
        else if (key == u"field") dump.fields.append({value.section(u'=', 0, 0), value.section(u'=', 1)});
    }
    dump.signalName = signalName(dump.signal);
    // The handler's own frames come before the place of the crash: the stack
    // starts there when the dump names it.
    const qsizetype at = pc ? frames.indexOf(pc) : -1;
    // If the crash address is fourth in the list, the three frames before it are dropped. If it is
    // absent, it is put in front. Either way it comes first, where symbolise() takes an address as
    // exact.
    if (at > 0) frames = frames.mid(at);
    else if (at < 0 && pc) frames.prepend(pc);
    // The map starts after the six characters of "\nmaps\n".
    dump.frames = symbolise(frames, mapsAt < 0 ? QString() : text.mid(mapsAt + 6));
    return dump;
}

QList<NativeFrame> threadStack(pthread_t thread, std::chrono::milliseconds wait)
{
    // There is one state and one frame array for the process, so threads are sampled one at a
    // time.
    std::lock_guard<std::mutex> lock(g_sampleMutex);
    // The handler is registered on the first call only, and the outcome is kept: after a failure,
    // later calls answer an empty stack.
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_sigaction = &sampleStack;
        // The interrupted thread's waits go on as if nothing happened.
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        ::sigemptyset(&action.sa_mask);
        return ::sigaction(sampleSignal(), &action, nullptr) == 0;
    }();
    if (!installed) return {};
    // Armed before the signal is sent; a handler that ran earlier would find the state idle and
    // copy nothing.
    g_sampleState.store(kArmed);
    if (::pthread_kill(thread, sampleSignal()) != 0) {
        g_sampleState.store(kIdle);
        return {};
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    while (g_sampleState.load() != kDone && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    int armed = kArmed;
    // Withdraws the request only if the handler has not begun. If it has, the exchange fails and
    // the loop below waits for it to finish, since the array is being written.
    if (g_sampleState.compare_exchange_strong(armed, kIdle)) return {}; // never answered
    while (g_sampleState.load() != kDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QList<quintptr> addresses;
    for (size_t i = 0; i < g_sampleCount && i < kMaxFrames; ++i)
        if (g_sampleFrames[i]) addresses.append(reinterpret_cast<quintptr>(g_sampleFrames[i]));
    g_sampleState.store(kIdle);
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    // The first frames are the sampling handler's own.
    QList<NativeFrame> frames = symbolise(addresses, QString::fromUtf8(maps.readAll()));
    qsizetype start = 0;
    // Cuts after the last frame named sampleStack. Without symbols no frame has that name, and the
    // whole list is returned.
    for (qsizetype i = 0; i < frames.size(); ++i)
        if (frames[i].function.contains(QLatin1String("sampleStack"))) start = i + 1;
    return frames.mid(start);
}

} // namespace plat
