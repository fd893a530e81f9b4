/*
 * Reads and writes the fixed 32-byte prefix and the 32-byte field descriptors of a DBF table
 * header. Opening a table takes two steps. ParseDbfPrefix checks the prefix and yields
 * headerLength, the caller reads that many bytes, and ParseDbfFields then fills fields, byte
 * offsets, null bits and memo style into the same DbfLayout. Creating a table goes the other way:
 * LayoutFromSchema checks a Schema and chooses version, widths and lengths, BuildDbfHeader turns
 * that layout into bytes, and StoreHeaderCountAndDate later patches the record count and update
 * date in place. Parse errors come back as Corruption and schema errors as InvalidArgument, each
 * prefixed with the file name.
 */
#include "xbase/dbf_header.h"

#include <cstdio>
#include <cstring>

#include "xbase/field_codec.h"

namespace vux::xbase {
namespace {

// Every header problem is reported as corruption with the file name in front of the message.
Status Bad(const std::string& fileName, const std::string& problem) {
    return Status::Corruption(fileName + ": " + problem);
}

// Accepts only the listed version bytes; any other first byte makes ParseDbfPrefix reject the file
// before any length is looked at.
bool KnownVersion(uint8_t v) {
    switch (v) {
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x30:
        case 0x31:
        case 0x32:
        case 0x43:
        case 0x63:
        case 0x83:
        case 0x8B:
        case 0xCB:
        case 0xF5:
        case 0xFB:
            return true;
        default:
            return false;
    }
}

// Formats a value as 0x and two upper-case hex digits for error messages; the 8-byte buffer holds
// that plus the terminator, and snprintf truncates anything longer rather than writing past it.
std::string Hex(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

// Fixed widths the decoders rely on; 0 = any width.
uint32_t FixedWidth(FieldType t) {
    switch (t) {
        case FieldType::Date:
            return 8;
        case FieldType::Logical:
            return 1;
        case FieldType::Integer:
            return 4;
        case FieldType::DateTime:
        case FieldType::Currency:
        case FieldType::Double:
            return 8;
        default:
            return 0;
    }
}

}  // namespace

// Needs the 32 fixed bytes in h and checks headerLength against fileSize, so the caller never
// reads a header that runs past the file. Only the prefix fields are filled; fields stays empty
// until ParseDbfFields.
Result<DbfLayout> ParseDbfPrefix(std::string_view h, uint64_t fileSize,
                                 const std::string& fileName) {
    if (h.size() < kDbfFixedHeaderSize || fileSize < kDbfFixedHeaderSize)
        return Bad(fileName, "file too short for a table header");
    DbfLayout layout;
    const auto* u = reinterpret_cast<const unsigned char*>(h.data());
    layout.version = u[0];
    // The version is checked first, so a non-table file fails with this message instead of a
    // length error.
    if (!KnownVersion(layout.version)) return Bad(fileName, "unknown table type " + Hex(u[0]));
    layout.updateYear = u[1];
    layout.updateMonth = u[2];
    layout.updateDay = u[3];
    // Multi-byte values are little-endian; bytes 8-9 and 10-11 are combined by hand in the same
    // order.
    layout.recordCount = LoadLe32(h.data() + 4);
    layout.headerLength = static_cast<uint16_t>(u[8] | u[9] << 8);
    layout.recordLength = static_cast<uint16_t>(u[10] | u[11] << 8);
    layout.tableFlags = u[28];
    layout.languageDriver = u[29];
    // The smallest usable header is the 32-byte prefix plus one 32-byte descriptor, so anything
    // under 64 cannot describe a field.
    if (layout.headerLength < kDbfFixedHeaderSize + 32)
        return Bad(fileName, "header length " + std::to_string(layout.headerLength) +
                                 " leaves no room for a field");
    if (layout.headerLength > fileSize)
        return Bad(fileName, "header length " + std::to_string(layout.headerLength) +
                                 " is beyond the end of the file (" + std::to_string(fileSize) +
                                 " bytes)");
    // A record needs its leading byte plus at least one byte of field data, because field offsets
    // start at 1.
    if (layout.recordLength < 2)
        return Bad(fileName,
                   "record length " + std::to_string(layout.recordLength) + " is too small");
    return layout;
}

// Expects the whole header (headerLength bytes) and a layout from ParseDbfPrefix. Fields, the
// null-flag index and the memo style are reset first, so a repeated call does not append to an
// earlier result.
Status ParseDbfFields(std::string_view h, DbfLayout& layout, const std::string& fileName) {
    layout.fields.clear();
    layout.nullFlagsField = -1;
    layout.memoStyle = MemoStyle::None;
    // offset starts at 1 because byte 0 of each record comes before every field; nullable counts
    // the null bits handed out so far.
    size_t pos = kDbfFixedHeaderSize;
    uint32_t offset = 1;
    int nullable = 0;
    bool terminated = false;
    // Descriptors are read until the 0x0D terminator byte or the end of the header, whichever
    // comes first.
    while (pos < h.size()) {
        if (h[pos] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + 32 > h.size())
            return Bad(fileName, "field descriptor " + std::to_string(layout.fields.size() + 1) +
                                     " runs past the end of the header");
        const char* d = h.data() + pos;
        FieldInfo f;
        // A name fills at most 11 bytes and ends at the first NUL, so an 11-character name with no
        // NUL is still accepted.
        size_t nameLen = strnlen(d, 11);
        f.name.assign(d, nameLen);
        if (f.name.empty())
            return Bad(fileName,
                       "field " + std::to_string(layout.fields.size() + 1) + " has no name");
        char type = d[11];
        if (!IsKnownFieldType(type)) {
            // Printable type letters appear quoted in the message, other bytes in hex.
            std::string shown = (type >= 0x20 && type < 0x7F)
                                    ? std::string("'") + type + "'"
                                    : Hex(static_cast<unsigned char>(type));
            return Bad(fileName, "field " + f.name + " has an unknown type " + shown);
        }
        f.type = static_cast<FieldType>(type);
        f.width = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<uint8_t>(d[17]);
        // Descriptor flags are read only for versions 0x30-0x32; every other version gets 0, so
        // none of its fields is nullable.
        f.flags = layout.IsFoxPro30() ? static_cast<uint8_t>(d[18]) : 0;
        f.offset = offset;
        if (f.width == 0) return Bad(fileName, "field " + f.name + " has width 0");
        // Types read at a fixed size must match it exactly; for example, a Date field of width 6
        // is rejected.
        uint32_t fixed = FixedWidth(f.type);
        if (fixed != 0 && f.width != fixed)
            return Bad(fileName, "field " + f.name + " of type " + std::string(1, type) +
                                     " has width " + std::to_string(f.width) + " instead of " +
                                     std::to_string(fixed));
        // The width decides the pointer style: 10 means ASCII digits, 4 means binary, and anything
        // else is corrupt. With several memo fields, the last one's style is kept.
        if (f.IsMemo()) {
            MemoStyle style = f.width == 10  ? MemoStyle::Ascii10
                              : f.width == 4 ? MemoStyle::Binary4
                                             : MemoStyle::None;
            if (style == MemoStyle::None)
                return Bad(fileName,
                           "memo field " + f.name + " has width " + std::to_string(f.width));
            layout.memoStyle = style;
        }
        // The _NullFlags column takes no bit itself; every other field flagged nullable gets the
        // next bit in descriptor order, 0, 1, 2 and so on.
        if (f.type == FieldType::NullFlags) {
            layout.nullFlagsField = static_cast<int>(layout.fields.size());
        } else if (f.flags & kFieldNullable) {
            f.nullBit = nullable++;
        }
        offset += f.width;
        layout.fields.push_back(std::move(f));
        pos += 32;
        // The cap stops a huge corrupt header from building an unbounded field list.
        if (layout.fields.size() > 2048) return Bad(fileName, "too many fields");
    }
    (void)terminated;  // a header that ends right after the last descriptor is accepted
    if (layout.fields.empty()) return Bad(fileName, "table has no fields");
    // The widths plus the leading byte must add up to recordLength exactly: widths 10 and 8 give
    // offsets 1 and 11 and require recordLength 19.
    if (offset != layout.recordLength)
        return Bad(fileName, "record length " + std::to_string(layout.recordLength) +
                                 " disagrees with the fields (" + std::to_string(offset) + ")");
    // The flags column must hold one bit per nullable field. For example, 9 nullable fields need
    // width 2 (16 bits), since width 1 gives only 8.
    if (nullable > 0 && layout.nullFlagsField >= 0) {
        const FieldInfo& nf = layout.fields[static_cast<size_t>(layout.nullFlagsField)];
        if (static_cast<int>(nf.width) * 8 < nullable)
            return Bad(fileName, "_NullFlags is too short for the NULL-capable fields");
    } else if (nullable > 0) {
        for (FieldInfo& f : layout.fields) f.nullBit = -1;  // no flags column: nothing is NULL
    }
    // The memo file kind is set only when a memo field exists: versions 0x83, 0x8B and 0xCB get
    // DBT, every other version FPT.
    if (layout.memoStyle != MemoStyle::None)
        layout.memoKind =
            (layout.version == 0x83 || layout.version == 0x8B || layout.version == 0xCB)
                ? MemoKind::Dbt
                : MemoKind::Fpt;
    return Status::Ok();
}

// Builds the layout of a new table with recordCount 0 and no update date. Errors are
// InvalidArgument because they come from the caller's schema, not from a file.
Result<DbfLayout> LayoutFromSchema(const Schema& schema, const std::string& fileName) {
    auto bad = [&](const std::string& problem) {
        return Status::InvalidArgument(fileName + ": " + problem);
    };
    if (schema.empty()) return bad("a table needs at least one field");
    if (schema.size() > 254) return bad("too many fields");
    // A first pass over the schema decides the table variant, because the memo width and the
    // binary flags of later fields depend on it.
    bool memo = false, fox = false;
    for (const FieldSpec& s : schema) {
        if (s.type == FieldType::Memo) memo = true;
        if (s.type == FieldType::Integer || s.type == FieldType::DateTime ||
            s.type == FieldType::Currency || s.type == FieldType::Double)
            fox = true;
    }
    DbfLayout layout;
    // FoxPro-only types take precedence over memo: a schema with both a Memo and an Integer field
    // becomes version 0x30 with 4-byte binary memo pointers.
    layout.version = fox ? 0x30 : memo ? 0xF5 : 0x03;
    layout.languageDriver = kLanguageDriverCp1250;
    layout.memoStyle = memo ? (fox ? MemoStyle::Binary4 : MemoStyle::Ascii10) : MemoStyle::None;
    layout.memoKind = memo ? MemoKind::Fpt : MemoKind::None;
    if (memo) layout.tableFlags |= kTableFlagMemo;
    uint32_t offset = 1;
    for (const FieldSpec& s : schema) {
        FieldInfo f;
        f.name = StoredFieldName(s.name);
        if (f.name.empty()) return bad("a field has no name");
        // The character rules apply to the name as StoredFieldName returns it, which is the name
        // written to the header.
        for (char c : f.name) {
            bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            if (!ok) return bad("field name " + s.name + " has a character other than A-Z, 0-9, _");
        }
        if (f.name[0] >= '0' && f.name[0] <= '9')
            return bad("field name " + s.name + " starts with a digit");
        // Duplicates are compared on stored names, so two specs that store the same name are
        // rejected.
        for (const FieldInfo& other : layout.fields)
            if (other.name == f.name) return bad("field name " + f.name + " appears twice");
        f.type = s.type;
        int width = s.width, decimals = s.decimals;
        switch (s.type) {
            case FieldType::Character:
                if (width < 1 || width > 254)
                    return bad("field " + f.name + ": width must be 1-254");
                decimals = 0;
                break;
            case FieldType::Numeric:
            case FieldType::Float:
                if (width < 1 || width > 20) return bad("field " + f.name + ": width must be 1-20");
                // Decimals must leave room for at least a digit and the point: width 5 allows up
                // to 3 decimals, and widths 1 and 2 allow none.
                if (decimals < 0 || (decimals > 0 && decimals > width - 2))
                    return bad("field " + f.name + ": decimals do not fit the width");
                break;
            case FieldType::Date:
                width = 8;
                decimals = 0;
                break;
            case FieldType::Logical:
                width = 1;
                decimals = 0;
                break;
            case FieldType::Memo:
                width = fox ? 4 : 10;
                decimals = 0;
                break;
            case FieldType::Integer:
                width = 4;
                decimals = 0;
                f.flags = kFieldBinary;
                break;
            case FieldType::DateTime:
                width = 8;
                decimals = 0;
                f.flags = kFieldBinary;
                break;
            case FieldType::Currency:
                width = 8;
                decimals = 4;
                f.flags = kFieldBinary;
                break;
            case FieldType::Double:
                width = 8;
                // Out-of-range Double decimals are reset to 0 rather than rejected.
                if (decimals < 0 || decimals > 18) decimals = 0;
                f.flags = kFieldBinary;
                break;
            default:
                return bad("field " + f.name + ": type " +
                           std::string(1, static_cast<char>(s.type)) + " cannot be created");
        }
        // Memo fields in 0x30 tables carry no descriptor flags.
        if (fox && s.type == FieldType::Memo) f.flags = 0;
        f.width = static_cast<uint32_t>(width);
        f.decimals = static_cast<uint8_t>(decimals);
        f.offset = offset;
        offset += f.width;
        layout.fields.push_back(std::move(f));
    }
    // Checked before narrowing to 16 bits; 254 Character fields of width 254 plus the leading byte
    // would not fit.
    if (offset > 65535) return bad("records longer than 65535 bytes");
    layout.recordLength = static_cast<uint16_t>(offset);
    // The header is the prefix, one descriptor per field, the 0x0D terminator, and 263 extra bytes
    // in 0x30 tables. Three fields give 129 bytes, or 392 with the extra bytes.
    size_t headerLength = kDbfFixedHeaderSize + 32 * schema.size() + 1 + (fox ? 263 : 0);
    layout.headerLength = static_cast<uint16_t>(headerLength);
    return layout;
}

// The string starts zero-filled, so name bytes after the name and every header byte not set here
// are NUL. headerLength must leave room for all descriptors and the terminator, as
// LayoutFromSchema computes it.
std::string BuildDbfHeader(const DbfLayout& layout) {
    std::string h(layout.headerLength, '\0');
    h[0] = static_cast<char>(layout.version);
    h[1] = static_cast<char>(layout.updateYear);
    h[2] = static_cast<char>(layout.updateMonth);
    h[3] = static_cast<char>(layout.updateDay);
    StoreLe32(h.data() + 4, layout.recordCount);
    StoreLe16(h.data() + 8, layout.headerLength);
    StoreLe16(h.data() + 10, layout.recordLength);
    h[28] = static_cast<char>(layout.tableFlags);
    h[29] = static_cast<char>(layout.languageDriver);
    size_t pos = kDbfFixedHeaderSize;
    for (const FieldInfo& f : layout.fields) {
        char* d = h.data() + pos;
        // At most 10 name bytes are copied, so byte 10 of the name area stays NUL.
        std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
        d[11] = static_cast<char>(f.type);
        // Offsets and flags are written only for versions 0x30-0x32; ParseDbfFields likewise reads
        // flags only for those versions.
        if (layout.IsFoxPro30()) StoreLe32(d + 12, f.offset);
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        if (layout.IsFoxPro30()) d[18] = static_cast<char>(f.flags);
        pos += 32;
    }
    // The terminator directly follows the last descriptor; this is where ParseDbfFields stops
    // reading.
    h[pos] = 0x0D;
    return h;
}

// Patches bytes 1-7 of an existing header in place, so h must point at a buffer of at least 8
// bytes.
void StoreHeaderCountAndDate(char* h, uint32_t count, int year, int month, int day) {
    // Years are stored as years since 1900, as dBase III defined the byte.
    int y = year - 1900;
    // The year byte is clamped: years before 1900 store 0, and years more than 255 past 1900 store
    // 255. Month and day are written unchecked.
    h[1] = static_cast<char>(y < 0 ? 0 : y > 255 ? 255 : y);
    h[2] = static_cast<char>(month);
    h[3] = static_cast<char>(day);
    StoreLe32(h + 4, count);
}

}  // namespace vux::xbase
