/*
 * Converts a page's raw printer bytes into screen lines. Printable bytes are copied as they are,
 * the definition's command sequences become their template tags, CR is dropped, LF ends a line, FF
 * ends the page, DEL removes a byte, and any other control byte shows by name. Each line is
 * converted from the device code page to UTF-8 when it ends.
 */
#include "reports/preview_text.h"

#include <algorithm>

#include "platform/codepage.h"

namespace vux::reports {

namespace {

struct Mark {
    std::string bytes;
    std::string shown;
};

// The definition's command sequences, longest first so that a sequence
// that begins another is not taken for it.
std::vector<Mark> CommandMarks(const print::CPrinterDefinition& definition) {
    const std::pair<const char*, const char*> keys[] = {
        {"bold_on", "<b>"},           {"bold_off", "</b>"},     {"italic_on", "<i>"},
        {"italic_off", "</i>"},       {"underline_on", "<u>"},  {"underline_off", "</u>"},
        {"strong_on", "<strong>"},    {"strong_off", "</strong>"}, {"wide_on", "<wide>"},
        {"wide_off", "</wide>"},
    };
    std::vector<Mark> marks;
    for (const auto& [key, shown] : keys) {
        std::optional<std::string> value = definition.LookupKey(key);
        // Missing or empty sequences are left out: an empty one would match at every control byte
        // and consume nothing, so the scan would never advance.
        if (value && !value->empty()) marks.push_back({*value, shown});
    }
    // The sort is stable, so sequences of equal length keep the order of the keys; with identical
    // bytes, the earlier key's tag is shown.
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
        return a.bytes.size() > b.bytes.size();
    });
    return marks;
}

const char* ControlName(unsigned char c) {
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                          "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                          "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                          "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    return c < 32 ? names[c] : "DEL";
}

}  // namespace

std::string PageEndLine(int page) {
    return "======== konec strani " + std::to_string(page) + " ========";
}

std::vector<std::string> PreviewLines(std::string_view bytes,
                                      const print::CPrinterDefinition& definition) {
    const std::vector<Mark> marks = CommandMarks(definition);
    std::vector<std::string> lines;
    std::string line;   // bytes of the current line in the device code page
    size_t i = 0;
    // The init sequence is recognised only at the very start of the page.
    if (std::optional<std::string> init = definition.LookupKey("init");
        init && !init->empty() && bytes.substr(0, init->size()) == *init) {
        line += "<init>";
        i = init->size();
    }
    int page = 1;
    auto endLine = [&]() {
        lines.push_back(CurrentCodePage().ToUtf8(line));
        line.clear();
    };
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 32 && c != 127) {
            line += bytes[i++];
            continue;
        }
        // Sequences are tried only where a control byte stands, since printable bytes were already
        // taken above.
        auto mark = std::find_if(marks.begin(), marks.end(), [&](const Mark& m) {
            return bytes.substr(i, m.bytes.size()) == m.bytes;
        });
        if (mark != marks.end()) {
            line += mark->shown;
            i += mark->bytes.size();
            continue;
        }
        ++i;
        // Dropping CR makes CR LF end a single line.
        if (c == '\r') continue;
        if (c == '\n') {
            endLine();
        } else if (c == '\f') {
            // Example: "A\n\fB" gives A, the page-end line of page 1, then B; the FF after LF adds
            // no empty line.
            if (!line.empty()) endLine();
            lines.push_back(PageEndLine(page++));
        } else if (c == 127) {
            // A byte is removed only when the line does not end in '>', so a tag already shown is
            // not cut.
            if (!line.empty() && line.back() != '>') line.pop_back();
        } else {
            line += "<" + std::string(ControlName(c)) + ">";
        }
    }
    if (!line.empty()) endLine();
    return lines;
}

}  // namespace vux::reports
