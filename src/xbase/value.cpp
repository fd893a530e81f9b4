/*
 * Builds and compares the expression language's typed values and holds the date and character
 * rules that index keys and filters share. Each setter rewrites every field and clears those of
 * the other types, so a reused Value keeps nothing from its previous type, and operator== compares
 * only the field of the shared type. Dates are Julian day numbers taken from field_codec's
 * calendar, with 0 as the empty date, and they convert to and from DTOS text. Character comparison
 * pads the shorter text with blanks and compares bytes unsigned.
 */
#include "xbase/value.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "xbase/field_codec.h"

namespace vux::xbase {

const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Character:
            return "C";
        case ValueType::Numeric:
            return "N";
        case ValueType::Date:
            return "D";
        case ValueType::Logical:
            return "L";
    }
    return "?";
}

Value Value::Character(std::string_view bytes) {
    Value v;
    v.SetCharacter(bytes);
    return v;
}
Value Value::Numeric(double number) {
    Value v;
    v.SetNumeric(number);
    return v;
}
Value Value::Date(int32_t julianDay) {
    Value v;
    v.SetDate(julianDay);
    return v;
}
Value Value::Logical(bool flag) {
    Value v;
    v.SetLogical(flag);
    return v;
}

void Value::SetCharacter(std::string_view bytes) {
    type_ = ValueType::Character;
    // assign keeps text_'s existing capacity, which is what lets a value refilled per record avoid
    // reallocating.
    text_.assign(bytes.data(), bytes.size());
    number_ = 0;
    julianDay_ = 0;
    logical_ = false;
}
void Value::SetNumeric(double number) {
    type_ = ValueType::Numeric;
    text_.clear();
    number_ = number;
    julianDay_ = 0;
    logical_ = false;
}
void Value::SetDate(int32_t julianDay) {
    type_ = ValueType::Date;
    text_.clear();
    number_ = 0;
    julianDay_ = julianDay;
    logical_ = false;
}
void Value::SetLogical(bool flag) {
    type_ = ValueType::Logical;
    text_.clear();
    number_ = 0;
    julianDay_ = 0;
    logical_ = flag;
}

bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case ValueType::Character:
            return text_ == other.text_;
        case ValueType::Numeric:
            return number_ == other.number_;
        case ValueType::Date:
            return julianDay_ == other.julianDay_;
        case ValueType::Logical:
            return logical_ == other.logical_;
    }
    // Reached only for a type value outside the four enumerators.
    return false;
}

// Dates: one calendar for the engine, kept in field_codec.

int32_t JulianDay(int year, int month, int day) {
    Date date{year, month, day};
    // A date that does not exist, such as day 30 of month 2, is reported as kEmptyDate.
    if (!IsValidDate(date)) return kEmptyDate;
    return static_cast<int32_t>(xbase::JulianDay(date));
}

std::optional<CivilDate> ToCivil(int32_t julianDay) {
    // Zero and negative day numbers have no calendar date.
    if (julianDay <= 0) return std::nullopt;
    Date d = DateFromJulianDay(julianDay);
    return CivilDate{d.year, d.month, d.day};
}

std::string FormatDtos(int32_t julianDay) {
    auto civil = ToCivil(julianDay);
    // Years outside 1..9999 do not fit four digits, so they format as the same 8 blanks as the
    // empty date.
    if (!civil || civil->year < 1 || civil->year > 9999) return std::string(8, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", civil->year, civil->month, civil->day);
    return std::string(buf, 8);
}

std::optional<int32_t> ParseDtos(std::string_view text) {
    // The all-blank check comes before the length check, so 3 blanks or an empty string are
    // accepted as the empty date.
    if (TrimRight(text).empty()) return kEmptyDate;
    if (text.size() != 8) return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < widths[i]; ++k, ++pos) {
            char c = text[pos];
            // Each part collects its digits in turn: "12345678" gives 1234, 56 and 78, and month
            // 56 then fails the calendar check.
            if (c < '0' || c > '9') return std::nullopt;
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    int32_t jd = JulianDay(parts[0], parts[1], parts[2]);
    // Text with the right shape but an impossible date counts as damaged, not as the empty date.
    if (jd == kEmptyDate) return std::nullopt;
    return jd;
}

// Texts.

int CompareText(std::string_view left, std::string_view right) {
    size_t common = std::min(left.size(), right.size());
    if (common > 0) {
        // memcmp compares bytes as unsigned char, which keeps the unsigned rule.
        int c = std::memcmp(left.data(), right.data(), common);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    // The shorter one is padded with blanks.
    std::string_view rest = left.size() > common ? left.substr(common) : right.substr(common);
    // After the common prefix, the longer side's remaining bytes decide. A byte above blank makes
    // that side greater, and one below makes it smaller: "AB" vs "A" gives 1, and "A\t" vs "A"
    // gives -1.
    int sign = left.size() > common ? 1 : -1;
    for (char ch : rest) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte != ' ') return byte > ' ' ? sign : -sign;
    }
    return 0;
}

bool TextEquals(std::string_view left, std::string_view right) {
    return TrimRight(left) == TrimRight(right);
}

bool TextMatches(std::string_view left, std::string_view right) {
    std::string_view r = TrimRight(right);
    std::string_view l = TrimRight(left);
    // Both sides are trimmed, then the right side must be a prefix of the left: "ABC " = "AB" is
    // true, and "AB" = "ABC" is false.
    return l.size() >= r.size() && l.substr(0, r.size()) == r;
}

}  // namespace vux::xbase
