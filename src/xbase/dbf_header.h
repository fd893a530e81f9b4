// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// The DBF file header and field descriptors: parsing with every bound
// checked, and building for new tables (docs/formats/dbf.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "xbase/schema.h"

namespace vux::xbase {

inline constexpr uint8_t kTableFlagProductionIndex = 0x01;
inline constexpr uint8_t kTableFlagMemo = 0x02;
inline constexpr uint8_t kLanguageDriverCp1250 = 0xC8;

// How memo fields point into their memo file.
enum class MemoStyle {
    None,
    Ascii10,  // dBase III / FoxPro 2: 10 ASCII digits, blanks = no memo
    Binary4,  // FoxPro 0x30: little-endian u32, 0 = no memo
};

// Which memo file belongs to the table.
enum class MemoKind { None, Fpt, Dbt };

struct DbfLayout {
    uint8_t version = 0x03;
    uint8_t updateYear = 0, updateMonth = 0, updateDay = 0;  // as stored
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t tableFlags = 0;
    uint8_t languageDriver = 0;
    std::vector<FieldInfo> fields;  // in descriptor order, including _NullFlags
    int nullFlagsField = -1;        // index into fields, -1 when absent
    MemoStyle memoStyle = MemoStyle::None;
    MemoKind memoKind = MemoKind::None;

    bool IsFoxPro30() const { return version == 0x30 || version == 0x31 || version == 0x32; }
};

inline constexpr size_t kDbfFixedHeaderSize = 32;

// Reads the first 32 bytes; gives the header length to read next. Errors name `fileName`.
Result<DbfLayout> ParseDbfPrefix(std::string_view first32, uint64_t fileSize,
                                 const std::string& fileName);
// Completes `layout` from the whole header (headerLength bytes).
Status ParseDbfFields(std::string_view header, DbfLayout& layout, const std::string& fileName);

// Layout of a new table. Without memo and FoxPro-only types: version 0x03; with
// memo: 0xF5 (FPT, 10-digit pointers); with I, T, Y or B: 0x30 (FPT, binary
// pointers). Language driver 0xC8 (Windows-1250).
Result<DbfLayout> LayoutFromSchema(const Schema& schema, const std::string& fileName);

// The header bytes (headerLength long) for `layout`.
std::string BuildDbfHeader(const DbfLayout& layout);

// Writes count and last-update date into the first 8 bytes of a header.
void StoreHeaderCountAndDate(char* header8, uint32_t count, int year, int month, int day);

}  // namespace vux::xbase
