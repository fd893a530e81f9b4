/*
 * Turns field texts into JSON values and into the escaped plain form, and opens the streams and
 * the progress line that commands use. JsonValue picks a form by field type and falls back to
 * JsonString for texts. PlainEscape gives the '|'-separated dump its escapes. Output and Input own
 * a file stream only when the name is not "-", and otherwise point at the standard stream.
 * Progress keeps shown_ and drawn_ between calls: Begin and Update draw only while shown_ is set,
 * and Done clears a drawn line and turns both flags off.
 */
#include "output.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>

namespace vuxdb {

using vux::xbase::FieldInfo;
using vux::xbase::FieldType;

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

namespace {

// -?digits(.digits)? : what JSON takes as a number and a table field holds.
bool IsJsonNumber(const std::string& s) {
    // Only a leading '-' is accepted; '+', exponents and a leading '.' fail. For "-1.50": i starts
    // at 1, the digits end at 2, the '.' sets fraction to 3, the digits end at 5, which is the
    // size, so it is a number.
    size_t i = s[0] == '-' ? 1 : 0;
    size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == digits) return false;
    if (i < s.size() && s[i] == '.') {
        size_t fraction = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i == fraction) return false;
    }
    return i == s.size();
}

}  // namespace

std::string JsonValue(const FieldInfo& field, const std::string& text) {
    switch (field.type) {
        case FieldType::Numeric:
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::Double:
            if (text.empty()) return "null";
            // A text this check rejects, such as one with blanks or an exponent, is written as a
            // JSON string so the document stays valid JSON.
            return IsJsonNumber(text) ? text : JsonString(text);
        case FieldType::Logical:
            if (text == "T" || text == "t" || text == "Y" || text == "y") return "true";
            if (text == "F" || text == "f" || text == "N" || text == "n") return "false";
            // Any other text, the empty one included, becomes null.
            return "null";
        default:
            return JsonString(text);
    }
}

std::string PlainEscape(const std::string& text) {
    // A text with none of the five escaped characters is returned as it is, without building a
    // copy.
    if (text.find_first_of("\n\r\t|\\") == std::string::npos) return text;
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '|': out += "\\|"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

Output::Output(const std::string& name) {
    if (name == "-") {
        out_ = &std::cout;
        return;
    }
    // trunc empties an existing file. A failure to open is not reported here; callers see it
    // through ok().
    file_ = std::make_unique<std::ofstream>(name, std::ios::binary | std::ios::trunc);
    out_ = file_.get();
}

bool Output::Close() {
    // Flushing first lets good() report write errors still held in the buffer. A file's close()
    // can fail too, so its fail bit is checked. For "-", standard output is flushed but never
    // closed.
    out_->flush();
    bool good = out_->good();
    if (file_) {
        file_->close();
        good = good && !file_->fail();
    }
    return good;
}

Input::Input(const std::string& name) {
    if (name == "-") {
        in_ = &std::cin;
        return;
    }
    file_ = std::make_unique<std::ifstream>(name, std::ios::binary);
    in_ = file_.get();
}

// Progress shows only for at least kLargeWork items and only when standard error is a terminal, so
// redirected error output never gets carriage returns.
Progress::Progress(std::string what, uint64_t total)
    : what_(std::move(what)),
      total_(total),
      shown_(total >= kLargeWork && ::isatty(STDERR_FILENO)),
      last_(std::chrono::steady_clock::now()) {}

void Progress::Draw(uint64_t done) {
    auto now = std::chrono::steady_clock::now();
    // Redraws come at most every 200 ms. The first draw is never held back, because drawn_ starts
    // false.
    if (drawn_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    drawn_ = true;
    std::fprintf(stderr, "\rvuxdb: %s %3u%% (%llu of %llu)", what_.c_str(),
                 static_cast<unsigned>(done * 100 / (total_ ? total_ : 1)),
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_));
    std::fflush(stderr);
}

void Progress::Begin() {
    if (!shown_) return;
    drawn_ = true;
    std::fprintf(stderr, "\rvuxdb: %s (%llu records)", what_.c_str(),
                 static_cast<unsigned long long>(total_));
    std::fflush(stderr);
}

void Progress::Done() {
    // \r\033[K goes back to the start of the line and erases it, and this happens only if
    // something was drawn. Clearing shown_ stops any later Update, so the destructor's second Done
    // does nothing more.
    if (drawn_) std::fprintf(stderr, "\r\033[K");
    drawn_ = false;
    shown_ = false;
}

}  // namespace vuxdb
