// The import of the host's delivery (prenos) into the lines of a receipt on
// the large demo device (100,000 articles): 10,000 and 20,000 records, each
// article looked up as a whole code and a line appended to vsebdok. Target:
// 10,000 records under 1 s, 20,000 about twice as long. `progress_calls` is
// how often the page would be told of the progress (it repaints at most
// every 20 ms of those).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>

#include "demo_device.h"
#include "platform/device_root.h"
#include "receiving/transfer_import.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "store/tables.h"
#include "window/messages.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vux;

class NoMessages : public window::Messages {
  public:
    bool Run(const window::MessageBoxSpec&) override { return true; }
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "receiving_bench: %s\n", what.c_str());
    std::abort();
}

struct Device {
    fs::path root;
    std::vector<std::string> codes;
    NoMessages messages;
    Device() {
        root = fs::temp_directory_path() / ("vux_receiving_bench_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::ostringstream log;
        if (!vuxdb::MakeDemoDevice(root, {20000, 100000, 50000}, fs::path(), log).ok()) Fail("no device");
        SetCurrentDeviceRoot(DeviceRoot(root));
        window::SetCurrentMessages(&messages);
        auto artikli = xbase::Table::Open(root / "My Documents" / "vux" / "artikli",
                                          xbase::OpenOptions{.readOnly = true});
        if (!artikli.ok()) Fail(artikli.status().message());
        for (bool on = (*artikli)->Top(); on && !(*artikli)->Eof(); on = (*artikli)->Skip(1))
            codes.push_back((*artikli)->Str("ARTIKEL"));
    }
    ~Device() {
        window::SetCurrentMessages(nullptr);
        fs::remove_all(root);
    }
    // prenos with `count` records of random articles, one in a hundred unknown.
    void FillTransfer(int count) {
        auto prenos = xbase::Table::Open(root / "My Documents" / "vux" / "prenos");
        if (!prenos.ok() || !(*prenos)->Zap().ok()) Fail("cannot empty prenos");
        std::mt19937 rnd(3);
        for (int i = 0; i < count; ++i) {
            xbase::Table& t = **prenos;
            const std::string code = i % 100 == 99 ? "NI" + std::to_string(i) : codes[rnd() % codes.size()];
            if (!t.AppendBlank().ok() || !t.SetStr("ARTIKEL", code).ok() ||
                !t.SetNumber("KOLICINA", 1 + rnd() % 48).ok())
                Fail("cannot fill prenos");
        }
        if (!(*prenos)->Close().ok()) Fail("cannot close prenos");
    }
};

Device& TheDevice() {
    static Device device;
    return device;
}

class CountingObserver : public receiving::ImportObserver {
  public:
    void Progress(int percent) override {
        if (percent != shown_) ++calls;
        shown_ = percent;
    }
    int calls = 0;

  private:
    int shown_ = -1;
};

void ImportTransfer(benchmark::State& state) {
    Device& d = TheDevice();
    const int count = static_cast<int>(state.range(0));
    d.FillTransfer(count);
    int transferred = 0, calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto vsebdok = store::DataTable::Open("\\My documents\\vux\\vsebdok");
            if (!vsebdok.ok() || !vsebdok->DeleteAllAndPack().ok()) Fail("cannot empty vsebdok");
        }
        state.ResumeTiming();
        // As the import page does: both tables opened for the import.
        auto prenos = store::OpenTableChecked(store::TablePath("prenos"), false);
        auto vsebdok = store::OpenTableChecked(store::TablePath("vsebdok"), false);
        if (!prenos || !vsebdok) Fail("cannot open the tables");
        CountingObserver observer;
        const receiving::ImportCounts counts =
            receiving::ImportTransferRecords(*prenos, *vsebdok, "26PRE000001", "PRE", observer);
        if (!vsebdok->Close().ok()) Fail("cannot close vsebdok");
        transferred = counts.transferred;
        calls = observer.calls;
    }
    state.counters["transferred"] = transferred;
    state.counters["progress_calls"] = calls;
}
BENCHMARK(ImportTransfer)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
