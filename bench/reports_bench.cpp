// Printing from the tables to the finished bytes, on the demo device with
// its own printer definition and templates; the bytes are laid out and
// kept, as the preview keeps them (sending them is the printer's pace).
//
// - PrintDocument: the open document with 1,000 lines (target < 100 ms).
// - Reports over 50,000 and 100,000 archived lines (50 lines a
//   document): the time must grow linearly with the lines and the memory
//   must not grow with them. `peak_heap_growth_kb` is how far the memory
//   the program allocated rose above where it stood before the run (the
//   tables' file mappings are the kernel's page cache, not counted).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "demo_device.h"
#include "platform/device_root.h"
#include "print/printjob.h"
#include "reports/document_print.h"
#include "reports/reports.h"
#include "window/messages.h"
#include "xbase/table.h"

// Every allocation counted, for the peak of the memory in use.
namespace {
size_t liveBytes = 0, peakBytes = 0;
}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    liveBytes += malloc_usable_size(p);
    peakBytes = std::max(peakBytes, liveBytes);
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
    if (!p) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

namespace fs = std::filesystem;
using namespace vux;

class NoMessages : public window::Messages {
  public:
    bool Run(const window::MessageBoxSpec&) override { return true; }
};

[[noreturn]] void Fail(const Status& s) {
    std::fprintf(stderr, "reports_bench: %s\n", s.message().c_str());
    std::abort();
}
void Check(const Status& s) {
    if (!s.ok()) Fail(s);
}

fs::path DataFolder(const fs::path& root) { return root / "My Documents" / "vux"; }

struct Device {
    fs::path root;
    std::vector<std::string> articles, customers;
    NoMessages messages;
    Device() {
        root = fs::temp_directory_path() / ("vux_reports_bench_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::ostringstream log;
        if (!vuxdb::MakeDemoDevice(root, {700, 3000, 1500}, fs::path(VUX_SOURCE_DIR) / "resources/demo",
                                   log)
                 .ok())
            std::abort();
        SetCurrentDeviceRoot(DeviceRoot(root));
        window::SetCurrentMessages(&messages);
        articles = Codes("artikli", "ARTIKEL");
        customers = Codes("kupci", "KUPEC");
    }
    ~Device() {
        window::SetCurrentMessages(nullptr);
        fs::remove_all(root);
    }
    std::vector<std::string> Codes(const char* table, const char* field) {
        auto t = xbase::Table::Open(DataFolder(root) / table, xbase::OpenOptions{.readOnly = true});
        if (!t.ok()) std::abort();
        std::vector<std::string> out;
        for (bool on = (*t)->Top(); on && !(*t)->Eof(); on = (*t)->Skip(1)) out.push_back((*t)->Str(field));
        return out;
    }

    // `lines` lines in documents of `perDocument` lines into a header and a
    // line table (emptied first), of type RAC paid in cash, entered today.
    void Fill(const char* headers, const char* lines, int count, int perDocument) {
        auto h = xbase::Table::Open(DataFolder(root) / headers);
        auto l = xbase::Table::Open(DataFolder(root) / lines);
        if (!h.ok() || !l.ok()) Fail(!h.ok() ? h.status() : l.status());
        Check((*h)->Zap());
        Check((*l)->Zap());
        std::mt19937 rnd(11);
        const std::string today = Today();
        for (int i = 0; i < count; ++i) {
            const std::string number = "26RAC" + std::to_string(100000 + i / perDocument);
            if (i % perDocument == 0) {
                xbase::Table& t = **h;
                Check(t.AppendBlank());
                Check(t.SetStr("STEVILKA", number));
                Check(t.SetStr("KUPEC", customers[rnd() % customers.size()]));
                Check(t.SetStr("DAT_VNOS", today));
                Check(t.SetStr("KRATICA", "RAC"));
                Check(t.SetStr("TIP_PLAC", i % 2 ? "F" : "G"));
                Check(t.SetNumber("ZNESEK", 100 + i % 900));
            }
            xbase::Table& t = **l;
            Check(t.AppendBlank());
            Check(t.SetStr("STEVILKA", number));
            Check(t.SetStr("KRATICA", "RAC"));
            Check(t.SetStr("ARTIKEL", articles[rnd() % articles.size()]));
            Check(t.SetNumber("KOLICINA", 1 + rnd() % 20));
            Check(t.SetNumber("CENA", 0.5 + (rnd() % 2000) / 100.0));
            Check(t.SetNumber("RABAT", rnd() % 10));
            Check(t.SetNumber("MARZA", rnd() % 30));
            Check(t.SetNumber("DAVEK", i % 3 ? 22 : 9.5));
            Check(t.SetNumber("POZICIJA", i % perDocument % 999 + 1));
        }
        Check((*h)->Close());
        Check((*l)->Close());
    }
    static std::string Today() {
        std::time_t now = std::time(nullptr);
        char text[16];
        std::strftime(text, sizeof text, "%d/%m/%Y", std::localtime(&now));
        return text;
    }
};

Device& TheDevice() {
    static Device device;
    return device;
}

print::JobSetup Setup() {
    print::JobSetup setup;
    setup.confirmStart = false;
    setup.users = nullptr;
    return setup;
}

void PrintDocument(benchmark::State& state) {
    Device& d = TheDevice();
    d.Fill("glavedok", "vsebdok", 1000, 1000);
    size_t bytes = 0;
    for (auto _ : state) {
        print::CReportPrinter printer(Setup());
        if (!reports::PrintOpenDocument(printer, reports::Output::Preview)) state.SkipWithError("not printed");
        bytes = printer.job().page().length();
    }
    state.counters["bytes"] = double(bytes);
    d.Fill("glavedok", "vsebdok", 0, 1);
}
BENCHMARK(PrintDocument)->Unit(benchmark::kMillisecond);

using ReportFunction = bool (*)(print::CReportPrinter&, reports::Output);

void Report(benchmark::State& state, ReportFunction report) {
    Device& d = TheDevice();
    const int lines = static_cast<int>(state.range(0));
    d.Fill("glavearh", "vseb_arh", lines, 50);
    size_t bytes = 0;
    size_t growth = 0;
    for (auto _ : state) {
        const size_t before = liveBytes;
        peakBytes = liveBytes;
        {
            print::CReportPrinter printer(Setup());
            if (!report(printer, reports::Output::Preview)) state.SkipWithError("not printed");
            bytes = printer.job().page().length();
        }
        growth = std::max(growth, peakBytes - before);
    }
    state.counters["bytes"] = double(bytes);
    state.counters["peak_heap_growth_kb"] = double(growth) / 1024;
}
BENCHMARK_CAPTURE(Report, SalesByArticle, reports::PrintSalesByArticle)
    ->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Report, DocumentList, reports::PrintDocumentList)
    ->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Report, CashReport, reports::PrintCashReport)
    ->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
