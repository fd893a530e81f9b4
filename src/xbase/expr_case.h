// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Letter case of 8-bit table texts, for UPPER() and LOWER(): a byte map per
// code page, so that Windows-1250 letters such as č š ž change case too.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vux::xbase {

class CaseMap {
  public:
    unsigned char Upper(unsigned char byte) const { return upper_[byte]; }
    unsigned char Lower(unsigned char byte) const { return lower_[byte]; }

    static const CaseMap& Windows1250();
    static const CaseMap& Windows1252();
    static const CaseMap& Ascii();  // A-Z only; for unknown code pages
    // By iconv-style name ("CP1250", "WINDOWS-1250", "cp1252", ...); Ascii when unknown.
    static const CaseMap& ForCodePage(std::string_view name);

  private:
    struct Pair {
        unsigned char upper, lower;
    };
    static CaseMap WithPairs(const Pair* pairs, size_t count);
    CaseMap();
    std::array<unsigned char, 256> upper_{};
    std::array<unsigned char, 256> lower_{};
};

}  // namespace vux::xbase
