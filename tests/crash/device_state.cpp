/*
 * Snapshots a device into a flat string map and checks the invariants a crash must not break.
 * ReadRows and Join turn each table into text, one line per live row, so two snapshots compare as
 * plain strings. Parse turns that text back into rows for CheckInvariants, which weighs a start
 * snapshot against a later one. CheckTablesOpen reports tables or indexes that will not open
 * read-only. Each check gathers its failures as "; "-separated text, and an empty string means it
 * held.
 */
#include "crash/device_state.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "store/catalogue.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/paths.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vux::crash {
namespace fs = std::filesystem;

namespace {

const char* const kTables[] = {"glavedok", "vsebdok", "glavearh", "vseb_arh",
                               "zaloga",   "splosni", "prenos"};
const char* const kHostFiles[] = {"prenglav.DBF", "prenglav.IDX", "prenvseb.DBF", "prenvseb.IDX"};

using Row = std::map<std::string, std::string>;

// Live rows of a table by field name, trimmed, read from a host path.
std::vector<Row> ReadRows(const std::string& devicePath, const std::string& layoutName) {
    std::vector<Row> rows;
    const store::TableLayout* layout = store::FindLayout(layoutName);
    auto table = store::DataTable::Open(devicePath);
    // A missing layout or a table that fails to open yields no rows, which reads the same as an
    // empty table.
    if (!layout || !table.ok()) return rows;
    for (bool on = table->First(); on; on = table->Next()) {
        Row row;
        for (size_t i = 0; i < layout->fields.size(); ++i) {
            // Field i of the layout is read at column i + 1, so the layout's field order must
            // match the table's columns; text is converted from the current code page to UTF-8.
            row[layout->fields[i].name] =
                CurrentCodePage().ToUtf8(store::Trim(table->TextAt(static_cast<int>(i) + 1)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Example: the row {ARTIKEL: 100, ZALOGA: 10} becomes "ARTIKEL=100|ZALOGA=10|\n"; the map keeps
// names sorted, so equal rows always join to equal text.
std::string Join(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& row : rows) {
        for (const auto& [name, value] : row) out += name + "=" + value + "|";
        out += "\n";
    }
    return out;
}

// Each line becomes one row: the first "=" after a field's start ends the name and the next "|"
// ends the value. For "ARTIKEL=100|ZALOGA=10|" the first pass finds eq 7 and bar 11, giving
// ARTIKEL=100, then resumes at 12 for ZALOGA=10. An empty line gives an empty row.
std::vector<Row> Parse(const std::string& joined) {
    std::vector<Row> rows;
    std::istringstream in(joined);
    for (std::string line; std::getline(in, line);) {
        Row row;
        size_t at = 0;
        while (at < line.size()) {
            size_t bar = line.find('|', at), eq = line.find('=', at);
            row[line.substr(at, eq - at)] = line.substr(eq + 1, bar - eq - 1);
            at = bar + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives "size:hash" of the file's bytes, or "-" when it cannot be opened; CheckInvariants takes
// "-" as a missing copy.
std::string Digest(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "-";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return std::to_string(s.size()) + ":" + std::to_string(h);
}

fs::path DataFolder(const fs::path& root) {
    return DeviceRoot(root).ResolveOrEmpty(store::kDataFolder);
}

// Text that is not a number reads as 0, so a blank quantity moves no stock.
double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The trailing digits of a document number as a counter value.
long long NumberCounter(const std::string& number) {
    // Walks back over trailing digits: "RAC0007" stops at 3 and gives 7; a number without trailing
    // digits, the empty one included, gives -1.
    size_t at = number.size();
    while (at > 0 && std::isdigit(static_cast<unsigned char>(number[at - 1]))) --at;
    return at == number.size() ? -1 : std::atoll(number.c_str() + at);
}

}  // namespace

// Each failure appends "file: status; ". Data-folder tables are opened read-only and their
// production index is checked against the table. The two host table copies are checked only when
// present, and without an index.
std::string CheckTablesOpen(const fs::path& root, const std::string& transferDevicePath) {
    const fs::path transferFolder = DeviceRoot(root).ResolveOrEmpty(transferDevicePath);
    std::string why;
    auto check = [&](const fs::path& dbf, bool withIndex) {
        xbase::OpenOptions o;
        o.readOnly = true;
        auto t = xbase::Table::Open(dbf, o);
        if (!t.ok()) {
            why += dbf.filename().string() + ": " + t.status().ToString() + "; ";
            return;
        }
        if (!withIndex) return;
        // An ok result holding no index means the table has none, so only an attached index is
        // checked against its table.
        auto index = xbase::AttachProductionIndex(**t);
        if (!index.ok()) {
            why += dbf.filename().string() + " index: " + index.status().ToString() + "; ";
        } else if (*index) {
            if (Status s = xbase::CheckTable(**t); !s.ok())
                why += dbf.filename().string() + " index: " + s.ToString() + "; ";
        }
    };
    for (const auto& e : fs::directory_iterator(DataFolder(root))) {
        std::string ext = e.path().extension().string();
        // Extensions are upper-cased so that ".dbf" and ".DBF" both count.
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".DBF") check(e.path(), true);
    }
    for (const char* name : {"prenglav.DBF", "prenvseb.DBF"}) {
        if (fs::exists(transferFolder / name)) check(transferFolder / name, false);
    }
    return why;
}

DeviceState ReadDeviceState(const fs::path& root, const std::string& transferDevicePath) {
    // Done before the reads below, which are given device paths rather than `root`.
    SetCurrentDeviceRoot(DeviceRoot(root));
    const fs::path data = DataFolder(root);
    const fs::path transferFolder = DeviceRoot(root).ResolveOrEmpty(transferDevicePath);
    DeviceState state;
    for (const char* table : kTables) {
        state[std::string("table:") + table] = Join(ReadRows(store::TablePath(table), table));
    }
    // An emptied archive went to the host: the host's lines are read for the stock.
    state["hostlines"] = Join(ReadRows(transferDevicePath + "\\prenvseb", "vseb_arh"));
    state["lock"] = fs::exists(data / "vux.rdy") ? "yes" : "no";
    for (const char* name : kHostFiles) state[std::string("host:") + name] = Digest(transferFolder / name);
    return state;
}

Verdicts CheckInvariants(const fs::path& root, const std::string& transferDevicePath,
                         const DeviceState& start, const DeviceState& now) {
    const fs::path transferFolder = DeviceRoot(root).ResolveOrEmpty(transferDevicePath);
    Verdicts v;

    // Document types come from the later snapshot; typeOf points into `types`, which lives until
    // the function returns.
    const auto types = Parse(now.at("table:splosni"));
    std::map<std::string, const Row*> typeOf;
    for (const Row& t : types) typeOf[t.at("KRATICA")] = &t;
    // A type whose V_ZALOGO is "+" adds stock and "-" removes it; any other value, or an unknown
    // type, moves nothing.
    auto sign = [&](const std::string& kratica) {
        auto it = typeOf.find(kratica);
        if (it == typeOf.end()) return 0;
        const std::string& z = it->second->at("V_ZALOGO");
        return z == "+" ? 1 : z == "-" ? -1 : 0;
    };
    auto menu = [&](const std::string& kratica) {
        auto it = typeOf.find(kratica);
        return it == typeOf.end() ? std::string() : it->second->at("MENU");
    };

    const auto open = Parse(now.at("table:glavedok"));
    const auto openLines = Parse(now.at("table:vsebdok"));
    const auto headers = Parse(now.at("table:glavearh"));
    auto archived = Parse(now.at("table:vseb_arh"));
    // An emptied archive went to the host: its lines moved stock all the same.
    if (archived.empty() && headers.empty()) archived = Parse(now.at("hostlines"));

    // Stock: the start plus the movement of every line of the day's
    // documents (those archived before the day moved stock before it).
    std::set<std::string> before;
    for (const Row& h : Parse(start.at("table:glavearh"))) before.insert(h.at("STEVILKA"));
    std::map<std::string, double> expected;
    for (const Row& r : Parse(start.at("table:zaloga"))) expected[r.at("ARTIKEL")] += Number(r.at("ZALOGA"));
    // Only the first open header's type decides. The lines of an open document whose type's menu
    // is "PRE" are not counted, and none are counted when nothing is open.
    const bool openSale = !open.empty() && menu(open[0].at("KRATICA")) != "PRE";
    if (openSale) {
        for (const Row& l : openLines) expected[l.at("ARTIKEL")] += sign(l.at("KRATICA")) * Number(l.at("KOLICINA"));
    }
    // Example: start stock 10 of article 100 and a new archived line of type RAC ("-") for 1 piece
    // give an expected 9.
    for (const Row& l : archived) {
        if (before.count(l.at("STEVILKA"))) continue;
        expected[l.at("ARTIKEL")] += sign(l.at("KRATICA")) * Number(l.at("KOLICINA"));
    }
    std::map<std::string, double> stored;
    for (const Row& r : Parse(now.at("table:zaloga"))) stored[r.at("ARTIKEL")] += Number(r.at("ZALOGA"));
    for (const auto& [article, value] : expected) {
        // Reading stored[article] inserts 0 for an article the later stock lacks, so it is
        // reported against its expected value; differences under 1e-6 are taken as rounding.
        if (std::fabs(stored[article] - value) > 1e-6) {
            v.stockMatches += article + " stored " + std::to_string(stored[article]) + " expected " +
                              std::to_string(value) + "; ";
        }
    }

    // Documents: one open at most, its lines with it, each archived once.
    if (open.size() > 1) v.onePlace += std::to_string(open.size()) + " open headers; ";
    // With nothing open the number is empty, so any working line at all counts as one without its
    // header.
    const std::string openNumber = open.empty() ? std::string() : open[0].at("STEVILKA");
    for (const Row& l : openLines) {
        if (l.at("STEVILKA") != openNumber) {
            v.onePlace += "working line of " + l.at("STEVILKA") + " without its header; ";
            break;
        }
    }
    std::set<std::string> numbers;
    for (const Row& h : headers) {
        if (!numbers.insert(h.at("STEVILKA")).second) v.onePlace += h.at("STEVILKA") + " archived twice; ";
        if (h.at("STEVILKA") == openNumber) v.onePlace += openNumber + " open and archived; ";
        auto type = typeOf.find(h.at("KRATICA"));
        // A header number above its type's counter in the later snapshot means the counter was not
        // advanced past a number already used.
        if (type != typeOf.end() &&
            NumberCounter(h.at("STEVILKA")) > store::CounterValue(type->second->at("STEVILKA"))) {
            v.onePlace += h.at("STEVILKA") + " above its type's counter; ";
        }
    }
    // Checks the archive line table itself, not the host lines used for stock, against the header
    // numbers gathered above; only the first stray line is reported.
    for (const Row& l : Parse(now.at("table:vseb_arh"))) {
        if (!numbers.count(l.at("STEVILKA"))) {
            v.onePlace += "archived line of " + l.at("STEVILKA") + " without its header; ";
            break;
        }
    }

    // Holds when the lock file exists exactly while an open header exists; this verdict is
    // assigned, not appended.
    if ((now.at("lock") == "yes") != !open.empty()) {
        v.lockMatches = std::string("lock ") + now.at("lock") + " with " + std::to_string(open.size()) + " open";
    }

    int present = 0;
    for (const char* name : kHostFiles) present += now.at(std::string("host:") + name) != "-";
    // None or all four host copies pass; any partial set fails.
    if (present != 0 && present != 4) v.hostWhole += std::to_string(present) + " of 4 copies; ";
    if (fs::exists(transferFolder)) {
        for (const auto& e : fs::directory_iterator(transferFolder)) {
            if (e.path().extension() == ".vuxnew") v.hostWhole += e.path().filename().string() + " left; ";
        }
    }
    // Any of these intent records still in the data folder means a step did not finish.
    for (const char* record : {"prenos.int", "prazni.int", "dokument.int"}) {
        if (fs::exists(DataFolder(root) / record)) v.hostWhole += std::string(record) + " left; ";
    }
    return v;
}

}  // namespace vux::crash
