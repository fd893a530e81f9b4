// The layouts of every table the program uses, as data: fields in their
// stored order (several operations read fields by position), and index tags
// with their key expressions and filters. Used to create the temporary print
// tables, to make demo devices and to rebuild a damaged index.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vux::store {

struct FieldLayout {
    std::string name;  // as stored: at most 10 characters
    char type;         // 'C' text, 'N' number
    int width;
    int decimals;
};

struct TagLayout {
    std::string name;        // as stored: at most 10 characters
    std::string expression;  // key expression
    std::string filter;      // every tag keeps live records only
};

enum class TableRole {
    MasterData,  // from the host, required at start
    Document,    // from the host, filled and emptied here, required at start
    Transfer,    // from the host, optional
    Temporary,   // made by the print module for one job
};

struct TableLayout {
    std::string name;  // file name without extension, as the program spells it
    TableRole role;
    std::vector<FieldLayout> fields;
    std::vector<TagLayout> tags;  // the first tag serves seeks without a selected tag
};

inline constexpr const char* kLiveRecordsFilter = ".NOT. DELETED()";

// Every table, required tables first in the order of the start-up check.
const std::vector<TableLayout>& Catalogue();

// The layout of `table` (case-insensitive), or nullptr.
const TableLayout* FindLayout(std::string_view table);

// The tables that must be present at start, in the order they are checked.
std::vector<const TableLayout*> RequiredTables();

}  // namespace vux::store
