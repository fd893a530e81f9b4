/*
 * Turns CSV text into values ready for the table's fields. CsvReader splits the stream into
 * records with a chosen delimiter, skips a leading UTF-8 byte order mark and counts physical lines
 * so that an error can name the line a record began on. ConvertValue then dispatches on the field
 * type to the number, date, logical or text check, and each check gives either an ImportValue or
 * an InvalidArgument quoting the bad text. Empty input, or all-space input for non-text types,
 * gives a default ImportValue with `blank` set.
 */
#include "csv_import.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vuxdb {

using vux::Result;
using vux::Status;
using namespace vux::xbase;

CsvReader::CsvReader(std::istream& in, char delimiter) : in_(in), delimiter_(delimiter) {
    const char bom[] = "\xEF\xBB\xBF";
    // A byte is consumed only after peek matches it; on the first mismatch the bytes already taken
    // go back in reverse order, so a file starting with just the first two mark bytes is read from
    // its first byte again.
    for (int i = 0; i < 3; ++i) {
        if (in_.peek() != static_cast<unsigned char>(bom[i])) {
            // Not a mark: put back what was taken.
            for (int k = i - 1; k >= 0; --k) in_.putback(bom[k]);
            return;
        }
        in_.get();
    }
}

bool CsvReader::Next(std::vector<std::string>* fields) {
    fields->clear();
    if (in_.peek() == EOF) return false;
    recordLine_ = nextLine_;
    std::string field;
    bool quoted = false;
    int c;
    while ((c = in_.get()) != EOF) {
        // Every LF is counted, quoted ones too, so the count stays on physical lines.
        if (c == '\n') ++nextLine_;
        if (quoted) {
            if (c == '"' && in_.peek() == '"') {
                field += '"';
                in_.get();
            } else if (c == '"') {
                quoted = false;
            } else {
                field += static_cast<char>(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == delimiter_) {
            fields->push_back(field);
            field.clear();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            field += static_cast<char>(c);
        }
    }
    // The last field is always added, so an empty line yields one empty field and a file with no
    // final newline still yields its last record.
    fields->push_back(field);
    return true;
}

namespace {

// Only spaces are removed; a tab stays and makes a number, date or logical value invalid.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool IsDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "-12.50" (or "-12,50" with the decimal comma): a sign, digits, one
// separator and digits. Nothing else: no thousands marks, no exponent.
Result<ImportValue> Number(const FieldInfo& f, const std::string& text, const ImportRules& r) {
    char point = r.decimalComma ? ',' : '.';
    std::string_view s = text;
    // Only one sign is taken off, and only '-' makes the value negative, so "--1" fails because
    // its whole part is not digits.
    bool negative = !s.empty() && (s[0] == '-' || s[0] == '+');
    if (negative && s[0] == '+') negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    size_t sep = s.find(point);
    std::string_view whole = s.substr(0, sep);
    std::string_view fraction = sep == std::string_view::npos ? "" : s.substr(sep + 1);
    // Rejected: a sign or separator alone, non-digits on either side, and a separator with no
    // digits after it, so "5." fails while ".5" reads as 0.5.
    if ((whole.empty() && fraction.empty()) || (!whole.empty() && !IsDigits(whole)) ||
        (sep != std::string_view::npos && !IsDigits(fraction))) {
        // The hint is based on the other separator appearing anywhere in the text, e.g. "1,50"
        // read without --decimal-comma.
        std::string hint = !r.decimalComma && text.find(',') != std::string::npos
                               ? " (a decimal comma needs --decimal-comma)"
                           : r.decimalComma && text.find('.') != std::string::npos
                               ? " (with --decimal-comma the decimal mark is a comma)"
                               : "";
        return Status::InvalidArgument("'" + text + "' is not a number" + hint);
    }
    bool integral = f.type == FieldType::Integer;
    // Allowed decimals: none for Integer, the field's own for Numeric and Float, 4 for Currency
    // and 64 for Double.
    size_t allowed = integral ? 0 : f.type == FieldType::Numeric || f.type == FieldType::Float
                                        ? f.decimals
                                        : f.type == FieldType::Currency ? 4 : 64;
    // With --allow-cut the extra decimals are not refused, and the whole fraction goes into the
    // parsed number.
    if (fraction.size() > allowed && !r.allowCut) {
        return Status::InvalidArgument("'" + text + "' has more than " + std::to_string(allowed) +
                                       " decimals (--allow-cut rounds it)");
    }
    // The text is rebuilt with '.' before strtod, so "-12,50" under --decimal-comma becomes
    // "-12.50" and "+.5" becomes "0.5".
    std::string plain = (negative ? "-" : "") + std::string(whole.empty() ? "0" : whole);
    if (!fraction.empty()) plain += "." + std::string(fraction);
    ImportValue v;
    v.blank = false;
    v.number = std::strtod(plain.c_str(), nullptr);
    // Integer fields hold 32-bit signed values; the bounds are checked on the parsed double.
    if (integral && (v.number < -2147483648.0 || v.number > 2147483647.0))
        return Status::InvalidArgument("'" + text + "' does not fit an integer field");
    if (f.type == FieldType::Numeric || f.type == FieldType::Float) {
        // A FormatNumber failure for the field's width and decimals is reported as the value not
        // fitting; the formatted text itself is not kept.
        auto formatted = FormatNumber(v.number, static_cast<int>(f.width), f.decimals);
        if (!formatted.ok())
            return Status::InvalidArgument("'" + text + "' does not fit " +
                                           std::to_string(f.width) + " places with " +
                                           std::to_string(f.decimals) + " decimals");
    }
    return v;
}

// "2025-01-31" or "20250131", a real calendar day.
Result<ImportValue> DateValue(const std::string& text) {
    std::string digits = text;
    // Only the exact YYYY-MM-DD shape is reshaped; any other text must already be eight digits.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        digits = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
    ImportValue v;
    v.blank = false;
    if (digits.size() == 8 && IsDigits(digits)) {
        v.date = {std::atoi(digits.substr(0, 4).c_str()), std::atoi(digits.substr(4, 2).c_str()),
                  std::atoi(digits.substr(6, 2).c_str())};
        if (IsValidDate(v.date)) return v;
        return Status::InvalidArgument("'" + text + "' is not a day of the calendar");
    }
    return Status::InvalidArgument("'" + text + "' is not a date (YYYY-MM-DD or YYYYMMDD)");
}

Result<ImportValue> LogicalValue(const std::string& text) {
    static const char* const kTrue[] = {"T", "t", "Y", "y", ".T.", ".t.", "true", "TRUE", "True"};
    static const char* const kFalse[] = {"F", "f", "N", "n", ".F.", ".f.", "false", "FALSE", "False"};
    ImportValue v;
    v.blank = false;
    for (const char* t : kTrue)
        if (text == t) {
            v.logical = true;
            return v;
        }
    for (const char* f : kFalse)
        if (text == f) return v;
    // A lone "?" gives a blank value, not false.
    if (text == "?") return ImportValue{};  // how an unset logical is exported
    return Status::InvalidArgument("'" + text + "' is not a logical value (T or F)");
}

Result<ImportValue> TextValue(const FieldInfo& f, const std::string& text, const ImportRules& r,
                              const vux::CodePage& cp) {
    ImportValue v;
    v.blank = false;
    v.text = cp.FromUtf8(text);
    // Converting to the code page and back must give the input again; any difference means a
    // character was lost or replaced.
    if (cp.ToUtf8(v.text) != text)
        return Status::InvalidArgument("'" + text + "' has a character that code page " +
                                       cp.name() + " cannot hold");
    // Width is counted in code-page bytes after conversion. An excess made only of blanks is cut
    // even without --allow-cut, so "abc   " fits a width of 4. Memo texts have no limit.
    if (f.type == FieldType::Character && v.text.size() > f.width) {
        bool onlyBlanksCut = v.text.find_first_not_of(' ', f.width) == std::string::npos;
        if (!onlyBlanksCut && !r.allowCut)
            return Status::InvalidArgument("'" + text + "' is longer than the field's " +
                                           std::to_string(f.width) +
                                           " characters (--allow-cut cuts it)");
        v.text.resize(f.width);
    }
    return v;
}

}  // namespace

Result<ImportValue> ConvertValue(const FieldInfo& field, const std::string& text,
                                 const ImportRules& rules, const vux::CodePage& codePage) {
    switch (field.type) {
        case FieldType::Numeric:
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::Double: {
            std::string t = Trim(text);
            // Number, date and logical texts are trimmed first, so "  " counts as empty and gives
            // a blank value.
            return t.empty() ? Result<ImportValue>(ImportValue{}) : Number(field, t, rules);
        }
        case FieldType::Date: {
            std::string t = Trim(text);
            return t.empty() ? Result<ImportValue>(ImportValue{}) : DateValue(t);
        }
        case FieldType::Logical: {
            std::string t = Trim(text);
            return t.empty() ? Result<ImportValue>(ImportValue{}) : LogicalValue(t);
        }
        case FieldType::Character:
        case FieldType::Memo:
            // Text fields are not trimmed: any non-empty text, even spaces alone, is kept.
            if (text.empty()) return ImportValue{};
            // Binary character fields are checked against the width in raw bytes, and --allow-cut
            // does not apply.
            if (field.flags & kFieldBinary) {  // bytes as exported, no conversion
                if (field.type == FieldType::Character && text.size() > field.width)
                    return Status::InvalidArgument("'" + text + "' is longer than the field's " +
                                                   std::to_string(field.width) + " bytes");
                ImportValue v;
                v.blank = false;
                v.text = text;
                return v;
            }
            return TextValue(field, text, rules, codePage);
        default:
            break;
    }
    // DateTime and every other type not listed are refused; the message shows the type's letter.
    return Status::InvalidArgument(std::string("fields of type ") +
                                   static_cast<char>(field.type) + " cannot be imported");
}

}  // namespace vuxdb
