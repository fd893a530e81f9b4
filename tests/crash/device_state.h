// What the crash harness reads from a device after a restart: the live rows
// of the data tables, the lock file and the host's copies; and the checks
// of the invariants that need no reference run.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vux::crash {

// Logical content of a device: "table:<name>" -> its live rows (fields
// trimmed, "|" between, one row a line), "lock" -> "yes"/"no",
// "host:<file>" -> a digest of the copy's bytes ("-" when missing).
using DeviceState = std::map<std::string, std::string>;

// `transferDevicePath` is PRENOS_DIR. Makes `root` the current device root.
DeviceState ReadDeviceState(const std::filesystem::path& root,
                            const std::string& transferDevicePath);

// Every table of the data folder and the host's copies open read-only, and
// every index agrees with its table; empty when so, else what failed. Run
// it before anything opens a table for writing (that repairs indexes).
std::string CheckTablesOpen(const std::filesystem::path& root, const std::string& transferDevicePath);

// One invariant's verdict: empty when it held, else why not.
struct Verdicts {
    std::string stockMatches;   // stock = start + the lines' movements
    std::string onePlace;       // a document in exactly one place, numbers not reused
    std::string lockMatches;    // lock file exactly while a document is open
    std::string hostWhole;      // host copies all four whole, or none; no working files
};

// `start` is the device before the day (its stock and counters).
Verdicts CheckInvariants(const std::filesystem::path& root,
                         const std::string& transferDevicePath,
                         const DeviceState& start, const DeviceState& now);

}  // namespace vux::crash
