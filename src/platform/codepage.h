// Conversion between the 8-bit texts of the tables, the settings file and the
// templates (Windows-1250 unless a setting names another code page) and the
// UTF-8 used by the window layer. The engine itself works on bytes.
#pragma once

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

    // Never fails: a byte without a character becomes '?'.
    std::string ToUtf8(std::string_view bytes) const;
    // Never fails: a character outside the code page becomes its closest
    // transliteration, or '?'.
    std::string FromUtf8(std::string_view utf8) const;

private:
    std::string name_;
    bool valid_ = true;
};

// The code page in force for the program (set once from the settings).
const CodePage& CurrentCodePage();
void SetCurrentCodePage(const CodePage& codePage);

}  // namespace vux
