// The rows of a demo device: realistic, Slovenian, and the same on every run
// (one fixed seed). Texts are UTF-8; numbers are decimal texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vux::vuxdb {

struct DemoSizes {
    int customers = 50;
    int articles = 300;
    int promotions = 0;  // 0: a small hand-sized set covering every kind
};

using DemoRow = std::vector<std::pair<std::string, std::string>>;
using DemoTables = std::map<std::string, std::vector<DemoRow>>;

// Every required table plus prenos and veterin, keyed by table name.
DemoTables MakeDemoTables(const DemoSizes& sizes);

// The settings file of the demo device (UTF-8 here; written in the code
// page), with CR-LF line ends as the office's editors write them.
std::string DemoSettingsFile();

// EAN-13 / GTIN-14 check digit of the digits given (12 or 13 of them).
char GtinCheckDigit(const std::string& digits);

}  // namespace vux::vuxdb
