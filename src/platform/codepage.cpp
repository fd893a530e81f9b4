#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>

namespace vux {
namespace {

bool Available(const std::string& name) {
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

// Length of the UTF-8 sequence at `p`, or 1 when it is not a valid one, so
// a stray byte never swallows the characters after it.
size_t Utf8SequenceLength(const char* p, size_t left) {
    unsigned char lead = static_cast<unsigned char>(p[0]);
    size_t len = (lead >= 0xC2 && lead <= 0xDF) ? 2
                 : (lead >= 0xE0 && lead <= 0xEF) ? 3
                 : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                  : 1;
    if (len > left) return 1;
    for (size_t i = 1; i < len; ++i) {
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
    }
    return len;
}

// Converts with iconv; an input sequence that cannot be converted is replaced
// by '?' and skipped so a single bad byte never loses the rest of the text.
std::string Convert(const std::string& to, const std::string& from, std::string_view input,
                    size_t badSequenceLength) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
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
            if (errno == EILSEQ && badSequenceLength > 1) {
                // Skip one whole UTF-8 sequence.
                skip = Utf8SequenceLength(in, inLeft);
            }
            if (skip > inLeft) skip = inLeft;
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

CodePage::CodePage(std::string name) : name_(std::move(name)) {
    if (!Available(name_)) {
        valid_ = false;
        name_ = "CP1250";
    }
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
    return Convert("UTF-8", name_, bytes, 1);
}

std::string CodePage::FromUtf8(std::string_view utf8) const {
    return Convert(name_ + "//TRANSLIT", "UTF-8", utf8, 4);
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
