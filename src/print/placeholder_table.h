// The named values a template prints. A name may be added many times: the
// k-th pair with a name (from 0) is its occurrence k, and data row j of a
// printout reads occurrence j of every name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <functional>
#include <utility>
#include <vector>

namespace vux::print {

// Rounds half up on the digit after the last kept one for positive numbers
// and cuts negative ones toward zero, computed in doubles as the printed
// amounts always were (so 1.005 gives 1.00 with 2 decimals). Decimals are
// taken within 0..15; a number too large to round is returned as it is.
double RoundDecimals(double value, int decimals);

class CPlaceholderTable {
  public:
    void AddValue(std::string name, std::string text);
    // The number rounded by RoundDecimals and written "%.Nf".
    void AddNumber(std::string name, double number, int decimals);
    std::optional<std::string> GetValue(std::string_view name, size_t occurrence) const;
    // The same without a copy; null when there is no such occurrence. Valid
    // until the next AddValue or SetValue.
    const std::string* Find(std::string_view name, size_t occurrence) const;
    // False when there is no such occurrence.
    bool SetValue(std::string_view name, size_t occurrence, std::string text);

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Each name once, with its values in occurrence order: a long printout
    // adds and reads every value in constant time.
    std::unordered_map<std::string, std::vector<std::string>, NameHash, std::equal_to<>> byName_;
};

// "%.Nf" of the number, N within 0..15.
std::string FormatNumber(double number, int decimals);

}  // namespace vux::print
