// Encoding and decoding of single field values as stored in DBF records
// (docs/formats/dbf.md, "Field encodings"). Pure functions on bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vux::xbase {

struct Date {
    int year = 0, month = 0, day = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

struct DateTime {
    Date date;
    int32_t milliseconds = 0;  // since midnight
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A number as xBase tools store it in an N or F field: right-aligned in
// `width`, exactly `decimals` decimals, rounded half away from zero (on the
// value's shortest decimal form, so 2.675 rounds to 2.68). A value that does
// not fit is an InvalidArgument error, never a cut or starred text.
Result<std::string> FormatNumber(double value, int width, int decimals);

// Lenient reading like VAL(): leading blanks, a sign, digits, a point and
// digits, an exponent; stops at the first other character; nothing readable
// gives 0 ("0   ." reads 0, blanks read 0).
double ParseNumber(std::string_view text);

bool IsValidDate(const Date& date);
// "YYYYMMDD" -> date; blanks or an impossible date -> nullopt.
std::optional<Date> ParseDate(std::string_view text);
// An invalid date formats as 8 blanks.
std::string FormatDate(const Date& date);

// Julian day numbers of the proleptic Gregorian calendar (JD 2451545 = 2000-01-01).
int64_t JulianDay(const Date& date);
Date DateFromJulianDay(int64_t julianDay);

// 'T','t','Y','y' -> true; 'F','f','N','n' -> false; anything else -> not set.
std::optional<bool> ParseLogical(char c);

uint32_t LoadLe32(const char* p);
int64_t LoadLe64(const char* p);
uint32_t LoadBe32(const char* p);
void StoreLe16(char* p, uint16_t v);
void StoreLe32(char* p, uint32_t v);
void StoreLe64(char* p, int64_t v);
void StoreBe32(char* p, uint32_t v);

}  // namespace vux::xbase
