#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace plat {

// One scanner as the workstation lists it.
struct ScannerInfo {
    QString name;   // the device name the scanner is opened by
    QString vendor; // its manufacturer
    QString model;  // its product name
    QString type;
};

struct ScanResult {
    enum class Status {
        Done,      // the pages wanted were delivered (none when the feeder was empty)
        NotLoaded, // the scanner could not be opened
        Failed,    // the scan broke off; message says why
        TimedOut   // the scanner stopped answering
    };
    Status status = Status::Done;
    QString message;
    int pages = 0;
};

// The scanners of the workstation. Every call has a time-out: while a call
// waits on the device the caller's events keep running, and a device that
// stops answering gives up instead of holding the program.
class ScannerSource {
public:
    virtual ~ScannerSource() = default;

    // Whether scanner support is there (its library started).
    virtual bool available() = 0;
    virtual QList<ScannerInfo> scanners() = 0;
    // Scans from the scanner at `index` of scanners(). Each page goes to
    // `onPage` as it arrives; its answer says whether further pages are
    // wanted (false cancels the rest of the batch).
    virtual ScanResult scan(int index, const std::function<bool(const QImage &)> &onPage) = 0;

    // The source the program uses: the installed factory's, else SANE.
    using Factory = std::function<std::unique_ptr<ScannerSource>()>;
    static std::unique_ptr<ScannerSource> create();
    static void setFactory(Factory factory);
};

} // namespace plat
