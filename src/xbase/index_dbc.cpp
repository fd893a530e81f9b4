/*
 * Reads the long field names of a table from the database container its header links to. BackLink
 * pulls the linked path out of the table header. LongFieldNames looks for that file name beside
 * the table, ignoring case, and opens it read-only as a table. It finds the first undeleted
 * "Table" row named like the table's file stem, then gathers the undeleted "Field" rows whose
 * PARENTID is that row's OBJECTID, in record order.
 */
#include "xbase/index_dbc.h"

#include <optional>

#include "platform/file_system.h"
#include "xbase/dbf_paths.h"
#include "xbase/table.h"

namespace vux::xbase {

namespace {

// Fixed-width fields and the NUL-padded link end in blanks or NULs.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string Underscored(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

// The NUL-padded path stored after the field descriptors of FoxPro tables.
std::string BackLink(const std::filesystem::path& tableFile) {
    // Every read failure here gives "", which LongFieldNames treats as a free table rather than an
    // error.
    auto in = io::CurrentFileSystem().Open(tableFile, io::OpenMode::Read);
    if (!in.ok()) return "";
    char head[32];
    if (!(*in)->Read(0, head, 32).ok()) return "";
    uint8_t version = static_cast<uint8_t>(head[0]);
    if (version != 0x30 && version != 0x31 && version != 0x32) return "";
    // The header length is little-endian at bytes 8-9 and must hold the 32-byte head, the 0x0D
    // terminator and the 263-byte link.
    size_t headerLength = static_cast<uint8_t>(head[8]) | (static_cast<uint8_t>(head[9]) << 8);
    if (headerLength < 32 + 1 + 263 || headerLength > 65535) return "";
    std::string header(headerLength, '\0');
    if (!(*in)->Read(0, header.data(), headerLength).ok()) return "";
    // Descriptors are 32 bytes long from offset 32, so only a 0x0D on such a boundary ends them.
    // With two fields it is at 96, and a 0x0D inside a descriptor is passed over.
    size_t end = header.find('\x0D', 32);
    while (end != std::string::npos && (end - 32) % 32 != 0) end = header.find('\x0D', end + 1);
    if (end == std::string::npos || end + 1 + 263 > headerLength) return "";
    // c_str() cuts the link at its first NUL before the trailing blanks are removed.
    return Trimmed(header.substr(end + 1, 263).c_str());
}

}  // namespace

Result<std::vector<std::string>> LongFieldNames(const std::filesystem::path& tableFile) {
    std::string link = BackLink(tableFile);
    if (link.empty()) return std::vector<std::string>{};
    // Backslashes become slashes so that filename() splits the link on any platform.
    for (char& c : link)
        if (c == '\\') c = '/';
    // The link's spelling may differ in case from the file's.
    // Only a container beside the table is followed: a link with folders
    // in it could lead anywhere.
    std::filesystem::path wanted = std::filesystem::path(link).filename();
    std::optional<std::filesystem::path> dbcFile;
    if (auto found = io::FindIgnoringCase(tableFile.parent_path(), wanted.string(), true))
        dbcFile = tableFile.parent_path() / *found;
    if (!dbcFile)
        return Status::NotFound("database container " + link + " of " + tableFile.string() +
                                " not found");
    OpenOptions options;
    options.readOnly = true;
    auto dbc = Table::Open(*dbcFile, options);
    if (!dbc.ok()) return dbc.status();
    Table& t = **dbc;
    if (!t.FieldNumber("OBJECTID") || !t.FieldNumber("PARENTID") || !t.FieldNumber("OBJECTTYPE") ||
        !t.FieldNumber("OBJECTNAME")) {
        return Status::Corruption(dbcFile->string() + ": not a database container");
    }
    // The container names a table as its file is named, blanks written as '_'.
    std::string stem = tableFile.stem().string();
    for (char& c : stem)
        if (c == ' ') c = '_';
    int64_t tableId = -1;
    for (bool ok = t.Top(); ok && !t.Eof(); ok = t.Skip(1)) {
        if (t.Deleted()) continue;
        if (NamesEqual(Trimmed(t.Str("OBJECTTYPE")), "Table") &&
            NamesEqual(Underscored(Trimmed(t.Str("OBJECTNAME"))), stem)) {
            tableId = t.Integer("OBJECTID");
            break;
        }
    }
    std::vector<std::string> names;
    // When no undeleted "Table" row matches, the result is an empty list, not an error.
    if (tableId < 0) return names;
    for (bool ok = t.Top(); ok && !t.Eof(); ok = t.Skip(1)) {
        if (t.Deleted()) continue;
        if (NamesEqual(Trimmed(t.Str("OBJECTTYPE")), "Field") && t.Integer("PARENTID") == tableId) {
            names.push_back(Trimmed(t.Str("OBJECTNAME")));
        }
    }
    return names;  // read only: the container closes with `dbc`, nothing to store
}

}  // namespace vux::xbase
