#include "print/placeholder_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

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

std::string FormatNumber(double number, int decimals) {
    const int n = ClampDecimals(decimals);
    int size = std::snprintf(nullptr, 0, "%.*f", n, number);
    if (size <= 0) return {};
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", n, number);
    text.resize(static_cast<size_t>(size));
    return text;
}

void CPlaceholderTable::AddValue(std::string name, std::string text) {
    byName_[name].push_back(pairs_.size());
    pairs_.emplace_back(std::move(name), std::move(text));
}

void CPlaceholderTable::AddNumber(std::string name, double number, int decimals) {
    AddValue(std::move(name), FormatNumber(RoundDecimals(number, decimals), decimals));
}

const std::vector<size_t>* CPlaceholderTable::Occurrences(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &it->second;
}

std::optional<std::string> CPlaceholderTable::GetValue(std::string_view name,
                                                       size_t occurrence) const {
    const std::vector<size_t>* at = Occurrences(name);
    if (!at || occurrence >= at->size()) return std::nullopt;
    return pairs_[(*at)[occurrence]].second;
}

bool CPlaceholderTable::SetValue(std::string_view name, size_t occurrence, std::string text) {
    const std::vector<size_t>* at = Occurrences(name);
    if (!at || occurrence >= at->size()) return false;
    pairs_[(*at)[occurrence]].second = std::move(text);
    return true;
}

}  // namespace vux::print
