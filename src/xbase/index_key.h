// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Key bytes of index entries. Keys compare as unsigned byte strings, so each
// value type is encoded to sort that way (docs/formats/cdx.md, "Key encodings").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vux::xbase {

enum class IndexKeyType { Character, Numeric, Date, DateTime, Integer, Logical };

// Trailing pad byte that leaf compression strips: blank for character and
// logical keys, 0x00 for the binary ones.
inline uint8_t KeyFiller(IndexKeyType type) {
    return type == IndexKeyType::Character || type == IndexKeyType::Logical ? 0x20 : 0x00;
}

// Text cut or blank-padded to `keyLength`.
std::string EncodeCharacterKey(std::string_view text, uint32_t keyLength);
// IEEE double, big-endian, sign bit flipped for values >= 0 and all bits
// inverted for negative ones; -0.0 encodes as 0.0. 8 bytes.
std::string EncodeNumericKey(double value);
double DecodeNumericKey(std::string_view key);
// Julian day number as a numeric key (an empty date is day 0).
std::string EncodeDateKey(int32_t julianDay);
// Julian day plus the fraction of the day, as a numeric key.
std::string EncodeDateTimeKey(int32_t julianDay, int32_t milliseconds);
// Four bytes big-endian of value XOR 0x80000000.
std::string EncodeIntegerKey(int32_t value);
int32_t DecodeIntegerKey(std::string_view key);
std::string EncodeLogicalKey(bool value);
// Key of a NULL-capable tag: 0x80 then the value's key, or all zeros for NULL.
// `keyLength` includes the indicator byte.
std::string EncodeNullableKey(const std::optional<std::string>& valueKey, uint32_t keyLength);

}  // namespace vux::xbase
