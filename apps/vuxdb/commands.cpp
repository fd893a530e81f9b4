/*
 * Lists every vuxdb command once, in a static vector, for the code that dispatches a command and
 * prints usage. Each entry gives the name, a synopsis of its arguments, a description, a count and
 * the function to run. Some entries also give a space-separated list of the options the command
 * accepts. The count matches the leading arguments of the synopsis: 3 for seek's TABLE TAG VALUE
 * and 2 for create's TABLE SCHEMA. delete and recall, which may take any number of record numbers
 * after TABLE, end their entries with true.
 */
#include "commands.h"

namespace vuxdb {

// One line per command; a new command adds its line and its cmd_*.cpp.
const std::vector<Command>& Commands() {
    // A function-local static is built once, on the first call, so every caller shares the same
    // vector.
    static const std::vector<Command> commands = {
        {"info", "TABLE [--json]", "header, fields and index tags with their expressions", 1,
         RunInfo, "json"},
        {"schema", "TABLE", "the table's layout in the form create reads", 1, RunSchema},
        {"dump",
         "TABLE [--tag T] [--filter EXPR] [--csv | --json] [--skip-deleted] [--limit N]",
         "records (number first, * marks a deleted one) in table or tag order", 1, RunDump,
         "tag filter csv json skip-deleted limit"},
        {"seek", "TABLE TAG VALUE", "the first record whose key begins with VALUE", 3, RunSeek},
        {"check", "TABLE [--json]", "compare every tag with keys computed from the records", 1,
         RunCheck, "json"},
        {"reindex", "TABLE",
         "rebuild the index from its tag definitions (a damaged index of a table the program "
         "knows: from the program's own definitions)",
         1, RunReindex},
        {"repair", "TABLE", "the same as reindex", 1, RunReindex},
        {"index", "TABLE TAG KEY [--for EXPR]",
         "make tag TAG on the key expression KEY (replacing a tag of that name); the other tags "
         "stay when the index can be read",
         3, RunIndex, "for"},
        {"create", "TABLE SCHEMA [--force]",
         "make a table and its index from a schema file (docs/vuxdb.md; - reads it from standard "
         "input); an existing table only with --force",
         2, RunCreate, "force"},
        {"import-csv", "TABLE FILE [--delimiter C] [--decimal-comma] [--allow-cut]",
         "append the rows of a CSV file (first row: field names; - is standard input): all of "
         "them or, on the first bad value, none",
         2, RunImportCsv, "delimiter decimal-comma allow-cut"},
        {"export-csv", "TABLE FILE",
         "write the live records as CSV with a header row (- is standard output)", 2,
         RunExportCsv},
        {"pack", "TABLE", "remove the records marked deleted", 1, RunPack},
        {"delete", "TABLE [RECNO...] [--filter EXPR]",
         "mark records deleted: by number, or every record the filter is true for", 1, RunDelete,
         "filter", true},
        {"recall", "TABLE [RECNO...] [--filter EXPR]",
         "take the deletion mark off records: by number or by filter", 1, RunRecall, "filter",
         true},
        {"zap", "TABLE --yes", "remove every record (only with --yes)", 1, RunZap, "yes"},
        {"demo", "DIR [--articles N] [--customers N] [--promotions N]",
         "make a demo device (settings, every table with its index, printer files)", 1, nullptr},
    };
    // The returned reference stays valid for the whole run, because the vector is static.
    return commands;
}

}  // namespace vuxdb
