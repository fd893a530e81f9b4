#include "print/placeholder_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vux::print {

namespace {
int ClampDecimals(int decimals) {
    return std::clamp(decimals, 0, 15);
}
}  // namespace

double RoundDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, ClampDecimals(decimals));
    const double scaled = value * scale * 10;
    // Beyond 64 bits (or not a number) there is nothing to round.
    if (!(std::fabs(scaled) < 9.0e18)) return value;
    const int64_t t = static_cast<int64_t>(scaled);
    int64_t q = t / 10;
    const int64_t r = t - 10 * q;
    if (r >= 5) ++q;
    return static_cast<double>(q) / scale;
}

// Always with a decimal point: printf would follow the C locale, which the
// windowing library sets from the user's (a decimal comma in Slovenia).
std::string FormatNumber(double number, int decimals) {
    char buffer[400];  // the widest double in fixed notation with 15 decimals
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number,
                                      std::chars_format::fixed, ClampDecimals(decimals));
    if (error != std::errc()) return {};
    return std::string(buffer, end);
}

void CPlaceholderTable::AddValue(std::string name, std::string text) {
    byName_[std::move(name)].push_back(std::move(text));
}

void CPlaceholderTable::AddNumber(std::string name, double number, int decimals) {
    AddValue(std::move(name), FormatNumber(RoundDecimals(number, decimals), decimals));
}

const std::string* CPlaceholderTable::Find(std::string_view name, size_t occurrence) const {
    auto it = byName_.find(name);
    if (it == byName_.end() || occurrence >= it->second.size()) return nullptr;
    return &it->second[occurrence];
}

std::optional<std::string> CPlaceholderTable::GetValue(std::string_view name,
                                                       size_t occurrence) const {
    const std::string* value = Find(name, occurrence);
    if (!value) return std::nullopt;
    return *value;
}

bool CPlaceholderTable::SetValue(std::string_view name, size_t occurrence, std::string text) {
    auto it = byName_.find(name);
    if (it == byName_.end() || occurrence >= it->second.size()) return false;
    it->second[occurrence] = std::move(text);
    return true;
}

}  // namespace vux::print
