/*
 * Trims blank padding and upper-cases ASCII; the trims return views into the caller's text, so
 * that text must outlive them.
 */
#include "platform/text.h"

namespace vux::text {

std::string_view TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

std::string_view Trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && text[begin] == ' ') ++begin;
    // Leading blanks are dropped first, then the trailing ones, so "  A1  " gives "A1".
    return TrimRight(text.substr(begin));
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace vux::text
