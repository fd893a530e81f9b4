// Field types, the schema a table is created from, and the laid-out field
// descriptions a table reads from its header (docs/formats/dbf.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace vux::xbase {

enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',
    Date = 'D',
    Logical = 'L',
    Memo = 'M',
    General = 'G',
    Picture = 'P',
    Integer = 'I',
    DateTime = 'T',
    Currency = 'Y',
    Double = 'B',
    NullFlags = '0',  // FoxPro's hidden _NullFlags column
};

// Field flags of FoxPro tables (descriptor byte 18).
inline constexpr uint8_t kFieldSystem = 0x01;
inline constexpr uint8_t kFieldNullable = 0x02;
inline constexpr uint8_t kFieldBinary = 0x04;

// One field of a table to create. The name is stored upper-case and cut to
// its first 10 characters; the program uses the cut form.
struct FieldSpec {
    std::string name;
    FieldType type = FieldType::Character;
    int width = 0;  // ignored for D, L, I, T, Y, B and M: their width is fixed
    int decimals = 0;
};
using Schema = std::vector<FieldSpec>;

// A field as laid out in the records of an open table.
struct FieldInfo {
    std::string name;  // as stored, without the NUL padding
    FieldType type = FieldType::Character;
    uint32_t offset = 0;  // from the start of the record; the deletion flag is byte 0
    uint32_t width = 0;
    uint8_t decimals = 0;
    uint8_t flags = 0;
    int nullBit = -1;  // bit in _NullFlags for a NULL-capable field, else -1

    bool IsMemo() const {
        return type == FieldType::Memo || type == FieldType::General || type == FieldType::Picture;
    }
};

// True for the types this engine knows how to read.
bool IsKnownFieldType(char type);

// The name as stored: upper-case, cut to 10 characters.
std::string StoredFieldName(std::string_view name);

// Case-insensitive ASCII comparison, used for field names and aliases.
bool NamesEqual(std::string_view a, std::string_view b);

}  // namespace vux::xbase
