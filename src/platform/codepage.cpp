#include "platform/codepage.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vux {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Runs iconv under the C.UTF-8 locale, whatever the process locale is:
// transliteration follows the thread's locale.
class FixedLocale {
public:
    FixedLocale() {
        static const locale_t fixed = [] {
            locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
            if (!l) l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
            return l;
        }();
        if (fixed) previous_ = uselocale(fixed);
    }
    ~FixedLocale() {
        if (previous_) uselocale(previous_);
    }
    FixedLocale(const FixedLocale&) = delete;
    FixedLocale& operator=(const FixedLocale&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

bool Available(const std::string& name) {
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == kNoConverter) return false;
    iconv_close(cd);
    return true;
}


// Decodes the well-formed UTF-8 sequence at `p` (no overlong forms, no
// surrogates); its length, or 0 when it is not one.
size_t DecodeUtf8(const unsigned char* p, size_t left, char32_t& cp) {
    const unsigned char lead = p[0];
    size_t len = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (len > left) return 0;
    for (size_t i = 1; i < len; ++i) {
        const unsigned char c = p[i];
        if (i == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

// Length of the UTF-8 sequence at `p`, or 1 when it is not a valid one, so
// a stray byte never swallows the characters after it.
size_t Utf8SequenceLength(const char* p, size_t left) {
    char32_t ignored = 0;
    const size_t len = DecodeUtf8(reinterpret_cast<const unsigned char*>(p), left, ignored);
    return len == 0 ? 1 : len;
}

// Converts with a kept descriptor, reset first; an input sequence that cannot
// be converted is replaced by '?' and skipped so a single bad byte never
// loses the rest of the text.
std::string Convert(iconv_t cd, std::string_view input, size_t badSequenceLength) {
    if (cd == kNoConverter) return std::string(input);
    FixedLocale locale;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: replace and step over the offending input.
            out += '?';
            size_t skip = badSequenceLength;
            if (errno == EILSEQ && badSequenceLength > 1) skip = Utf8SequenceLength(in, inLeft);
            if (skip > inLeft) skip = inLeft;
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // A stateful code page ends in its initial state.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    return out;
}

// The character of one byte, nothing when the code page leaves the byte
// unassigned, or false when the byte is no whole character by itself (a
// code page of several bytes per character).
bool ByteCharacter(iconv_t cd, unsigned char byte, std::optional<char32_t>& cp) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(byte)};
    char32_t out[4] = {};
    char* inPtr = in;
    size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (rc == static_cast<size_t>(-1)) {
        if (errno != EILSEQ) return false;
        cp.reset();
        return true;
    }
    if (sizeof out - outLeft != sizeof(char32_t)) return false;
    cp = out[0];
    return true;
}

}  // namespace

void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct CodePage::SingleByteTables {
    std::array<char32_t, 256> toUnicode{};
    std::array<std::string, 256> toUtf8;
    bool asciiIdentity = true;
    // Code point to byte (the first byte wins): directly below U+0800, where
    // the letters of the European code pages lie (-1: not in the code page),
    // sorted by code point above it.
    std::array<int16_t, 0x800> fromLow;
    std::vector<std::pair<char32_t, unsigned char>> fromUnicode;
    // Transliterations found so far, by code point.
    std::unordered_map<char32_t, std::string> transliterated;
    iconv_t transliterator = kNoConverter;

    ~SingleByteTables() {
        if (transliterator != kNoConverter) iconv_close(transliterator);
    }

    // The tables of a single-byte code page, or null for any other.
    static std::shared_ptr<SingleByteTables> Make(const std::string& name) {
        iconv_t cd = iconv_open("UTF-32LE", name.c_str());
        if (cd == kNoConverter) return nullptr;
        std::array<std::optional<char32_t>, 256> chars;
        bool singleByte = true;
        for (int b = 0; b < 256 && singleByte; ++b) {
            singleByte = ByteCharacter(cd, static_cast<unsigned char>(b), chars[b]);
        }
        iconv_close(cd);
        if (!singleByte) return nullptr;

        auto tables = std::make_shared<SingleByteTables>();
        std::map<char32_t, unsigned char> reverse;
        for (int b = 0; b < 256; ++b) {
            if (chars[b]) reverse.emplace(*chars[b], static_cast<unsigned char>(b));
        }
        for (int b = 0; b < 256; ++b) {
            char32_t cp = 0xFFFD;
            if (chars[b]) {
                cp = *chars[b];
            } else if (reverse.emplace(static_cast<char32_t>(b), static_cast<unsigned char>(b))
                           .second) {
                cp = static_cast<char32_t>(b);  // unassigned: the C1 (or Latin-1) point
            }
            tables->toUnicode[b] = cp;
            AppendUtf8(cp, tables->toUtf8[b]);
            if (b < 0x80 && cp != static_cast<char32_t>(b)) tables->asciiIdentity = false;
        }
        tables->fromLow.fill(-1);
        for (const auto& [cp, byte] : reverse) {
            if (cp < 0x800) {
                tables->fromLow[cp] = byte;
            } else {
                tables->fromUnicode.emplace_back(cp, byte);
            }
        }
        tables->transliterator = iconv_open((name + "//TRANSLIT").c_str(), "UTF-8");
        return tables;
    }

    // The bytes for a character outside the code page: its transliteration
    // (looked up once per character), or '?'.
    const std::string& Transliterate(char32_t cp) {
        auto found = transliterated.find(cp);
        if (found != transliterated.end()) return found->second;
        std::string utf8;
        AppendUtf8(cp, utf8);
        std::string bytes = Convert(transliterator, utf8, 4);
        if (bytes.empty()) bytes = "?";
        return transliterated.emplace(cp, std::move(bytes)).first->second;
    }
};

struct CodePage::Converters {
    iconv_t toUtf8 = kNoConverter;
    iconv_t fromUtf8 = kNoConverter;
    ~Converters() {
        if (toUtf8 != kNoConverter) iconv_close(toUtf8);
        if (fromUtf8 != kNoConverter) iconv_close(fromUtf8);
    }
};

namespace {

// Tables are made once per code page name for the life of the program.
std::shared_ptr<CodePage::SingleByteTables> TablesFor(const std::string& name) {
    static std::map<std::string, std::shared_ptr<CodePage::SingleByteTables>> made;
    auto found = made.find(name);
    if (found != made.end()) return found->second;
    auto tables = CodePage::SingleByteTables::Make(name);
    made.emplace(name, tables);
    return tables;
}

}  // namespace

CodePage::CodePage(std::string name) : name_(std::move(name)) {
    if (!Available(name_)) {
        valid_ = false;
        name_ = "CP1250";
    }
    tables_ = TablesFor(name_);
    if (!tables_) {
        converters_ = std::make_shared<Converters>();
        converters_->toUtf8 = iconv_open("UTF-8", name_.c_str());
        converters_->fromUtf8 = iconv_open((name_ + "//TRANSLIT").c_str(), "UTF-8");
    }
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
    if (!tables_) return Convert(converters_->toUtf8, bytes, 1);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    const SingleByteTables& t = *tables_;
    size_t i = 0;
    while (i < bytes.size()) {
        // Runs of plain ASCII are copied as they stand.
        size_t run = i;
        if (t.asciiIdentity) {
            while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
            out.append(bytes.data() + i, run - i);
        }
        if (run >= bytes.size()) break;
        out += t.toUtf8[static_cast<unsigned char>(bytes[run])];
        i = run + 1;
    }
    return out;
}

std::string CodePage::FromUtf8(std::string_view utf8) const {
    if (!tables_) return Convert(converters_->fromUtf8, utf8, 4);
    std::string out;
    out.reserve(utf8.size());
    SingleByteTables& t = *tables_;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t i = 0;
    while (i < utf8.size()) {
        if (t.asciiIdentity && p[i] < 0x80) {
            size_t run = i + 1;
            while (run < utf8.size() && p[run] < 0x80) ++run;
            out.append(utf8.data() + i, run - i);
            i = run;
            continue;
        }
        char32_t cp = 0;
        const size_t len = DecodeUtf8(p + i, utf8.size() - i, cp);
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        i += len;
        if (cp < 0x800) {
            const int16_t byte = t.fromLow[cp];
            if (byte >= 0) {
                out += static_cast<char>(byte);
            } else {
                out += t.Transliterate(cp);
            }
            continue;
        }
        auto at = std::lower_bound(t.fromUnicode.begin(), t.fromUnicode.end(),
                                   std::make_pair(cp, static_cast<unsigned char>(0)));
        if (at != t.fromUnicode.end() && at->first == cp) {
            out += static_cast<char>(at->second);
        } else {
            out += t.Transliterate(cp);
        }
    }
    return out;
}

namespace {
CodePage& MutableCodePage() {
    static CodePage codePage;
    return codePage;
}
}  // namespace

const CodePage& CurrentCodePage() { return MutableCodePage(); }
void SetCurrentCodePage(const CodePage& codePage) { MutableCodePage() = codePage; }

}  // namespace vux
