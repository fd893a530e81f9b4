/*
 * Encodes values as index key bytes whose unsigned byte order equals the values' order, and
 * decodes numeric and integer keys back.
 */
#include "xbase/index_key.h"

#include <bit>
#include <cstring>

namespace vux::xbase {

std::string EncodeCharacterKey(std::string_view text, uint32_t keyLength) {
    std::string key(text.substr(0, keyLength));
    key.resize(keyLength, ' ');
    return key;
}

std::string EncodeNumericKey(double value) {
    // Without this, -0.0 would encode as 0x7FFF... and sort below the 0x8000... of +0.0.
    if (value == 0.0) value = 0.0;  // folds -0.0
    uint64_t bits = std::bit_cast<uint64_t>(value);
    // Example: 1.0 (0x3FF0...) becomes 0xBFF0..., while -1.0 (0xBFF0...) inverts to 0x400F....
    // Larger negative magnitudes invert to smaller bytes.
    if (bits & 0x8000000000000000ull) {
        bits = ~bits;
    } else {
        bits |= 0x8000000000000000ull;
    }
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i) key[i] = static_cast<char>(bits >> (56 - 8 * i));
    return key;
}

double DecodeNumericKey(std::string_view key) {
    if (key.size() < 8) return 0.0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<uint8_t>(key[i]);
    if (bits & 0x8000000000000000ull) {
        bits &= ~0x8000000000000000ull;
    } else {
        bits = ~bits;
    }
    return std::bit_cast<double>(bits);
}

std::string EncodeDateKey(int32_t julianDay) {
    return EncodeNumericKey(julianDay);
}

// The fraction of the day follows the day number: noon, at 43200000 ms, adds 0.5.
std::string EncodeDateTimeKey(int32_t julianDay, int32_t milliseconds) {
    return EncodeNumericKey(julianDay + milliseconds / 86400000.0);
}

std::string EncodeIntegerKey(int32_t value) {
    // Flipping the sign bit maps -1 to 0x7FFFFFFF and 0 to 0x80000000, so unsigned byte order
    // matches signed order.
    uint32_t bits = static_cast<uint32_t>(value) ^ 0x80000000u;
    std::string key(4, '\0');
    for (int i = 0; i < 4; ++i) key[i] = static_cast<char>(bits >> (24 - 8 * i));
    return key;
}

int32_t DecodeIntegerKey(std::string_view key) {
    if (key.size() < 4) return 0;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | static_cast<uint8_t>(key[i]);
    return static_cast<int32_t>(bits ^ 0x80000000u);
}

std::string EncodeLogicalKey(bool value) {
    return value ? "T" : "F";
}

// A NULL's zero bytes sort before every value, whose key starts with 0x80. The value is cut to
// keyLength - 1 bytes.
std::string EncodeNullableKey(const std::optional<std::string>& valueKey, uint32_t keyLength) {
    std::string key(keyLength, '\0');
    if (!valueKey || keyLength == 0) return key;
    key[0] = static_cast<char>(0x80);
    std::memcpy(key.data() + 1, valueKey->data(),
                std::min<size_t>(valueKey->size(), keyLength - 1));
    return key;
}

}  // namespace vux::xbase
