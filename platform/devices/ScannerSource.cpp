/*
 * Hands out a scanner source from a factory kept in a function-local static, which is ready even
 * if setFactory() runs during static initialisation.
 */
#include "platform/devices/ScannerSource.h"

#include "platform/devices/SaneScanner.h"

namespace plat {

namespace {
ScannerSource::Factory &scannerFactory()
{
    static ScannerSource::Factory f;
    return f;
}
} // namespace

std::unique_ptr<ScannerSource> ScannerSource::create()
{
    if (scannerFactory()) return scannerFactory()();
    return std::make_unique<SaneScanner>();
}

void ScannerSource::setFactory(Factory f) { scannerFactory() = std::move(f); }

} // namespace plat
