/*
 * Turns a printout template, an HTML-like markup, into printer output on a CPrintPage.
 * ParsedTemplate runs Parser once over the text up to its first NUL, producing steps: text runs,
 * printer keys, mode changes, line breaks, rules, column moves and fields. RenderTemplate replays
 * those steps onto the page, looking keys up in the printer definition and field values in the
 * placeholder table by name and occurrence. The parser carries state from tag to tag (body, text
 * mode, alignment, last position, the open field), so the order of tags decides each step's
 * attributes.
 */
#include "print/template_renderer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace vux::print {

namespace {

// Sent once per column when a move goes left of the current column.
constexpr char kStepBack = 127;  // DEL moves the printer's column back by one

std::string_view UpToZero(std::string_view text) {
    size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

bool IsBlank(char c) {
    // Space plus tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The tag text as compared: blanks stripped at both ends, lower case.
std::string NormalizeTag(std::string_view raw) {
    // The length cut comes before stripping, so leading blanks count against kMaxTagLength; for
    // example " A Right " becomes "a right".
    if (raw.size() > kMaxTagLength) raw = raw.substr(0, kMaxTagLength);
    size_t first = 0, last = raw.size();
    while (first < last && IsBlank(raw[first])) ++first;
    while (last > first && IsBlank(raw[last - 1])) --last;
    std::string tag(raw.substr(first, last - first));
    for (char& c : tag) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return tag;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A decimal number as "%d" reads it: blanks, a sign, at least one digit;
// saturated at the int range.
std::optional<long long> ReadNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
    long long n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        n = n * 10 + (s[i] - '0');
        // Capping the running value at INT_MAX + 1 keeps long digit strings from overflowing;
        // "99999999999" gives INT_MAX, its negative INT_MIN, and " +12abc" gives 12.
        if (n > INT_MAX) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    return n;
}

using Step = ParsedTemplate::Step;
using Op = ParsedTemplate::Op;

// Reads a template into steps, keeping the state the tags set as it goes.
class Parser {
  public:
    explicit Parser(std::vector<Step>& steps) : steps_(steps) {}

    void Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            // Tags are handled whether or not the parser is inside body, so key and mode tags
            // before body still produce steps; only plain characters need body.
            if (c == '<') {
                size_t close = text.find('>', i + 1);
                // A tag left open swallows the rest of the template.
                if (close == std::string_view::npos) return;
                Tag(NormalizeTag(text.substr(i + 1, close - i - 1)));
                i = close + 1;
                continue;
            }
            ++i;
            // Line breaks in the file never print; only br and the rule tags end a line.
            if (!inBody_ || c == '\r' || c == '\n') continue;
            // Characters between an opening a href and its closing tag are not printed; they only
            // count the field width.
            if (!pendingName_.empty()) {
                ++fieldCount_;
            } else {
                WriteText(c);
            }
        }
    }

  private:
    Step& Add(Op op) {
        steps_.push_back(Step{});
        steps_.back().op = op;
        return steps_.back();
    }

    // Characters in a row in one mode make one step.
    void WriteText(char c) {
        // Consecutive characters in the same mode join one Text step; a mode change starts a new
        // one.
        if (steps_.empty() || steps_.back().op != Op::Text || steps_.back().mode != mode_) {
            Add(Op::Text).mode = mode_;
        }
        steps_.back().text += c;
    }

    void SendKey(const char* key) { Add(Op::Key).text = key; }

    void SetMode(TextMode mode) {
        Add(Op::Mode).mode = mode;
        // The mode is also kept here so later Text, MoveTo and Field steps carry it.
        mode_ = mode;
    }

    void MoveTo(long long column) {
        Step& step = Add(Op::MoveTo);
        step.number = column;
        step.mode = mode_;
        // rpos counts from this target, not from where the printed text actually ended.
        lastPos_ = column;
    }

    void Field(const std::string& closingTag) {
        // Without "len=", the width is the number of body characters between the tags: <a
        // href="price">12345</a> gives width 5. Tags are lower-cased, so "/A LEN=8" also works.
        long long width = fieldCount_;
        if (StartsWith(closingTag, "/a len=")) {
            if (std::optional<long long> n = ReadNumber(closingTag.substr(7))) width = *n;
        }
        Step& step = Add(Op::Field);
        step.text = pendingName_;
        // Negative or oversized widths are clamped into 0..kMaxFieldWidth.
        step.number = std::clamp<long long>(width, 0, kMaxFieldWidth);
        step.rightAligned = rightAligned_;
        step.mode = mode_;
    }

    void Tag(const std::string& tag) {
        if (tag == "body") {
            inBody_ = true;
        } else if (tag == "/body") {
            inBody_ = false;
        } else if (tag == "b") {
            SendKey("bold_on");
        } else if (tag == "/b") {
            SendKey("bold_off");
        } else if (tag == "i") {
            SendKey("italic_on");
        } else if (tag == "/i") {
            SendKey("italic_off");
        } else if (tag == "u") {
            SendKey("underline_on");
        } else if (tag == "/u") {
            SendKey("underline_off");
        } else if (tag == "strong") {
            SendKey("strong_on");
        } else if (tag == "/strong") {
            SendKey("strong_off");
        } else if (tag == "wide") {
            SendKey("wide_on");
            SetMode(TextMode::Wide);
        } else if (tag == "/wide") {
            SendKey("wide_off");
            SetMode(TextMode::Normal);
        } else if (tag == "br") {
            // A line break or rule resets the base for rpos to column 0.
            lastPos_ = 0;
            Add(Op::NewLine);
        } else if (tag == "hr" || tag == "hrb") {
            lastPos_ = 0;
            Add(Op::Rule).fill = tag == "hr" ? '-' : '=';
        } else if (tag == "a left") {
            rightAligned_ = false;
        } else if (tag == "a right") {
            rightAligned_ = true;
        } else if (StartsWith(tag, "pos=")) {
            if (std::optional<long long> n = ReadNumber(tag.substr(4))) MoveTo(*n);
        } else if (StartsWith(tag, "rpos=")) {
            // Relative to the last pos or rpos target: <pos=10><rpos=5> moves to column 15.
            if (std::optional<long long> n = ReadNumber(tag.substr(5))) MoveTo(*n + lastPos_);
        } else if (StartsWith(tag, "a href=\"")) {
            std::string_view rest = std::string_view(tag).substr(8);
            // The name ends at a quote or angle bracket and is cut to kMaxPlaceholderName
            // characters; being taken from the normalized tag, it is lower case.
            size_t end = rest.find_first_of("\"<>");
            if (end == std::string_view::npos) end = rest.size();
            if (end > kMaxPlaceholderName) end = kMaxPlaceholderName;
            pendingName_ = std::string(rest.substr(0, end));
            fieldCount_ = 0;
        } else if (StartsWith(tag, "/a") && !pendingName_.empty()) {
            Field(tag);
            pendingName_.clear();
            fieldCount_ = 0;
        }
    }

    std::vector<Step>& steps_;
    bool inBody_ = false;
    TextMode mode_ = TextMode::Normal;
    bool rightAligned_ = false;
    long long lastPos_ = 0;
    std::string pendingName_;
    long long fieldCount_ = 0;
};

void MoveToColumn(CPrintPage& page, long long n, TextMode mode) {
    // Targets outside 0..lineWidth-1 leave the page as it is.
    if (n < 0 || n > page.lineWidth() - 1) return;
    while (page.column < n) page.WriteText(" ", mode);
    // Moving left emits one DEL per column and adjusts the page's column count by hand.
    while (page.column > n) {
        page.AppendRaw(std::string_view(&kStepBack, 1));
        --page.column;
    }
}

void PrintField(CPrintPage& page, const Step& step, size_t occurrence,
                const CPlaceholderTable& values) {
    // Printed in place of a value missing from the table.
    static const std::string kNoValue = "Ni definirano";
    const size_t w = static_cast<size_t>(step.number);
    const std::string* found = values.Find(step.text, occurrence);
    const std::string& value = found ? *found : kNoValue;
    std::string field;
    // Left-aligned text is cut to w and padded on the right; right-aligned keeps the last w
    // characters. With w = 4, "123456" gives "1234" left and "3456" right, and "7" right gives "
    // 7".
    if (!step.rightAligned) {
        field = value.substr(0, w);
        field.resize(w, ' ');
    } else if (value.size() > w) {
        field = value.substr(value.size() - w);
    } else {
        field = std::string(w - value.size(), ' ') + value;
    }
    page.WriteText(field, step.mode);
}

}  // namespace

ParsedTemplate::ParsedTemplate(std::string_view text) {
    Parser(steps_).Run(UpToZero(text));
}

void RenderTemplate(const ParsedTemplate& parsed, size_t occurrence, CPrintPage& page,
                    const CPrinterDefinition& definition, const CPlaceholderTable& values) {
    for (const Step& step : parsed.steps()) {
        // A printout past its bound is refused as a whole: stop laying out.
        if (page.overflowed()) return;
        switch (step.op) {
            case Op::Text:
                page.WriteText(step.text, step.mode);
                break;
            case Op::Key:
                // A key the printer definition does not know produces no bytes.
                if (std::optional<std::string> bytes = definition.LookupKey(step.text)) {
                    page.AppendRaw(*bytes);
                }
                break;
            case Op::Mode:
                page.textMode = step.mode;
                break;
            case Op::NewLine:
                page.NewLine();
                break;
            case Op::Rule:
                // A rule fills the rest of the line with '-' or '=' and then always ends the line.
                page.FillLine(step.fill);
                page.NewLine();
                break;
            case Op::MoveTo:
                MoveToColumn(page, step.number, step.mode);
                break;
            case Op::Field:
                PrintField(page, step, occurrence, values);
                break;
        }
    }
}

void RenderTemplate(std::string_view text, size_t occurrence, CPrintPage& page,
                    const CPrinterDefinition& definition, const CPlaceholderTable& values) {
    // Parses the text on every call; callers that render one template many times can keep a
    // ParsedTemplate instead.
    RenderTemplate(ParsedTemplate(text), occurrence, page, definition, values);
}

int CountLineBreaks(std::string_view text) {
    text = UpToZero(text);
    // Counts only the exact lower-case spelling "<br>", in non-overlapping matches, up to the
    // first NUL.
    int count = 0;
    for (size_t at = text.find("<br>"); at != std::string_view::npos;
         at = text.find("<br>", at + 4)) {
        ++count;
    }
    return count;
}

}  // namespace vux::print
