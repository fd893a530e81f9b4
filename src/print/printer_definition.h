// A printer definition: the escape sequences, page geometry and attachment
// of one printer model, read from a small text file (format written up in
// docs/printing.md). Keys are lower case; values are byte strings that may
// hold any byte, the zero byte included. The first pair with a key wins.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "print/channel.h"

namespace vux::print {

class CPrinterDefinition {
  public:
    // Longest value kept; the rest of a longer value is dropped.
    static constexpr size_t kMaxValueBytes = 1000;
    // A larger file is no printer definition.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // Reads a file (host path) and appends its pairs. On failure shows
    // "Ne morem odpreti datoteke tiskalnika" and stays unloaded.
    bool LoadDefinition(const std::filesystem::path& path);
    // The same for a device path such as "/My documents/vux/tisk/printer.ini".
    bool LoadDeviceDefinition(std::string_view devicePath);
    // Parses file contents; never fails.
    void Parse(std::string_view bytes);

    bool loaded() const { return loaded_; }
    std::optional<std::string> LookupKey(std::string_view key) const;
    // A numeric key read as a decimal integer (leading blanks, a sign, digits;
    // anything else reads as 0, like the C library's atoi), or nothing.
    std::optional<int> LookupNumber(std::string_view key) const;

    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

  private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    bool loaded_ = false;
};

// The kind named by the key `interface` (serial when absent or unknown).
InterfaceKind InterfaceKindOf(const CPrinterDefinition& definition);
// The mode named by `flowcontrol`; an unknown value shows
// "Neznan nadzor prenosa za tiskanlik!" and gives None.
FlowControlMode FlowControlModeOf(const CPrinterDefinition& definition);
// The job's channel as the definition chooses it.
std::unique_ptr<CPrinterChannel> CreateChannel(const CPrinterDefinition& definition);

}  // namespace vux::print
