/*
 * Writes and reads the intent record as line-based text: a fixed first line, one "key value" line
 * per scalar field, a "keep" line per kept line and a "stock" line per stock target, then a
 * closing line. FormatDocumentIntent and ParseDocumentIntent are inverses over this text, and the
 * store, load, exists and remove functions resolve the record's host path before handing the text
 * to the platform file helpers. Escape keeps any value from breaking a line or a keep line's tab
 * split, and to_chars/from_chars make numbers read back unchanged.
 */
#include "store/document_intent.h"

#include <charconv>
#include <sstream>

#include "platform/file_system.h"
#include "platform/files.h"
#include "store/paths.h"

namespace vux::store {
namespace {

// Must match the first line exactly; anything else makes ParseDocumentIntent return nullopt.
constexpr const char* kFirstLine = "vux dokument 1";
// Written last; a parse that reaches the end of the text without it returns nullopt, so a record
// cut short reads as no record.
constexpr const char* kLastLine = "konec";

// Texts keep their bytes; only what would end a line or start an escape,
// and the tab between the fields of a kept line, is written as %XX.
std::string Escape(const std::string& bytes) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // Each escaped byte becomes '%' and two upper-case hex digits: '%' (0x25) is written %25,
        // a tab %09, a line feed %0A; every other byte, spaces included, passes through.
        if (c == '%' || c == '\n' || c == '\r' || c == '\t') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // An escape needs two characters after the '%': in "ab%4" (size 4) the '%' at index 2
        // gives 2 + 2 >= 4, so the text is rejected.
        if (i + 2 >= text.size()) return false;
        auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // end must land just past the second digit, so "%4G" fails because from_chars stops after
        // '4'; lower-case hex digits are accepted too.
        if (ec != std::errc() || end != text.data() + i + 3) return false;
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}

// Numbers in the C locale's form whatever the process locale says.
std::string FormatNumber(double value) {
    char buffer[64];
    // to_chars without a precision writes the shortest text that reads back to the same double, so
    // ParseDouble recovers the stored value exactly.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

bool ParseDouble(const std::string& text, double& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseCount(const std::string& text, uint32_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unsigned parse: "-1" fails, and a value above 4294967295 gives result_out_of_range and
    // fails.
    return ec == std::errc() && end == text.data() + text.size();
}

const char* OpName(DocumentIntent::Op op) {
    switch (op) {
        case DocumentIntent::Op::Cancel:
            return "cancel";
        case DocumentIntent::Op::Import:
            return "import";
        case DocumentIntent::Op::AddLine:
            return "addline";
        case DocumentIntent::Op::MergeLine:
            return "mergeline";
        case DocumentIntent::Op::DeleteLine:
            return "deleteline";
        case DocumentIntent::Op::Finish:
            break;
    }
    return "finish";
}

Result<std::filesystem::path> RecordPath() {
    return HostPath(kDocumentIntentFile);
}

}  // namespace

std::string FormatDocumentIntent(const DocumentIntent& intent) {
    std::ostringstream out;
    out << kFirstLine << "\n";
    out << "op " << OpName(intent.op) << "\n";
    out << "phase " << (intent.phase == DocumentIntent::Phase::Archived ? "archived" : "archiving")
        << "\n";
    out << "receipt " << (intent.receipt ? 1 : 0) << "\n";
    out << "number " << Escape(intent.number) << "\n";
    out << "kratica " << Escape(intent.kratica) << "\n";
    out << "counter " << Escape(intent.counter) << "\n";
    out << "headers " << intent.headersBefore << "\n";
    out << "lines " << intent.linesBefore << "\n";
    out << "prenos " << (intent.prenosEmptied ? 1 : 0) << "\n";
    out << "header " << (intent.headerMade ? 1 : 0) << "\n";
    out << "line " << intent.lineRecNo << "\n";
    out << "quantity " << FormatNumber(intent.quantityBefore) << "\n";
    for (const std::vector<std::string>& line : intent.keep) {
        out << "keep";
        // The first field follows "keep" after a space and the rest are tab-separated; Escape
        // turns any tab inside a field into %09, so the parser's tab split recovers the fields.
        for (size_t i = 0; i < line.size(); ++i) out << (i == 0 ? " " : "\t") << Escape(line[i]);
        out << "\n";
    }
    for (const StockTarget& s : intent.stock) {
        // The article is last and unsplit: Escape leaves its spaces, and the parser takes the rest
        // of the line for it.
        out << "stock " << (s.existed ? 1 : 0) << " " << FormatNumber(s.before) << " "
            << FormatNumber(s.after) << " " << Escape(s.artikel) << "\n";
    }
    out << kLastLine << "\n";
    return out.str();
}

std::optional<DocumentIntent> ParseDocumentIntent(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
    DocumentIntent intent;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line == kLastLine) {
            ended = true;
            break;
        }
        // Only the first space separates key from value, so a value may itself hold spaces.
        const size_t space = line.find(' ');
        if (space == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, space), value = line.substr(space + 1);
        bool ok = true;
        // Keys may come in any order; a repeated scalar key keeps its last value, while keep and
        // stock lines each append. Fields with no line keep the DocumentIntent defaults.
        if (key == "op") {
            ok = false;
            using Op = DocumentIntent::Op;
            for (Op op :
                 {Op::Finish, Op::Cancel, Op::Import, Op::AddLine, Op::MergeLine, Op::DeleteLine}) {
                if (value == OpName(op)) {
                    intent.op = op;
                    ok = true;
                }
            }
        } else if (key == "phase") {
            ok = value == "archiving" || value == "archived";
            intent.phase = value == "archived" ? DocumentIntent::Phase::Archived
                                               : DocumentIntent::Phase::Archiving;
        } else if (key == "receipt") {
            ok = value == "0" || value == "1";
            intent.receipt = value == "1";
        } else if (key == "number") {
            ok = Unescape(value, intent.number);
        } else if (key == "kratica") {
            ok = Unescape(value, intent.kratica);
        } else if (key == "counter") {
            ok = Unescape(value, intent.counter);
        } else if (key == "headers") {
            ok = ParseCount(value, intent.headersBefore);
        } else if (key == "lines") {
            ok = ParseCount(value, intent.linesBefore);
        } else if (key == "prenos") {
            ok = value == "0" || value == "1";
            intent.prenosEmptied = value == "1";
        } else if (key == "line") {
            ok = ParseCount(value, intent.lineRecNo);
        } else if (key == "quantity") {
            ok = ParseDouble(value, intent.quantityBefore);
        } else if (key == "header") {
            ok = value == "0" || value == "1";
            intent.headerMade = value == "1";
        } else if (key == "keep") {
            std::vector<std::string> fields;
            size_t at = 0;
            // Splits at every tab: a value with no tab is one field, and "a\t" gives two fields,
            // the second empty. Stops at the first field that does not unescape.
            while (ok) {
                const size_t tab = value.find('\t', at);
                std::string field;
                ok = Unescape(
                    value.substr(at, tab == std::string::npos ? std::string::npos : tab - at),
                    field);
                fields.push_back(std::move(field));
                if (tab == std::string::npos) break;
                at = tab + 1;
            }
            intent.keep.push_back(std::move(fields));
        } else if (key == "stock") {
            // existed before after artikel (the code last: it may hold blanks)
            std::istringstream fields(value);
            std::string existed, before, after;
            fields >> existed >> before >> after;
            StockTarget s;
            std::string rest;
            // Example: "1 5 8 AB 12" reads existed 1, before 5, after 8 and leaves " AB 12"; the
            // leading space is checked and dropped, giving artikel "AB 12".
            std::getline(fields, rest);
            ok = (existed == "0" || existed == "1") && ParseDouble(before, s.before) &&
                 ParseDouble(after, s.after) && !rest.empty() && rest[0] == ' ' &&
                 Unescape(rest.substr(1), s.artikel);
            s.existed = existed == "1";
            intent.stock.push_back(std::move(s));
        } else {
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    if (!ended) return std::nullopt;
    return intent;
}

Status StoreDocumentIntent(const DocumentIntent& intent) {
    auto path = RecordPath();
    if (!path.ok()) return path.status();
    return files::StoreWhole(path.value(), FormatDocumentIntent(intent));
}

Result<std::optional<DocumentIntent>> LoadDocumentIntent() {
    auto path = RecordPath();
    if (!path.ok()) return path.status();
    if (!io::CurrentFileSystem().IsFile(path.value())) return std::optional<DocumentIntent>();
    auto text = files::ReadAll(path.value(), 1u << 20);
    if (!text.ok()) return text.status();
    // A text that does not parse also comes back as an empty optional, the same as no file; only a
    // failed path or read is an error.
    return ParseDocumentIntent(text.value());
}

bool DocumentIntentExists() {
    auto path = RecordPath();
    return path.ok() && io::CurrentFileSystem().IsFile(path.value());
}

Status RemoveDocumentIntent() {
    auto path = RecordPath();
    if (!path.ok()) return path.status();
    return files::RemoveDurably(path.value());
}

}  // namespace vux::store
