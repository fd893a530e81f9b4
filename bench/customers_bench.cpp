// The customer selection on the large demo device (20,000 customers): the
// list opened in NAZIV_TAG order, and a search by the beginning of the name
// or of the code as the dialog filters (record order), each through the
// table-bound grid to its first screen of rows (12). Beside it SQLite with an
// index on the same column answers the same question.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "articles_sqlite.h"
#include "demo_device.h"
#include "grid/gridctrl.h"
#include "platform/device_root.h"
#include "xbase/literal.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vux;

constexpr const char* kCustomers = "\\My documents\\vux\\kupci";
constexpr int kScreenRows = 12;

// Built once through TheDevice and shared by every benchmark. It holds the demo device on disk, an
// in-memory SQLite copy of kupci's KUPEC and NAZIV_K1 columns, and the sampled search prefixes.
struct Device {
    fs::path root;
    std::vector<std::string> namePrefixes, codePrefixes;
    sqlite3* db = nullptr;
    Device() {
        root = fs::temp_directory_path() / ("vux_customers_bench_" + std::to_string(::getpid()));
        std::ostringstream log;
        if (!vuxdb::MakeDemoDevice(root, {20000, 1000, 100}, fs::path(), log).ok()) std::abort();
        SetCurrentDeviceRoot(DeviceRoot(root));
        sqlite3_open(":memory:", &db);
        bench::SqliteExec(db, "CREATE TABLE kupci(kupec TEXT, naziv TEXT)");
        bench::SqliteExec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO kupci VALUES(?,?)", -1, &insert, nullptr);
        auto kupci = xbase::Table::Open(root / "My Documents" / "vux" / "kupci");
        if (!kupci.ok()) std::abort();
        // The fixed seed 5 picks the same records on every run: about one in 100, so roughly 200
        // of 20,000. Each pick gives a 6-character name prefix and a 5-character code prefix.
        std::mt19937 rnd(5);
        const int64_t n = (*kupci)->RecordCount();
        for (int64_t r = 1; r <= n; ++r) {
            (*kupci)->Go(r);
            const std::string code = (*kupci)->Str("KUPEC"), name = (*kupci)->Str("NAZIV_K1");
            sqlite3_bind_text(insert, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            if (rnd() % 100 == 0) {
                namePrefixes.push_back(name.substr(0, 6));
                codePrefixes.push_back(code.substr(0, 5));
            }
        }
        sqlite3_finalize(insert);
        bench::SqliteExec(db, "COMMIT");
        // Both indexes are built after the bulk load, one per searched column.
        bench::SqliteExec(db, "CREATE INDEX naziv_i ON kupci(naziv)");
        bench::SqliteExec(db, "CREATE INDEX kupec_i ON kupci(kupec)");
    }
    ~Device() {
        sqlite3_close(db);
        fs::remove_all(root);
    }
};

// The function-local static is built on first use and removed, with its directory, at program
// exit.
Device& TheDevice() {
    static Device device;
    return device;
}

// The first screen as the view asks for it: every cell of the visible rows.
int64_t FirstScreen(grid::CGridCtrl& grid) {
    int64_t cells = 0;
    // Hints rows 1 to 12 before any cell is read, as the view does before drawing.
    grid.CacheHint(1, kScreenRows);
    // Counts non-empty cells, and stops early when the table has fewer than 12 rows.
    for (int r = 1; r <= kScreenRows && r <= grid.RecordCount(); ++r)
        for (int c = 0; c < grid.ColumnCount(); ++c) cells += !grid.CellText(r, c).empty();
    return cells;
}

void BM_OpenList_vux(benchmark::State& state) {
    TheDevice();
    for (auto _ : state) {
        // A fresh grid in each iteration means every measured open includes attaching the table
        // and reading the first screen.
        grid::CGridCtrl grid(1003);
        grid.AttachTable(kCustomers, "NAZIV_TAG");
        benchmark::DoNotOptimize(FirstScreen(grid));
        grid.DetachTable();
    }
}

void BM_OpenList_sqlite(benchmark::State& state) {
    sqlite3* db = TheDevice().db;
    sqlite3_stmt* q = nullptr;
    // Prepared once, outside the timed loop; each iteration only steps and resets.
    sqlite3_prepare_v2(db, "SELECT kupec, naziv FROM kupci ORDER BY naziv LIMIT 12", -1, &q, nullptr);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(q) == SQLITE_ROW) ++rows;
        sqlite3_reset(q);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(q);
}

// field 0: the name, 1: the code.
void BM_Search_vux(benchmark::State& state) {
    Device& d = TheDevice();
    const bool byName = state.range(0) == 0;
    const auto& prefixes = byName ? d.namePrefixes : d.codePrefixes;
    size_t i = 0;
    int64_t cells = 0;
    for (auto _ : state) {
        grid::CGridCtrl grid(1003);
        // No order tag is given, so the filter expression "FIELD = 'prefix'" yields matching rows
        // in record order.
        grid.AttachTable(kCustomers, {},
                         std::string(byName ? "NAZIV_K1" : "KUPEC") + " = " +
                             xbase::QuoteLiteral(prefixes[i++ % prefixes.size()]));
        cells += FirstScreen(grid);
        grid.DetachTable();
    }
    // Cells shown per search: proof that the searches find their rows.
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells) / state.iterations());
}

void BM_Search_sqlite(benchmark::State& state) {
    Device& d = TheDevice();
    const bool byName = state.range(0) == 0;
    const auto& prefixes = byName ? d.namePrefixes : d.codePrefixes;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(d.db,
                       byName ? "SELECT kupec, naziv FROM kupci WHERE naziv >= ?1 AND naziv < ?1 || char(255) LIMIT 12"
                              : "SELECT kupec, naziv FROM kupci WHERE kupec >= ?1 AND kupec < ?1 || char(255) LIMIT 12",
                       -1, &q, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& p = prefixes[i++ % prefixes.size()];
        sqlite3_bind_text(q, 1, p.c_str(), -1, SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(q) == SQLITE_ROW) ++rows;
        sqlite3_reset(q);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(q);
}

BENCHMARK(BM_OpenList_vux)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenList_sqlite)->Unit(benchmark::kMicrosecond);
// Argument 0 searches by name and 1 by code, as state.range(0) is read above.
BENCHMARK(BM_Search_vux)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_sqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// BENCHMARK_MAIN supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
