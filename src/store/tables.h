// Opening tables with the user told why not, and emptying tables.
#pragma once

#include <optional>
#include <string>

#include "store/data_table.h"

namespace vux::store {

// True when a file or folder of that device path exists.
bool FileExists(const std::string& devicePath);

// Opens the table at `devicePath` (without extension). A missing file says
// "Tabela %S ne obstaja!", a table that cannot be opened "Ne morem odpreti
// tabele %S" (with the path), each only when `showMessages`.
std::optional<DataTable> OpenTableChecked(const std::string& devicePath, bool showMessages);

// Removes every record. "Ne morem brisati tabele" when it cannot be opened.
bool EmptyTable(const std::string& devicePath);

// True when the file holds no record at all, deleted ones included; false
// also when the table cannot be opened.
bool IsTableEmpty(const std::string& devicePath);

}  // namespace vux::store
