// Scanner keystroke input. A hand-held terminal's scanner types the codes
// it reads into the focused field, like a keyboard; the terminal's own
// scanner-key component is told when a field that takes scans gains the
// focus (switch scanner keystrokes on, then the text that ends every scan:
// one blank) and when it loses it (switch them off).
//
// On Linux a scanner is a keyboard device that types the code and a blank,
// so nothing needs switching: the default is a no-op. A device with its
// own scanner service installs an implementation at start; tests install
// a recording one.
#pragma once

#include <string>

namespace vux::platform {

class ScannerKeys {
  public:
    virtual ~ScannerKeys() = default;
    // Scanned codes arrive as keystrokes from now on.
    virtual void On() {}
    // The text typed after every scanned code (the line entry passes " ").
    virtual void SetSuffix(const std::string& text) { (void)text; }
    // Scanned codes no longer arrive as keystrokes.
    virtual void Off() {}
};

// The scanner service in force; a no-op unless one was installed.
ScannerKeys& CurrentScannerKeys();
// nullptr restores the no-op. The caller keeps `keys` alive while installed.
void SetCurrentScannerKeys(ScannerKeys* keys);

// The one-blank text that ends a scan on this system.
inline constexpr const char* kScanSuffix = " ";

}  // namespace vux::platform
