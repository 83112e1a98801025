#pragma once

#include "platform/devices/ScannerSource.h"

#include <QColor>

// A scanner source of made-up pages: each scan offers the listed pages in
// turn; it notes which scanners were scanned and how many pages the caller took.
class FakeScanner : public plat::ScannerSource {
public:
    bool isAvailable = true;
    QList<plat::ScannerInfo> list{{QStringLiteral("fake:0"), QStringLiteral("Maker"), QStringLiteral("Flatbed 1"), {}},
                                  {QStringLiteral("fake:1"), QStringLiteral("Maker"), QStringLiteral("Feeder 2"), {}}};
    QList<QColor> pages{Qt::red, Qt::blue};
    plat::ScanResult::Status status = plat::ScanResult::Status::Done;
    QList<int> scanned;
    int offered = 0;

    bool available() override { return isAvailable; }
    QList<plat::ScannerInfo> scanners() override { return list; }
    plat::ScanResult scan(int index, const std::function<bool(const QImage &)> &onPage) override
    {
        scanned << index;
        if (status != plat::ScanResult::Status::Done) return {status, QStringLiteral("made to fail"), 0};
        int taken = 0;
        for (const QColor &c : pages) {
            QImage page(60, 40, QImage::Format_RGB32);
            page.fill(c);
            ++offered;
            ++taken;
            if (!onPage(page)) break;
        }
        return {plat::ScanResult::Status::Done, {}, taken};
    }
};

// Passes a real source through and notes what was scanned and offered.
class NotingScanner : public plat::ScannerSource {
public:
    explicit NotingScanner(std::unique_ptr<plat::ScannerSource> inner) : m_inner(std::move(inner)) {}
    QList<int> scanned;
    int offered = 0;
    bool available() override { return m_inner->available(); }
    QList<plat::ScannerInfo> scanners() override { return m_inner->scanners(); }
    plat::ScanResult scan(int index, const std::function<bool(const QImage &)> &onPage) override
    {
        scanned << index;
        return m_inner->scan(index, [&](const QImage &page) {
            ++offered;
            return onPage(page);
        });
    }

private:
    std::unique_ptr<plat::ScannerSource> m_inner;
};
