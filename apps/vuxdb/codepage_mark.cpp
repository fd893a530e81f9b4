/*
 * Maps xBase code-page marks to iconv code-page names and back through the single kMarks table. It
 * also picks the code page a table's texts are read in: --codepage first, then the page the mark
 * names when it can be opened, and CP1250 otherwise.
 */
#include "codepage_mark.h"

#include <cctype>

namespace vuxdb {

namespace {

constexpr const char* kDefaultCodePage = "CP1250";

struct Mark {
    uint8_t mark;
    const char* codePage;
};

// The documented marks whose code pages iconv knows (Kamenicky 0x68 and
// Mazovia 0x69 have none there).
constexpr Mark kMarks[] = {
    {0x01, "CP437"},       {0x02, "CP850"},       {0x03, "CP1252"},
    {0x04, "MACINTOSH"},   {0x57, "CP1252"},      {0x58, "CP1252"},
    {0x59, "CP1252"},      {0x64, "CP852"},       {0x65, "CP866"},
    {0x66, "CP865"},       {0x67, "CP861"},       {0x6A, "CP737"},
    {0x6B, "CP857"},       {0x78, "CP950"},       {0x79, "CP949"},
    {0x7A, "CP936"},       {0x7B, "CP932"},       {0x7C, "CP874"},
    {0x7D, "CP1255"},      {0x7E, "CP1256"},      {0x96, "MAC-CYRILLIC"},
    {0x97, "MAC-CENTRALEUROPE"}, {0x98, "MACGREEK"}, {0xC8, "CP1250"},
    {0xC9, "CP1251"},      {0xCA, "CP1254"},      {0xCB, "CP1253"},
};

}  // namespace

std::string CodePageOfMark(uint8_t mark) {
    for (const Mark& m : kMarks)
        if (m.mark == mark) return m.codePage;
    // Also "" for mark 0, which has no entry.
    return "";
}

uint8_t MarkOfCodePage(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "windows-1250" and "cp1250" both become "CP1250" and find mark 0xC8.
    if (upper.rfind("WINDOWS-", 0) == 0) upper = "CP" + upper.substr(8);
    // Several marks share CP1252, so the first entry wins: "CP1252" gives 0x03.
    for (const Mark& m : kMarks)
        if (upper == m.codePage) return m.mark;
    return 0;
}

TableCodePage ChooseCodePage(uint8_t mark, const std::string& option) {
    // The option is not checked here; the caller tests codePage.valid().
    if (!option.empty()) return {vux::CodePage(option), "--codepage"};
    std::string named = CodePageOfMark(mark);
    if (!named.empty()) {
        vux::CodePage cp(named);
        // A mark whose page cannot be opened falls through to the default rather than failing.
        if (cp.valid()) return {cp, "code page mark"};
    }
    return {vux::CodePage(kDefaultCodePage), "default"};
}

}  // namespace vuxdb
