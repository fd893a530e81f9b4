// The rows of a demo device: realistic, Slovenian, and the same on every run
// (one fixed seed). Texts are UTF-8; numbers are decimal texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace vux::vuxdb {

struct DemoSizes {
    int customers = 50;
    int articles = 300;
    int promotions = 0;  // 0: a small hand-sized set covering every kind
};

using DemoRow = std::vector<std::pair<std::string, std::string>>;

// Takes the rows of the demo tables as they are made: each table's rows
// between its Begin and End. An error stops the making and is returned.
class DemoSink {
  public:
    virtual ~DemoSink() = default;
    // `rows`: how many Row calls follow.
    virtual Status Begin(const std::string& table, size_t rows) = 0;
    virtual Status Row(const DemoRow& row) = 0;
    virtual Status End() = 0;
};

// Every required table plus prenos and veterin, one after another. Rows go
// to the sink one by one as they are made, so a large device is never held
// in memory whole.
Status MakeDemoTables(const DemoSizes& sizes, DemoSink& sink);

// The settings file of the demo device (UTF-8 here; written in the code
// page), with CR-LF line ends as the office's editors write them.
std::string DemoSettingsFile();

// EAN-13 / GTIN-14 check digit of the digits given (12 or 13 of them).
char GtinCheckDigit(const std::string& digits);

}  // namespace vux::vuxdb
