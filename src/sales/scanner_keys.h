// The terminal's scanner-key library: scanned codes arrive as typed
// characters in the focused field while its keystroke input is on, each
// scan ended by the text given to it (one blank, so that every scan starts
// a search). On a device without that library scanners are keyboards and
// the calls do nothing; tests install a recorder.
#pragma once

#include <string>

namespace vux::sales {

class ScannerKeys {
  public:
    virtual ~ScannerKeys() = default;
    virtual void On() {}
    virtual void SetSuffix(const std::string& text) { (void)text; }
    virtual void Off() {}
};

// The library in force; a silent one unless replaced.
ScannerKeys& CurrentScannerKeys();
void SetCurrentScannerKeys(ScannerKeys* keys);  // nullptr restores the silent one

// Keystroke input on, scans ended by one blank.
void ScannerInputOn();
void ScannerInputOff();

}  // namespace vux::sales
