/*
 * Keeps the installed scanner service in a plain pointer and falls back to a static no-op instance
 * when it is null.
 */
#include "platform/scanner.h"

namespace vux::platform {
namespace {

ScannerKeys& NoScanner() {
    static ScannerKeys none;
    return none;
}

ScannerKeys* current = nullptr;

}  // namespace

ScannerKeys& CurrentScannerKeys() {
    return current ? *current : NoScanner();
}

void SetCurrentScannerKeys(ScannerKeys* keys) {
    current = keys;
}

}  // namespace vux::platform
