/*
 * Keeps the scanner-key library in force, which is the registered object or else a static one that
 * does nothing, and switches keystroke input on with a blank suffix, or off.
 */
#include "sales/scanner_keys.h"

namespace vux::sales {
namespace {

ScannerKeys& Silent() {
    static ScannerKeys keys;
    return keys;
}

ScannerKeys* current = nullptr;

}  // namespace

ScannerKeys& CurrentScannerKeys() {
    return current ? *current : Silent();
}

void SetCurrentScannerKeys(ScannerKeys* keys) {
    current = keys;
}

void ScannerInputOn() {
    CurrentScannerKeys().On();
    CurrentScannerKeys().SetSuffix(" ");
}

void ScannerInputOff() {
    CurrentScannerKeys().Off();
}

}  // namespace vux::sales
