// Conversion between the 8-bit texts of the tables, the settings file and the
// templates (Windows-1250 unless a setting names another code page) and the
// UTF-8 used by the window layer. The engine itself works on bytes.
//
// A single-byte code page converts through two tables made once per code
// page (no library call per text): every byte has a character, and a byte
// the code page leaves unassigned (0x81, 0x83, 0x88, 0x90 and 0x98 in
// Windows-1250) stands for the C1 control character of the same value, so
// every byte comes back from UTF-8 as it was. Code pages of several bytes per
// character go through iconv with one kept converter per direction.
//
// Results never depend on the process locale: where a character has no place
// in the code page, its transliteration is the one of the C.UTF-8 locale.
//
// Not thread-safe: a CodePage and its copies share their converters and the
// cache of transliterations; the program converts on its one thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vux {

class CodePage {
public:
    // `name` is an iconv name such as "CP1250"; an unknown name falls back to
    // CP1250 and valid() says so.
    explicit CodePage(std::string name = "CP1250");

    const std::string& name() const { return name_; }
    bool valid() const { return valid_; }

    // Never fails. On a single-byte code page every byte has its character;
    // otherwise a byte without a character becomes '?'.
    std::string ToUtf8(std::string_view bytes) const;
    // Never fails: a character outside the code page becomes its closest
    // transliteration, or '?'; so does a byte that is not valid UTF-8.
    std::string FromUtf8(std::string_view utf8) const;

    struct SingleByteTables;
    struct Converters;

private:
    std::string name_;
    bool valid_ = true;
    std::shared_ptr<SingleByteTables> tables_;  // null for a multi-byte code page
    std::shared_ptr<Converters> converters_;    // multi-byte code pages only
};

// The code page in force for the program (set once from the settings).
const CodePage& CurrentCodePage();
void SetCurrentCodePage(const CodePage& codePage);

// Appends the UTF-8 form of the code point `cp` (at most U+10FFFF) to `out`.
void AppendUtf8(char32_t cp, std::string& out);

}  // namespace vux
