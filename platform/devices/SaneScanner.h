#pragma once

#include "platform/devices/ScannerSource.h"

#include <QMap>

namespace plat {

struct SaneSession;

// How long SANE may take, in milliseconds.
struct SaneTimeouts {
    int start = 15000; // starting SANE and listing the scanners
    int open = 15000;  // opening a scanner
    int idle = 30000;  // a scan with no data arriving
};

// The scanners SANE offers. SANE is started when the object is made and
// ended when it goes; its configuration folder is SANE's own
// (SANE_CONFIG_DIR when set). Every SANE call runs on a thread of its own,
// so a device that blocks holds neither the caller nor its events; after a
// time-out that thread is left to finish by itself and the source answers
// no more calls.
class SaneScanner : public ScannerSource {
public:
    using Timeouts = SaneTimeouts;
    // `options` are set on every scanner opened (name to value, as SANE names
    // them), where the scanner has the option; others are left as they are.
    explicit SaneScanner(const QMap<QString, QString> &options = {}, Timeouts timeouts = {});
    ~SaneScanner() override;

    bool available() override;
    QList<ScannerInfo> scanners() override;
    ScanResult scan(int index, const std::function<bool(const QImage &)> &onPage) override;

private:
    bool start();
    std::shared_ptr<SaneSession> m_session;
    QMap<QString, QString> m_options;
    Timeouts m_timeouts;
    bool m_started = false;
    bool m_available = false;
    bool m_stuck = false;
    // Why scanning is not available when SANE itself could not be loaded.
    QString m_missing;
    QList<ScannerInfo> m_devices;
};

} // namespace plat
