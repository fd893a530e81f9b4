/*
 * Turns any text into one expression operand that evaluates to exactly its bytes. The delimiter
 * pairs are tried in order and the first whose closing character the text lacks is used. When the
 * text holds all three closing characters, it is cut into consecutive pieces that each lack at
 * least one, and each piece is quoted on its own. The quoted pieces are joined with + inside
 * parentheses.
 */
#include "xbase/literal.h"

namespace vux::xbase {

namespace {

struct Delimiter {
    char open, close;
};
// Only the closing character decides the choice: an opening [ inside the text cannot end a [ ]
// literal.
constexpr Delimiter kDelimiters[] = {{'\'', '\''}, {'"', '"'}, {'[', ']'}};

// The first delimiter whose closing character is not in `text`, or nullptr.
const Delimiter* Fitting(std::string_view text) {
    for (const Delimiter& d : kDelimiters) {
        if (text.find(d.close) == std::string_view::npos) return &d;
    }
    return nullptr;
}

void AppendQuoted(std::string& out, std::string_view piece, const Delimiter& d) {
    out.push_back(d.open);
    out.append(piece);
    out.push_back(d.close);
}

}  // namespace

std::string QuoteLiteral(std::string_view text) {
    std::string out;
    if (const Delimiter* d = Fitting(text)) {
        AppendQuoted(out, text, *d);
        return out;
    }
    // Split into the longest pieces that still leave one delimiter free.
    out.push_back('(');
    size_t start = 0;
    while (start < text.size()) {
        bool seen[3] = {false, false, false};
        size_t end = start;
        // A piece grows until the next byte would make all three closing characters present, so
        // Fitting always finds a delimiter for it. One byte holds at most one closing character,
        // so every piece has at least one byte and the loop advances. Example: a'b"c]d gives the
        // pieces a'b"c and ]d, written as ([a'b"c]+']d').
        for (; end < text.size(); ++end) {
            bool next[3] = {seen[0], seen[1], seen[2]};
            for (int i = 0; i < 3; ++i) next[i] = next[i] || text[end] == kDelimiters[i].close;
            if (next[0] && next[1] && next[2]) break;
            for (int i = 0; i < 3; ++i) seen[i] = next[i];
        }
        std::string_view piece = text.substr(start, end - start);
        if (start > 0) out.push_back('+');
        AppendQuoted(out, piece, *Fitting(piece));
        start = end;
    }
    out.push_back(')');
    return out;
}

}  // namespace vux::xbase
