/*
 * Finds scanners and scans pages through SANE without blocking the caller on a device that hangs.
 * The calls that may hang run on a separate thread through runOff(), while the caller's event loop
 * keeps turning and checks a time limit. Both sides share a SaneSession: the scanning thread puts
 * a page there and waits, the caller takes it, asks onPage() and answers whether to go on. After a
 * time-out the thread is abandoned and m_stuck is set, which keeps later scans and the destructor
 * from calling into SANE again.
 */
#include "platform/devices/SaneScanner.h"

#include "platform/os/LoadOnUse.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sane/sane.h>
#include <thread>
#include <vector>

namespace plat {

// What the SANE threads and the caller share; it lives as long as the
// longest of them, so a thread left behind after a time-out never reads
// freed memory.
struct SaneSession {
    // Guards handle and the page hand-over fields; cancel and lastProgress are atomic and are read
    // without it.
    std::mutex mutex;
    std::condition_variable cv;
    // Set only between a successful open and the start of closing, so a non-null handle may be
    // cancelled under the mutex.
    SANE_Handle handle = nullptr;
    std::atomic<bool> cancel{false};
    std::atomic<qint64> lastProgress{0};

    // A page handed from the scanning thread to the caller, and the answer.
    bool pageReady = false;
    QImage page;
    bool decided = false;
    bool wantMore = false;

    // Results of the thread's work.
    bool initialised = false;
    // The results are written without the mutex, so the caller reads them only after runOff() has
    // joined the thread.
    QList<ScannerInfo> devices;
    ScanResult result;
};

namespace {

// SANE's routines: loaded when a scanner is first looked for, never at start.
#define PLAT_SANE_ROUTINES(X) \
    X(sane_cancel) X(sane_close) X(sane_control_option) X(sane_exit) \
    X(sane_get_devices) X(sane_get_option_descriptor) X(sane_get_parameters) X(sane_init) \
    X(sane_open) X(sane_read) X(sane_start) X(sane_strstatus)

// One list of routines serves twice, for the pointers and for binding them, so a new routine is
// added in one place.
struct LibSane {
    PLAT_SANE_ROUTINES(PLAT_ON_USE_POINTER)
    LibSane()
    {
        const OnUseLibrary library("libsane.so.1", "scanning");
        PLAT_SANE_ROUTINES(PLAT_ON_USE_BIND)
    }
};

// Throws LibraryMissing when the library cannot be loaded; start() is the place that catches it,
// so it has to come before any other use.
const LibSane &libsane() { return loadedOnUse<LibSane>(); }

// The steady clock does not jump when the system time is changed, so time limits stay right.
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Runs `work` on a thread of its own while the caller's events run (the
// user's too when `live`); `poll` is called on the caller's side between
// events. True when the work ended before `expired` said so; otherwise the
// thread is left to end by itself.
bool runOff(std::function<void()> work, const std::function<bool()> &expired, const std::function<void()> &poll = {},
            bool live = false)
{
    // Shared with the thread, which may set it long after this function has returned. For the same
    // reason work must own everything it uses, while expired and poll run only during this call
    // and may refer to the caller's locals.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([done, work = std::move(work)] {
        work();
        done->store(true);
    });
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(5);
    // Checked every 5 ms, with poll first, so a page that is ready is handed over before the time
    // limit is looked at.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (poll) poll();
        if (done->load() || expired()) loop.quit();
    });
    timer.start();
    if (!done->load()) loop.exec(live ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // Asked once more after the loop, so work that ended in the same moment as the time limit
    // still counts as finished.
    if (done->load()) {
        thread.join();
        return true;
    }
    thread.detach();
    return false;
}

QString statusText(SANE_Status status) { return QString::fromLocal8Bit(libsane().sane_strstatus(status)); }

void applyOptions(SANE_Handle h, const QMap<QString, QString> &options)
{
    if (options.isEmpty()) return;
    // Option 0 holds the number of options, so the settings start at 1; a null descriptor marks
    // the end.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *d = libsane().sane_get_option_descriptor(h, i);
        if (!d) break;
        if (!d->name || !options.contains(QString::fromLatin1(d->name)) || !SANE_OPTION_IS_SETTABLE(d->cap)) continue;
        const QString value = options.value(QString::fromLatin1(d->name));
        switch (d->type) {
        case SANE_TYPE_STRING: {
            // The buffer has the size the option declares and is filled with zeros; at most size -
            // 1 bytes are copied, so the text stays terminated. With size 8, "Automatic" becomes
            // "Automat".
            std::vector<char> text(size_t(std::max<SANE_Int>(d->size, 1)), '\0');
            const QByteArray v = value.toLatin1();
            std::memcpy(text.data(), v.constData(), std::min<size_t>(size_t(v.size()), text.size() - 1));
            libsane().sane_control_option(h, i, SANE_ACTION_SET_VALUE, text.data(), nullptr);
            break;
        }
        case SANE_TYPE_INT: {
            SANE_Int v = value.toInt();
            libsane().sane_control_option(h, i, SANE_ACTION_SET_VALUE, &v, nullptr);
            break;
        }
        case SANE_TYPE_FIXED: {
            // SANE_Fixed has 16 fractional bits: 2.5 becomes 163840. Text that is not a number
            // gives 0.
            SANE_Fixed v = SANE_FIX(value.toDouble());
            libsane().sane_control_option(h, i, SANE_ACTION_SET_VALUE, &v, nullptr);
            break;
        }
        case SANE_TYPE_BOOL: {
            SANE_Bool v = (value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0) ? SANE_TRUE : SANE_FALSE;
            libsane().sane_control_option(h, i, SANE_ACTION_SET_VALUE, &v, nullptr);
            break;
        }
        default:
            break;
        }
    }
}

// One sample of a line as 0..255.
int sampleAt(const uchar *line, int index, int depth)
{
    switch (depth) {
    case 1:
        // The leftmost pixel is the highest bit: index 10 is in byte 1 under the mask 0x20.
        return (line[index / 8] & (0x80 >> (index % 8))) ? 0 : 255; // a set bit is black
    case 16: {
        quint16 v;
        std::memcpy(&v, line + index * 2, 2); // machine byte order
        // Keeps the high byte: 0xABCD gives 0xAB, 171.
        return v >> 8;
    }
    default:
        return line[index];
    }
}

// Reads one frame into `image` (made at the first frame); false with the status on failure.
SANE_Status readFrame(SaneSession &s, SANE_Handle h, QImage &image, bool &lastFrame)
{
    SANE_Parameters p;
    // Asked after sane_start(), when the parameters are those of the frame being read and no
    // longer an estimate.
    SANE_Status st = libsane().sane_get_parameters(h, &p);
    if (st != SANE_STATUS_GOOD) return st;
    QByteArray data;
    std::vector<SANE_Byte> buffer(65536);
    for (;;) {
        SANE_Int len = 0;
        st = libsane().sane_read(h, buffer.data(), SANE_Int(buffer.size()), &len);
        if (st == SANE_STATUS_EOF) break;
        if (st != SANE_STATUS_GOOD) return st;
        // The flag is seen only between reads; a read that blocks is ended by sane_cancel() from
        // the caller's side.
        if (s.cancel.load()) return SANE_STATUS_CANCELLED;
        if (len > 0) {
            data.append(reinterpret_cast<const char *>(buffer.data()), len);
            // Only data that arrived counts as progress, so a device answering empty reads still
            // runs into the idle limit.
            s.lastProgress.store(nowMs());
        }
    }
    lastFrame = p.last_frame;
    const int width = p.pixels_per_line;
    const int bpl = p.bytes_per_line;
    if (width <= 0 || bpl <= 0) return SANE_STATUS_INVAL;
    // Counted from the data, since SANE may not know the height in advance. An incomplete last
    // line is dropped: 2550 bytes at 1000 a line make 2 lines.
    const int lines = int(data.size() / bpl);
    if (image.isNull()) {
        image = QImage(width, lines, QImage::Format_RGB32);
        // Black leaves all three channels at 0, so frames that carry one colour each can fill in
        // theirs one after another.
        image.fill(Qt::black);
    }
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // The first frame fixes the picture's size; a later frame of another size is cut to it.
    for (int y = 0; y < std::min(lines, image.height()); ++y) {
        const uchar *line = bytes + qsizetype(y) * bpl;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < std::min(width, image.width()); ++x) {
            switch (p.format) {
            case SANE_FRAME_GRAY: {
                const int v = sampleAt(line, x, p.depth);
                out[x] = qRgb(v, v, v);
                break;
            }
            case SANE_FRAME_RGB:
                out[x] = qRgb(sampleAt(line, 3 * x, p.depth), sampleAt(line, 3 * x + 1, p.depth),
                              sampleAt(line, 3 * x + 2, p.depth));
                break;
            case SANE_FRAME_RED:
                out[x] = qRgb(sampleAt(line, x, p.depth), qGreen(out[x]), qBlue(out[x]));
                break;
            case SANE_FRAME_GREEN:
                out[x] = qRgb(qRed(out[x]), sampleAt(line, x, p.depth), qBlue(out[x]));
                break;
            case SANE_FRAME_BLUE:
                out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sampleAt(line, x, p.depth));
                break;
            default:
                break;
            }
        }
    }
    return SANE_STATUS_GOOD;
}

// The scan on the SANE thread: pages until the caller wants no more or the feeder is empty.
void scanPages(const std::shared_ptr<SaneSession> &s, const QByteArray &device, const QMap<QString, QString> &options)
{
    SANE_Handle h = nullptr;
    const SANE_Status opened = libsane().sane_open(device.constData(), &h);
    // The handle in the session stays null here, and the caller gets NotLoaded with SANE's reason.
    if (opened != SANE_STATUS_GOOD || !h) {
        s->result = {ScanResult::Status::NotLoaded, statusText(opened), 0};
        return;
    }
    {
        std::lock_guard lock(s->mutex);
        // From now on the caller applies the idle limit instead of the one for opening.
        s->handle = h;
    }
    applyOptions(h, options);
    ScanResult result;
    for (;;) {
        if (s->cancel.load()) break;
        QImage page;
        bool lastFrame = false;
        SANE_Status st = SANE_STATUS_GOOD;
        // One round for each frame: a grey or RGB page normally needs one, a scanner that sends
        // red, green and blue separately needs three, all into the same picture.
        do {
            st = libsane().sane_start(h);
            if (st != SANE_STATUS_GOOD) break;
            st = readFrame(*s, h, page, lastFrame);
        } while (st == SANE_STATUS_GOOD && !lastFrame);
        // An empty feeder ends the scan normally only after at least one page; on the first it is
        // reported as a failure.
        if (st == SANE_STATUS_NO_DOCS && result.pages > 0) break; // the feeder is empty
        if (st != SANE_STATUS_GOOD) {
            // The error keeps the number of pages already handed over; an error that follows a
            // cancel is not reported as a failure.
            if (!s->cancel.load()) result = {ScanResult::Status::Failed, statusText(st), result.pages};
            break;
        }
        ++result.pages;
        std::unique_lock lock(s->mutex);
        s->page = page;
        s->pageReady = true;
        s->decided = false;
        // The wait releases the mutex, so the caller can take the page and store its answer. A
        // cancel also ends it, and then no further page is started.
        s->cv.wait(lock, [&] { return s->decided || s->cancel.load(); });
        s->lastProgress.store(nowMs());
        if (!s->decided || !s->wantMore) break;
    }
    // SANE wants this after the last page too, not only to break off a scan.
    libsane().sane_cancel(h);
    {
        std::lock_guard lock(s->mutex);
        // Cleared under the mutex before closing, so the caller cannot cancel a handle that is
        // already closed.
        s->handle = nullptr;
    }
    libsane().sane_close(h);
    s->result = result;
}

} // namespace

SaneScanner::SaneScanner(const QMap<QString, QString> &options, Timeouts timeouts)
    : m_session(std::make_shared<SaneSession>()), m_options(options), m_timeouts(timeouts)
{
}

SaneScanner::~SaneScanner()
{
    // Tells a thread that is still scanning or waiting for an answer to end; the session stays
    // alive through that thread's own pointer.
    m_session->cancel.store(true);
    m_session->cv.notify_all();
    // sane_exit() is called only if sane_init() succeeded and no thread was left behind that may
    // still be inside SANE. It runs under the start limit as well, so a hanging driver cannot hold
    // up the destructor for longer.
    if (!m_available || m_stuck) return;
    auto s = m_session;
    const QDeadlineTimer deadline(m_timeouts.start);
    runOff([s] { libsane().sane_exit(); }, [&] { return deadline.hasExpired(); });
}

bool SaneScanner::start()
{
    // The library is loaded and the devices are looked for once; later calls repeat the first
    // outcome, a failure included.
    if (m_started) return m_available;
    m_started = true;
    try {
        libsane();
    } catch (const LibraryMissing &e) {
        m_missing = e.message();
        return false;
    }
    auto s = m_session;
    const QDeadlineTimer deadline(m_timeouts.start);
    const bool finished = runOff(
        [s] {
            SANE_Int version = 0;
            if (libsane().sane_init(&version, nullptr) != SANE_STATUS_GOOD) return;
            s->initialised = true;
            const SANE_Device **list = nullptr;
            // SANE_TRUE asks for locally attached devices only. If the listing fails, scanning
            // still counts as available, with an empty list.
            if (libsane().sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) return;
            for (int i = 0; list[i]; ++i) {
                // Copied into QStrings because the list belongs to SANE and is valid only until
                // its next listing or exit.
                s->devices.append({QString::fromLocal8Bit(list[i]->name), QString::fromLocal8Bit(list[i]->vendor),
                                   QString::fromLocal8Bit(list[i]->model), QString::fromLocal8Bit(list[i]->type)});
            }
        },
        [&] { return deadline.hasExpired(); });
    if (!finished) {
        // The thread may still be writing the session's device list, so it is not read here.
        m_stuck = true;
        return false;
    }
    m_available = s->initialised;
    m_devices = s->devices;
    return m_available;
}

bool SaneScanner::available() { return start(); }

QList<ScannerInfo> SaneScanner::scanners()
{
    start();
    return m_devices;
}

ScanResult SaneScanner::scan(int index, const std::function<bool(const QImage &)> &onPage)
{
    if (!start()) return {ScanResult::Status::Failed, m_missing.isEmpty() ? QObject::tr("Scanning is not available.") : m_missing, 0};
    // Reached when an earlier scan timed out; a time-out in start() already ends in the answer
    // above.
    if (m_stuck) return {ScanResult::Status::TimedOut, QObject::tr("The scanner does not answer."), 0};
    if (index < 0 || index >= m_devices.size()) return {ScanResult::Status::NotLoaded, {}, 0};
    auto s = m_session;
    // The session is used again for each scan, so what the previous one left in it is reset before
    // the thread starts.
    s->cancel.store(false);
    s->pageReady = false;
    s->decided = false;
    s->result = {};
    s->lastProgress.store(nowMs());
    const QByteArray device = m_devices.at(index).name.toLocal8Bit();
    const QMap<QString, QString> options = m_options;
    const qint64 openBy = nowMs() + m_timeouts.open;
    bool expired = false;
    const bool finished = runOff(
        [s, device, options] { scanPages(s, device, options); },
        [&] {
            bool open;
            {
                std::lock_guard lock(s->mutex);
                open = s->handle != nullptr;
            }
            const qint64 now = nowMs();
            // While opening, a fixed moment counts; once the device is open, only the time since
            // the last progress does, so a long scan may go on as long as data keeps coming.
            expired = open ? now - s->lastProgress.load() > m_timeouts.idle : now > openBy;
            return expired;
        },
        [&] {
            QImage page;
            {
                std::lock_guard lock(s->mutex);
                if (!s->pageReady) return;
                s->pageReady = false;
                page = s->page;
                s->page = QImage();
            }
            // Called without the mutex, since it may take long and the time-limit check locks the
            // same mutex. The scanning thread stays in its wait until the answer is stored below.
            const bool more = onPage(page);
            {
                std::lock_guard lock(s->mutex);
                s->wantMore = more;
                s->decided = true;
            }
            s->cv.notify_all();
        },
        true);
    if (finished) return s->result;
    // The device stopped answering: stop what it does (SANE allows this from
    // another thread) and leave the thread to end by itself.
    m_stuck = true;
    s->cancel.store(true);
    {
        // Held during sane_cancel(), so scanPages() cannot get as far as closing the handle
        // meanwhile.
        std::lock_guard lock(s->mutex);
        if (s->handle) libsane().sane_cancel(s->handle);
    }
    // Wakes a thread that is waiting for an answer about its page, which then sees the cancel flag
    // and ends.
    s->cv.notify_all();
    return {ScanResult::Status::TimedOut, QObject::tr("The scanner does not answer."), 0};
}

} // namespace plat
