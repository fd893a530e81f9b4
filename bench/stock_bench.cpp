// Opening the stock review as the dialog does it: zaloga attached with
// artikli linked by ARTIKEL through ART_TAG, then the first screen of rows
// (the article's name, code, stock, expiry). The small demo device (300
// articles) beside the large one (100,000 articles, 20,000 customers,
// 50,000 promotions); the target is the large within 1.2x of the small.
// A second pair searches by name (artikli->naziv), which reads every
// linked record, to show what a linked record costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "demo_device.h"
#include "grid/gridctrl.h"
#include "platform/device_root.h"

namespace {

namespace fs = std::filesystem;
using namespace vux;

constexpr const char* kStock = "\\My documents\\vux\\zaloga";
constexpr const char* kArticles = "\\My documents\\vux\\artikli";
constexpr int kScreenRows = 12;

struct Device {
    fs::path root;
    explicit Device(const char* name, vuxdb::DemoSizes sizes) {
        root = fs::temp_directory_path() /
               ("vux_stock_bench_" + std::string(name) + "_" + std::to_string(::getpid()));
        std::ostringstream log;
        if (!vuxdb::MakeDemoDevice(root, sizes, fs::path(), log).ok()) std::abort();
    }
    ~Device() { fs::remove_all(root); }
};

Device& Small() {
    static Device device("small", vuxdb::DemoSizes{});
    return device;
}

Device& Large() {
    static Device device("large", vuxdb::DemoSizes{20000, 100000, 50000});
    return device;
}

// The dialog's layout: linked NAZIV, then ARTIKEL, ZALOGA, TRAJANJE.
void Layout(grid::CGridCtrl& grid) {
    grid.ResetFieldLayout();
    grid.SetFieldShown(grid::GridTable::Linked, 2, true);
    grid.SetFieldColumn(grid::GridTable::Linked, 2, 1);
    grid.SetFieldColumn(grid::GridTable::Main, 1, 2);
    grid.SetFieldColumn(grid::GridTable::Main, 2, 3);
    grid.SetFieldColumn(grid::GridTable::Main, 3, 4);
}

int64_t FirstScreen(grid::CGridCtrl& grid) {
    int64_t cells = 0;
    grid.CacheHint(1, kScreenRows);
    for (int r = 1; r <= kScreenRows && r <= grid.RecordCount(); ++r)
        for (int c = 0; c < grid.ColumnCount(); ++c) cells += !grid.CellText(r, c).empty();
    return cells;
}

void Open(benchmark::State& state, Device& device, const std::string& filter) {
    SetCurrentDeviceRoot(DeviceRoot(device.root));
    int64_t cells = 0, rows = 0;
    for (auto _ : state) {
        grid::CGridCtrl grid(1067);
        Layout(grid);
        if (!grid.AttachTable(kStock, {}, filter, kArticles, "ARTIKEL", "ART_TAG")) std::abort();
        rows = grid.RecordCount();
        cells += FirstScreen(grid);
        grid.DetachTable();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells) / state.iterations());
}

void BM_OpenStockReview_small(benchmark::State& state) {
    Open(state, Small(), {});
}
void BM_OpenStockReview_large(benchmark::State& state) {
    Open(state, Large(), {});
}
void BM_SearchByName_small(benchmark::State& state) {
    Open(state, Small(), "artikli->naziv = 'Mleko'");
}
void BM_SearchByName_large(benchmark::State& state) {
    Open(state, Large(), "artikli->naziv = 'Mleko'");
}

BENCHMARK(BM_OpenStockReview_small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenStockReview_large)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchByName_small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchByName_large)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
