// Opening the document review ("Pregled dokumentov") on 1,000 and on 100,000
// archived headers, to its first screen of rows: the list is attached to
// glavearh in record order without a filter, so it must read only the rows
// in sight, whatever the archive holds. `rows_read` counts the records the
// grid read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "demo_device.h"
#include "platform/device_root.h"
#include "sales/document_review_dlg.h"
#include "window/messages.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vux;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "review_bench: %s\n", what.c_str());
    std::abort();
}

struct Device {
    fs::path root;
    window::ScriptedMessages messages;
    Device() {
        root = fs::temp_directory_path() / ("vux_review_bench_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::ostringstream log;
        if (!vuxdb::MakeDemoDevice(root, {}, fs::path(), log).ok()) Fail("no device");
        SetCurrentDeviceRoot(DeviceRoot(root));
        window::SetCurrentMessages(&messages);
    }
    ~Device() {
        window::SetCurrentMessages(nullptr);
        fs::remove_all(root);
    }
    void FillArchive(int headers) {
        auto t = xbase::Table::Open(root / "My Documents" / "vux" / "glavearh");
        if (!t.ok() || !(*t)->Zap().ok()) Fail("cannot empty glavearh");
        for (int i = 0; i < headers; ++i) {
            xbase::Table& h = **t;
            if (!h.AppendBlank().ok() || !h.SetStr("STEVILKA", "26RAC" + std::to_string(100000 + i)).ok() ||
                !h.SetStr("KUPEC", "000" + std::to_string(100 + i % 700)).ok() ||
                !h.SetStr("DAT_VNOS", "14/12/2026").ok() || !h.SetStr("URA_VNOS", "9:5").ok() ||
                !h.SetStr("KRATICA", "RAC").ok() || !h.SetNumber("ZNESEK", 10 + i % 500).ok() ||
                !h.SetStr("TIP_PLAC", i % 2 ? "F" : "G").ok())
                Fail("cannot fill glavearh");
        }
        if (!(*t)->Close().ok()) Fail("cannot close glavearh");
    }
};

Device& TheDevice() {
    static Device device;
    return device;
}

constexpr int kScreenRows = 12;

void OpenReview(benchmark::State& state) {
    Device& d = TheDevice();
    d.FillArchive(static_cast<int>(state.range(0)));
    uint64_t read = 0;
    for (auto _ : state) {
        sales::CDocumentReviewDlg dlg;
        dlg.Create();
        grid::CGridCtrl& grid = dlg.grid();
        // As the view paints: the rows in sight hinted, then read.
        grid.CacheHint(1, kScreenRows);
        for (int row = 1; row <= kScreenRows && row <= grid.RecordCount(); ++row)
            for (int col = 0; col < 9; ++col) benchmark::DoNotOptimize(grid.CachedCellText(row, col));
        read = grid.rowsRead();
        grid.DetachTable();
    }
    state.counters["rows_read"] = double(read);
}
BENCHMARK(OpenReview)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
