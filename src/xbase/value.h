// The typed values of the xBase expression language, and the character and
// date rules that index keys and filters share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace vux::xbase {

enum class ValueType : uint8_t { Character, Numeric, Date, Logical };

// "C", "N", "D", "L": for messages.
const char* ValueTypeName(ValueType type);

// One value. Character values are raw bytes of the table's 8-bit code page;
// nothing is converted. Dates are Julian day numbers, 0 being the empty date.
class Value {
  public:
    Value() = default;  // the empty character value
    static Value Character(std::string_view bytes);
    static Value Numeric(double number);
    static Value Date(int32_t julianDay);
    static Value Logical(bool flag);

    ValueType type() const { return type_; }
    bool IsCharacter() const { return type_ == ValueType::Character; }
    bool IsNumeric() const { return type_ == ValueType::Numeric; }
    bool IsDate() const { return type_ == ValueType::Date; }
    bool IsLogical() const { return type_ == ValueType::Logical; }

    // Each accessor answers for its own type; other types read as "", 0, 0, false.
    const std::string& text() const { return text_; }
    double number() const { return number_; }
    int32_t julianDay() const { return julianDay_; }
    bool logical() const { return logical_; }

    // Setters reuse this value's text buffer, so a value refilled per record
    // does not allocate once it has grown.
    void SetCharacter(std::string_view bytes);
    void SetNumeric(double number);
    void SetDate(int32_t julianDay);
    void SetLogical(bool flag);

    // Same type and same content, byte for byte (trailing blanks count here).
    bool operator==(const Value& other) const;

  private:
    ValueType type_ = ValueType::Character;
    std::string text_;
    double number_ = 0;
    int32_t julianDay_ = 0;
    bool logical_ = false;
};

// Dates ---------------------------------------------------------------------

constexpr int32_t kEmptyDate = 0;

// Julian day number of a proleptic Gregorian date (2000-01-01 -> 2451545);
// kEmptyDate when the date does not exist.
int32_t JulianDay(int year, int month, int day);

struct CivilDate {
    int year = 0, month = 0, day = 0;
};
// The calendar date of a Julian day; nullopt for kEmptyDate or a negative day.
std::optional<CivilDate> ToCivil(int32_t julianDay);

// "YYYYMMDD" as DBF date fields and DTOS() write it; 8 blanks for the empty date.
std::string FormatDtos(int32_t julianDay);
// Reads "YYYYMMDD"; blanks (or nothing) are the empty date; nullopt when the
// text is neither (a damaged field).
std::optional<int32_t> ParseDtos(std::string_view text);

// Character rules ------------------------------------------------------------
// Trailing blanks never count; bytes compare unsigned.

using text::TrimRight;

// <0, 0, >0 as a blank-padded memcmp would say (the order of character index keys).
int CompareText(std::string_view left, std::string_view right);

// `==`: the same text once trailing blanks are ignored.
bool TextEquals(std::string_view left, std::string_view right);

// `=`: as `==`, and a longer left value also matches when it begins with the
// right value; an empty right value matches everything.
bool TextMatches(std::string_view left, std::string_view right);

}  // namespace vux::xbase
