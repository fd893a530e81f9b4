// The table-bound grid on a big table: what a scroll costs. Counters give,
// per scrolled row, the rows read into the grid and the rows the table was
// stepped over, and the grid's own memory (the rows it holds) next to the
// table's size: the grid holds one block whatever the table's size.
//
// The table (1,000,000 records of the stock layout by default, or
// VUX_BENCH_RECORDS) is made once per run in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "articles_data.h"
#include "grid/gridctrl.h"
#include "platform/device_root.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using vux::bench::BenchRecords;
using vux::grid::CGridCtrl;

constexpr int kVisible = 8;  // rows of a list on the device's screen
const char* const kTable = "\\My documents\\vux\\zaloga";

// Anonymous resident memory (the table file's mapping not counted).
long RssAnonKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::strtol(line.c_str() + 8, nullptr, 10);
    return 0;
}

// A device root holding the stock table, made once.
struct Device {
    fs::path root;
    Device() {
        root = fs::temp_directory_path() / ("vux_grid_bench_" + std::to_string(getpid()));
        fs::create_directories(root / "My Documents" / "vux");
        vux::SetCurrentDeviceRoot(vux::DeviceRoot(root));
        auto table =
            vux::xbase::Table::Create(root / "My Documents" / "vux" / "zaloga",
                                      {{"ARTIKEL", vux::xbase::FieldType::Character, 16},
                                       {"ZALOGA", vux::xbase::FieldType::Numeric, 10, 3},
                                       {"TRAJANJE", vux::xbase::FieldType::Character, 10}});
        if (!table.ok()) std::abort();
        vux::xbase::Table& t = *table.value();
        char code[32];
        for (uint32_t i = 1, n = BenchRecords(); i <= n; ++i) {
            std::snprintf(code, sizeof code, "ART%08u", i);
            if (!t.AppendBlank().ok() || !t.SetStr(1, code).ok() ||
                !t.SetNumber(2, (i % 5000) / 8.0).ok() || !t.SetStr(3, "31.12.2027").ok())
                std::abort();
        }
        (void)t.Close();
    }
    ~Device() { fs::remove_all(root); }
};

Device& TheDevice() {
    static Device device;
    return device;
}

void Paint(CGridCtrl& grid, int top) {
    grid.CacheHint(top, top + kVisible - 1);
    for (int r = top; r < top + kVisible; ++r)
        for (int c = 0; c < grid.ColumnCount(); ++c) benchmark::DoNotOptimize(grid.CellText(r, c));
    grid.CacheHint(-1, -1);
}

void Report(benchmark::State& state, const CGridCtrl& grid, int64_t scrolled, long rssBefore) {
    const double per = static_cast<double>(std::max<int64_t>(1, scrolled));
    state.counters["records"] = grid.RecordCount();
    state.counters["rows_read_per_row"] = static_cast<double>(grid.rowsRead()) / per;
    state.counters["rows_moved_per_row"] = static_cast<double>(grid.rowsMoved()) / per;
    state.counters["rows_held"] = static_cast<double>(grid.windowLast() - grid.windowFirst());
    state.counters["rss_anon_growth_KiB"] = static_cast<double>(RssAnonKiB() - rssBefore);
}

// Line by line down through the first 100,000 rows, as a held arrow key does.
void GridScrollLines(benchmark::State& state) {
    TheDevice();
    const int rows = static_cast<int>(std::min<uint32_t>(100000, BenchRecords()) - kVisible);
    for (auto _ : state) {
        const long before = RssAnonKiB();
        CGridCtrl grid;
        grid.ResetFieldLayout();
        if (!grid.AttachTable(kTable)) std::abort();
        for (int top = 1; top <= rows; ++top) Paint(grid, top);
        Report(state, grid, rows, before);
        grid.DetachTable();
    }
}

// Page by page through the whole table.
void GridScrollPages(benchmark::State& state) {
    TheDevice();
    for (auto _ : state) {
        const long before = RssAnonKiB();
        CGridCtrl grid;
        grid.ResetFieldLayout();
        if (!grid.AttachTable(kTable)) std::abort();
        const int last = grid.RecordCount() - kVisible + 1;
        int pages = 0;
        for (int top = 1; top <= last; top += kVisible, ++pages) Paint(grid, top);
        Report(state, grid, static_cast<int64_t>(pages) * kVisible, before);
        grid.DetachTable();
    }
}

// From the top to the end and back: the table is stepped over every row
// in between (it moves only by stepping), the grid reads one block each way.
void GridJumpEndAndBack(benchmark::State& state) {
    TheDevice();
    for (auto _ : state) {
        CGridCtrl grid;
        grid.ResetFieldLayout();
        if (!grid.AttachTable(kTable)) std::abort();
        Paint(grid, 1);
        Paint(grid, grid.RecordCount() - kVisible + 1);
        Paint(grid, 1);
        state.counters["rows_read"] = static_cast<double>(grid.rowsRead());
        state.counters["rows_moved"] = static_cast<double>(grid.rowsMoved());
        grid.DetachTable();
    }
}

// Attaching with a filter counts the matches in one pass.
void GridAttachWithFilter(benchmark::State& state) {
    TheDevice();
    for (auto _ : state) {
        CGridCtrl grid;
        grid.ResetFieldLayout();
        if (!grid.AttachTable(kTable, "", "ARTIKEL = 'ART0000'")) std::abort();
        Paint(grid, 1);
        state.counters["matches"] = grid.RecordCount();
        grid.DetachTable();
    }
}

}  // namespace

BENCHMARK(GridScrollLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GridScrollPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GridJumpEndAndBack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GridAttachWithFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
