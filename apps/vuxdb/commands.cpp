#include "commands.h"

namespace vuxdb {

// One line per command; a new command adds its line and its cmd_*.cpp.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"info", "TABLE", "header, fields and index tags with their expressions", 1, RunInfo},
        {"dump", "TABLE [--tag T] [--filter EXPR] [--csv] [--limit N]",
         "records (number first) in table or tag order", 1, RunDump, "tag filter csv limit"},
        {"seek", "TABLE TAG VALUE", "the first record whose key begins with VALUE", 3, RunSeek},
        {"check", "TABLE", "compare every tag with keys computed from the records", 1, RunCheck},
        {"reindex", "TABLE", "rebuild the index from its tag definitions", 1, RunReindex},
        {"create", "TABLE SCHEMA [--force]",
         "make a table and its index from a schema file (docs/vuxdb.md); an existing table only "
         "with --force",
         2, RunCreate, "force"},
        {"import-csv", "TABLE FILE [--delimiter C] [--decimal-comma] [--allow-cut]",
         "append the rows of a CSV file (first row: field names): all of them or, on the first "
         "bad value, none",
         2, RunImportCsv, "delimiter decimal-comma allow-cut"},
        {"export-csv", "TABLE FILE", "write the live records as CSV with a header row", 2,
         RunExportCsv},
        {"demo", "DIR [--articles N] [--customers N] [--promotions N]",
         "make a demo device (settings, every table with its index, printer files)", 1, nullptr},
    };
    return commands;
}

}  // namespace vuxdb
