// Laying out long printouts with the demo invoice templates: time and bytes
// per second for 10,000 and 40,000 rows (the page buffer must grow in
// amortised linear time, so 4x the rows should take about 4x the time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "print/printjob.h"
#include "window/messages.h"

namespace {

// Times laying out a paged invoice of 10,000 or 40,000 rows with the demo templates and the
// mobilni80 printer definition. Each iteration builds a fresh print job, loads five templates,
// adds nine values per row and lays the report out. The finished page's length feeds the
// bytes-per-second and size counters. A message sink answering true is installed for the run and
// removed before it returns.
const std::filesystem::path kDemo = std::filesystem::path(VUX_SOURCE_DIR) / "resources/demo/tisk";

// Reports every message box as accepted (true) without showing anything, so no dialog needs a
// user.
class NoMessages : public vux::window::Messages {
  public:
    bool Run(const vux::window::MessageBoxSpec&) override { return true; }
};

void BM_LayOutInvoice(benchmark::State& state) {
    NoMessages messages;
    vux::window::SetCurrentMessages(&messages);
    const int rows = static_cast<int>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        vux::print::JobSetup setup;
        setup.definitionFile = kDemo / "tiskalniki/mobilni80.ini";
        setup.users = nullptr;
        setup.confirmStart = false;
        vux::print::CPrintJob job(std::move(setup));
        if (!job.StartJob()) state.SkipWithError("cannot start");
        using vux::print::TemplateKind;
        job.LoadTemplateFile(TemplateKind::Header, kDemo / "glava_IZD_G.html", "header");
        job.LoadTemplateFile(TemplateKind::ContinuationHeader, kDemo / "glava2_IZD_G.html", "c");
        job.LoadTemplateFile(TemplateKind::Labels, kDemo / "vsebina_labels_IZD.html", "labels");
        job.LoadTemplateFile(TemplateKind::Row, kDemo / "vsebina_values_IZD.html", "row");
        job.LoadTemplateFile(TemplateKind::Footer, kDemo / "noga_IZD_G.html", "footer");
        for (int j = 0; j < rows; ++j) {
            job.AddNumber("vs_zap_st", j + 1, 0);
            job.AddValue("vs_sifra", std::to_string(100000 + j));
            job.AddValue("vs_naziv", "Mleko polnomastno 1 l");
            job.AddNumber("vs_kolicina", j * 0.5, 3);
            job.AddValue("vs_enota_mere", "kos");
            job.AddNumber("vs_cena_kos", 10.0, 2);
            job.AddNumber("vs_rabat_odstotek", 10.0, 2);
            job.AddNumber("vs_ddv_odstotek", 19.0, 2);
            job.AddNumber("vs_maloprodajna_vrednost_z_ddv", j * 12.85, 2);
        }
        job.LayOutPagedReport(rows);
        // Only the last iteration's length is kept; SetBytesProcessed multiplies it by the
        // iteration count.
        bytes = job.page().length();
        benchmark::DoNotOptimize(job.page().bytes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["printout_bytes"] = static_cast<double>(bytes);
    // kIsRate with kInvert reports elapsed time divided by rows times iterations: 40,000 rows in
    // 200 ms give 5 µs per row.
    state.counters["us_per_row"] =
        benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Unset here, before the local sink is destroyed at the end of the function.
    vux::window::SetCurrentMessages(nullptr);
}
BENCHMARK(BM_LayOutInvoice)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
