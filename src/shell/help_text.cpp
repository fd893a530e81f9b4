/*
 * Turns an HTML page into wrapped plain-text lines in two passes. HtmlToLines scans the bytes
 * once. It drops tags, skips everything between a script or style tag and its closing tag, decodes
 * entities through Entity, turns CR, LF and tab into spaces, and opens a new paragraph at each tag
 * BreaksLine names. Each paragraph then goes to Wrap, which appends its lines to one shared
 * vector. A paragraph with no words adds no line, so runs of block tags leave no blank lines.
 */
#include "shell/help_text.h"

#include <cctype>
#include <cstdint>

#include "platform/codepage.h"
#include "window/form.h"

namespace vux::shell {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Zero, surrogates and values above the Unicode range become "?" instead of bytes that are not
// valid UTF-8.
std::string Utf8(uint32_t cp) {
    std::string out;
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "?";
    AppendUtf8(static_cast<char32_t>(cp), out);
    return out;
}

// "&amp;" and friends; an unknown or broken entity stays as written.
std::string Entity(const std::string& name) {
    if (name == "amp") return "&";
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "quot") return "\"";
    if (name == "apos") return "'";
    if (name == "nbsp") return " ";
    // Numeric references are handled here: "#x41" is hex 4*16+1 = 65 and "#65" is decimal 65, both
    // giving "A". The six-digit limit keeps cp within uint32_t, and any non-digit leaves the
    // reference as written.
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 6) return "&" + name + ";";
        uint32_t cp = 0;
        for (char c : digits) {
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(c))
                        ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                        : -1;
            if (d < 0) return "&" + name + ";";
            cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        }
        return Utf8(cp);
    }
    return "&" + name + ";";
}

bool BreaksLine(const std::string& tag) {
    static const char* const kBlocks[] = {"br", "p",  "div", "li", "tr", "h1",    "h2",    "h3",
                                          "h4", "h5", "h6",  "ul", "ol", "table", "title", "hr"};
    for (const char* b : kBlocks)
        if (tag == b) return true;
    return false;
}

// Words of one paragraph joined into lines of at most `width` characters;
// a longer word is cut.
void Wrap(const std::string& paragraph, size_t width, std::vector<std::string>& lines) {
    // Width is counted in the entries SplitCharacters returns, not in bytes. With width 5, "ab
    // cdefgh" gives "ab" (2+1+6 > 5 flushes it), then "cdefg" and "h", because a word longer than
    // the line is cut when the line is full.
    std::string line;
    size_t lineChars = 0;
    size_t i = 0;
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
        lineChars = 0;
    };
    while (i < paragraph.size()) {
        while (i < paragraph.size() && paragraph[i] == ' ') ++i;
        size_t start = i;
        while (i < paragraph.size() && paragraph[i] != ' ') ++i;
        // Only trailing blanks get here with no word left.
        if (start == i) break;
        std::vector<std::string> chars =
            window::SplitCharacters(paragraph.substr(start, i - start));
        size_t n = chars.size();
        if (lineChars > 0 && lineChars + 1 + n > width) flush();
        if (lineChars > 0) {
            line += ' ';
            ++lineChars;
        }
        for (const std::string& ch : chars) {
            if (lineChars == width) flush();
            line += ch;
            ++lineChars;
        }
    }
    if (lineChars > 0) flush();
}

}  // namespace

std::vector<std::string> HtmlToLines(const std::string& html, size_t width) {
    // A zero width becomes one, so each character gets a line of its own.
    if (width == 0) width = 1;
    std::vector<std::string> paragraphs(1);
    std::string skipUntil;  // inside <script> or <style>: their closing tag
    size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            size_t end = html.find('>', i);
            if (end == std::string::npos) break;  // a cut-off tag ends the text
            std::string inner = html.substr(i + 1, end - i - 1);
            i = end + 1;
            bool closing = !inner.empty() && inner[0] == '/';
            size_t nameStart = closing ? 1 : 0;
            size_t nameEnd = nameStart;
            while (nameEnd < inner.size() &&
                   std::isalnum(static_cast<unsigned char>(inner[nameEnd])))
                ++nameEnd;
            // Only the leading letters and digits name the tag, lower-cased: "<BR/>" and "<p
            // class=x>" give "br" and "p". A comment or "<!DOCTYPE" gives an empty name and is
            // simply dropped.
            std::string tag = Lower(inner.substr(nameStart, nameEnd - nameStart));
            if (!skipUntil.empty()) {
                if (closing && tag == skipUntil) skipUntil.clear();
                continue;
            }
            if (!closing && (tag == "script" || tag == "style")) {
                skipUntil = tag;
                continue;
            }
            if (BreaksLine(tag)) paragraphs.emplace_back();
            continue;
        }
        ++i;
        if (!skipUntil.empty()) continue;
        if (c == '&') {
            size_t semi = html.find(';', i);
            // A reference must end in ";" at most eight bytes after the "&". Otherwise the "&" is
            // kept as text and scanning resumes right after it.
            if (semi != std::string::npos && semi - i <= 8) {
                paragraphs.back() += Entity(html.substr(i, semi - i));
                i = semi + 1;
                continue;
            }
            paragraphs.back() += '&';
            continue;
        }
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        paragraphs.back() += c;
    }
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs) Wrap(p, width, lines);
    return lines;
}

}  // namespace vux::shell
