#include "platform/devices/ScannerSource.h"

#include "platform/devices/SaneScanner.h"

namespace plat {

namespace {
ScannerSource::Factory &factory()
{
    static ScannerSource::Factory f;
    return f;
}
} // namespace

std::unique_ptr<ScannerSource> ScannerSource::create()
{
    if (factory()) return factory()();
    return std::make_unique<SaneScanner>();
}

void ScannerSource::setFactory(Factory f) { factory() = std::move(f); }

} // namespace plat
