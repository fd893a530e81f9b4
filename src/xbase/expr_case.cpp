/*
 * Builds 256-entry byte tables for upper and lower case. A base map changes only ASCII letters,
 * and code-page maps add further byte pairs on top of it. Each code-page map is built once on
 * first use and then shared by reference.
 */
#include "xbase/expr_case.h"

#include <cctype>
#include <string>
#include <vector>

namespace vux::xbase {

// Every byte first maps to itself, then a-z and A-Z are paired 32 apart, so bytes with no pair
// pass through unchanged.
CaseMap::CaseMap() {
    for (int b = 0; b < 256; ++b) {
        upper_[b] = static_cast<unsigned char>(b);
        lower_[b] = static_cast<unsigned char>(b);
    }
    for (int b = 'a'; b <= 'z'; ++b) {
        upper_[b] = static_cast<unsigned char>(b - 32);
        lower_[b - 32] = static_cast<unsigned char>(b);
    }
}

// Each pair is entered in both directions and overwrites the base entries for those bytes.
CaseMap CaseMap::WithPairs(const Pair* pairs, size_t count) {
    CaseMap map;
    for (size_t i = 0; i < count; ++i) {
        map.upper_[pairs[i].lower] = pairs[i].upper;
        map.lower_[pairs[i].upper] = pairs[i].lower;
    }
    return map;
}

// Letters beyond ASCII: (upper, lower) byte pairs; the rows 0xC0-0xDE / 0xE0-0xFE
// pair up except the multiplication and division signs (0xD7, 0xF7).
namespace {
// Appends each upper-case byte of the row together with its partner 0x20 higher, for example 0xC0
// with 0xE0; 0xDF lies outside the loop and stays unpaired.
void AddLatinRows(std::vector<unsigned char>& uppers, std::vector<unsigned char>& lowers) {
    for (int b = 0xC0; b <= 0xDE; ++b) {
        if (b == 0xD7) continue;
        uppers.push_back(static_cast<unsigned char>(b));
        lowers.push_back(static_cast<unsigned char>(b + 0x20));
    }
}
}  // namespace

const CaseMap& CaseMap::Windows1250() {
    // Built once on the first call; C++ guarantees a single initialization of a function-local
    // static even when first calls run concurrently.
    static const CaseMap map = [] {
        // Š Ś Ť Ž Ź Ł Ą Ş Ľ Ż and their small letters.
        std::vector<unsigned char> up = {0x8A, 0x8C, 0x8D, 0x8E, 0x8F,
                                         0xA3, 0xA5, 0xAA, 0xBC, 0xAF};
        std::vector<unsigned char> low = {0x9A, 0x9C, 0x9D, 0x9E, 0x9F,
                                          0xB3, 0xB9, 0xBA, 0xBE, 0xBF};
        AddLatinRows(up, low);
        std::vector<Pair> pairs;
        for (size_t i = 0; i < up.size(); ++i) pairs.push_back({up[i], low[i]});
        return WithPairs(pairs.data(), pairs.size());
    }();
    return map;
}

const CaseMap& CaseMap::Windows1252() {
    static const CaseMap map = [] {
        // Š Œ Ž Ÿ and their small letters.
        std::vector<unsigned char> up = {0x8A, 0x8C, 0x8E, 0x9F};
        std::vector<unsigned char> low = {0x9A, 0x9C, 0x9E, 0xFF};
        AddLatinRows(up, low);
        std::vector<Pair> pairs;
        for (size_t i = 0; i < up.size(); ++i) pairs.push_back({up[i], low[i]});
        return WithPairs(pairs.data(), pairs.size());
    }();
    return map;
}

const CaseMap& CaseMap::Ascii() {
    static const CaseMap map;
    return map;
}

const CaseMap& CaseMap::ForCodePage(std::string_view name) {
    std::string key;
    for (char c : name) {
        // Separators are dropped and letters upper-cased before comparing, so "windows-1250",
        // "Win_1250" and "cp1250" all select the same map.
        if (c != '-' && c != '_' && c != ' ') {
            key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    if (key == "CP1250" || key == "WINDOWS1250" || key == "WIN1250") return Windows1250();
    if (key == "CP1252" || key == "WINDOWS1252" || key == "WIN1252") return Windows1252();
    // Any other name falls back to case changes for ASCII letters only.
    return Ascii();
}

}  // namespace vux::xbase
