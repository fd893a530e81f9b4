#include "print/template_renderer.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace vux::print {

namespace {

constexpr char kStepBack = 127;  // DEL moves the printer's column back by one

std::string_view UpToZero(std::string_view text) {
    size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The tag text as compared: blanks stripped at both ends, lower case.
std::string NormalizeTag(std::string_view raw) {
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
        if (n > INT_MAX) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    return n;
}

enum class Alignment { Left, Right };

class Renderer {
  public:
    Renderer(size_t occurrence, CPrintPage& page, const CPrinterDefinition& definition,
             const CPlaceholderTable& values)
        : occurrence_(occurrence), page_(page), definition_(definition), values_(values) {}

    void Run(std::string_view text) {
        size_t i = 0;
        // A printout past its bound is refused as a whole: stop laying out.
        while (i < text.size() && !page_.overflowed()) {
            const char c = text[i];
            if (c == '<') {
                size_t close = text.find('>', i + 1);
                // A tag left open swallows the rest of the template.
                if (close == std::string_view::npos) return;
                Tag(NormalizeTag(text.substr(i + 1, close - i - 1)));
                i = close + 1;
                continue;
            }
            ++i;
            if (!inBody_ || c == '\r' || c == '\n') continue;
            if (!pendingName_.empty()) {
                ++fieldCount_;
            } else {
                page_.WriteText(std::string_view(&c, 1), mode_);
            }
        }
    }

  private:
    void SendKey(const char* key) {
        if (std::optional<std::string> bytes = definition_.LookupKey(key)) page_.AppendRaw(*bytes);
    }

    void MoveToColumn(long long n) {
        if (n < 0 || n > page_.lineWidth() - 1) return;
        while (page_.column < n) page_.WriteText(" ", mode_);
        while (page_.column > n) {
            page_.AppendRaw(std::string_view(&kStepBack, 1));
            --page_.column;
        }
    }

    void PrintPlaceholder(const std::string& closingTag) {
        long long width = fieldCount_;
        if (StartsWith(closingTag, "/a len=")) {
            if (std::optional<long long> n = ReadNumber(closingTag.substr(7))) width = *n;
        }
        if (width < 0) width = 0;
        if (width > kMaxFieldWidth) width = kMaxFieldWidth;
        const size_t w = static_cast<size_t>(width);
        std::string value = values_.GetValue(pendingName_, occurrence_).value_or("Ni definirano");
        std::string field;
        if (alignment_ == Alignment::Left) {
            field = value.substr(0, w);
            field.resize(w, ' ');
        } else if (value.size() > w) {
            field = value.substr(value.size() - w);
        } else {
            field = std::string(w - value.size(), ' ') + value;
        }
        page_.WriteText(field, mode_);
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
            page_.textMode = TextMode::Wide;
            mode_ = TextMode::Wide;
        } else if (tag == "/wide") {
            SendKey("wide_off");
            page_.textMode = TextMode::Normal;
            mode_ = TextMode::Normal;
        } else if (tag == "br") {
            lastPos_ = 0;
            page_.NewLine();
        } else if (tag == "hr" || tag == "hrb") {
            lastPos_ = 0;
            page_.FillLine(tag == "hr" ? '-' : '=');
            page_.NewLine();
        } else if (tag == "a left") {
            alignment_ = Alignment::Left;
        } else if (tag == "a right") {
            alignment_ = Alignment::Right;
        } else if (StartsWith(tag, "pos=")) {
            if (std::optional<long long> n = ReadNumber(tag.substr(4))) {
                MoveToColumn(*n);
                lastPos_ = *n;
            }
        } else if (StartsWith(tag, "rpos=")) {
            if (std::optional<long long> n = ReadNumber(tag.substr(5))) {
                const long long target = *n + lastPos_;
                MoveToColumn(target);
                lastPos_ = target;
            }
        } else if (StartsWith(tag, "a href=\"")) {
            std::string_view rest = std::string_view(tag).substr(8);
            size_t end = rest.find_first_of("\"<>");
            if (end == std::string_view::npos) end = rest.size();
            if (end > kMaxPlaceholderName) end = kMaxPlaceholderName;
            pendingName_ = std::string(rest.substr(0, end));
            fieldCount_ = 0;
        } else if (StartsWith(tag, "/a") && !pendingName_.empty()) {
            PrintPlaceholder(tag);
            pendingName_.clear();
            fieldCount_ = 0;
        }
    }

    const size_t occurrence_;
    CPrintPage& page_;
    const CPrinterDefinition& definition_;
    const CPlaceholderTable& values_;

    bool inBody_ = false;
    TextMode mode_ = TextMode::Normal;
    Alignment alignment_ = Alignment::Left;
    long long lastPos_ = 0;
    std::string pendingName_;
    long long fieldCount_ = 0;
};

}  // namespace

void RenderTemplate(std::string_view text, size_t occurrence, CPrintPage& page,
                    const CPrinterDefinition& definition, const CPlaceholderTable& values) {
    Renderer(occurrence, page, definition, values).Run(UpToZero(text));
}

int CountLineBreaks(std::string_view text) {
    text = UpToZero(text);
    int count = 0;
    for (size_t at = text.find("<br>"); at != std::string_view::npos;
         at = text.find("<br>", at + 4)) {
        ++count;
    }
    return count;
}

}  // namespace vux::print
