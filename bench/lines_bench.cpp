// AddLine on the large demo device (100,000 articles, 50,000 promotions,
// 20,000 customers), through the "Artikli" page as the keyboard drives it:
// a random article is scanned (not timed), then Enter is timed: the checks,
// the stock look-up, the merge look-up, the line written, the stock moved,
// the lines page listing vsebdok again and the page listing all articles.
// The document is emptied every 50 lines (not timed), so the merge
// look-up sees a document of realistic size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "demo_device.h"
#include "platform/device_root.h"
#include "sales/article_page.h"
#include "sales/document_dlg.h"
#include "sales/header_page.h"
#include "sales/line_settings.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "window/messages.h"
#include "window/user_input.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vux;
using P = sales::CArticlePage;

struct Device {
    fs::path root;
    std::vector<std::string> codes;
    window::ScriptedMessages messages;
    Device() {
        root = fs::temp_directory_path() / ("vux_lines_bench_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::ostringstream log;
        if (!vuxdb::MakeDemoDevice(root, {20000, 100000, 50000}, fs::path(), log).ok())
            std::abort();
        SetCurrentDeviceRoot(DeviceRoot(root));
        window::SetCurrentMessages(&messages);
        sales::LineSettings settings;
        settings.zalogaMinus = true;  // every random article can be sold
        settings.izracunMpc = true;
        sales::SetCurrentLineSettings(settings);
        auto artikli = xbase::Table::Open(root / "My Documents" / "vux" / "artikli");
        std::mt19937 rnd(7);
        for (int i = 0; i < 2000; ++i) {
            (*artikli)->Go(1 + rnd() % (*artikli)->RecordCount());
            std::string code = (*artikli)->Str("ARTIKEL");
            code.erase(code.find_last_not_of(' ') + 1);
            codes.push_back(code);
        }
        if (!store::LoadDocumentType("RAC")) std::abort();
    }
    ~Device() {
        window::SetCurrentMessages(nullptr);
        fs::remove_all(root);
    }
};

void EmptyLines() {
    auto vsebdok = store::DataTable::Open("\\My documents\\vux\\vsebdok");
    if (!vsebdok.ok() || !vsebdok->DeleteAllAndPack().ok())
        std::abort();  // the bench would measure nothing
}

void AddLine(benchmark::State& state) {
    static Device device;
    EmptyLines();
    sales::CDocumentDlg dlg;
    sales::CHeaderPage& header = dlg.header();
    header.number = "25RAC000999";
    header.customerCode = "000100";
    header.kratica = "RAC";
    header.editable = header.stored = true;
    dlg.articles().documentActive = true;
    dlg.Create();
    window::UserInput user(dlg);
    if (!user.SelectTab("Artikli").ok()) std::abort();
    size_t i = 0, written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (i % 50 == 49) {
            dlg.lines().ReleaseList();
            EmptyLines();
            dlg.lines().ListWorkingLines();
        }
        if (!user.Choose({P::IDC_SEARCH_FIELD, {}}, "art").ok() ||
            !user.Type({P::IDC_SEARCH_TEXT, {}}, device.codes[i++ % device.codes.size()] + " ")
                 .ok() ||
            dlg.articles().articleCode.empty())
            std::abort();
        state.ResumeTiming();
        if (!user.PressKey(window::Key::Enter).ok()) std::abort();
        written += dlg.articles().articleCode.empty();
    }
    state.counters["lines_written"] = double(written) / double(i);
    dlg.ReleaseLists();
}
BENCHMARK(AddLine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
