// PriceLine on the large demo device (100,000 articles, 50,000 promotions,
// 20,000 customers): a random customer and article per iteration, the
// promotion look-ups found through the tags of akcije.
//
// Article search to the first screen of rows (12) on 1,000,000 articles
// (VUX_BENCH_RECORDS) by the beginning of the code and of the name, as the
// line entry page filters them, beside SQLite using its index for the same
// range. Counters: records the filter was tested on (proportional to the
// matches, not to the table) and matches.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "articles_sqlite.h"
#include "demo_device.h"
#include "platform/device_root.h"
#include "pricing/pricing.h"
#include "xbase/index_table.h"
#include "xbase/literal.h"
#include "xbase/query.h"
#include "xbase/relation.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vux;

fs::path TempFolder(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

struct Device {
    fs::path root;
    std::vector<pricing::PriceRequest> requests;
    Device() {
        root = TempFolder("vux_pricing_bench_");
        std::ostringstream log;
        Status made = vuxdb::MakeDemoDevice(root, {20000, 100000, 50000}, fs::path(), log);
        if (!made.ok()) std::abort();
        SetCurrentDeviceRoot(DeviceRoot(root));
        auto kupci = xbase::Table::Open(root / "My Documents" / "vux" / "kupci");
        auto artikli = xbase::Table::Open(root / "My Documents" / "vux" / "artikli");
        std::mt19937 rnd(42);
        for (int i = 0; i < 2000; ++i) {
            (*kupci)->Go(1 + rnd() % (*kupci)->RecordCount());
            (*artikli)->Go(1 + rnd() % (*artikli)->RecordCount());
            pricing::PriceRequest r;
            r.quantityText = "1";
            r.article = *pricing::ReadArticle((*artikli)->Str("ARTIKEL"));
            r.customerCode = (*kupci)->Str("KUPEC");
            r.customerGroup = (*kupci)->Str("SKUPINA");
            r.marginClass = (*kupci)->Str("MARZNA_SK");
            r.discountClass = (*kupci)->Str("RABATNA_SK");
            r.priceList = static_cast<int>((*kupci)->Integer("CENIK"));
            r.localCurrency = "EUR";
            r.izracunMpc = true;
            requests.push_back(r);
        }
    }
    ~Device() { fs::remove_all(root); }
};

// As the line entry page prices: its tables kept open between lines.
void PriceLine(benchmark::State& state) {
    static Device device;
    pricing::TableScope tables;
    size_t i = 0, promotions = 0;
    for (auto _ : state) {
        auto p = pricing::PriceLine(device.requests[i++ % device.requests.size()]);
        promotions += p.explanation.source == pricing::PriceExplanation::Source::Promotion;
        benchmark::DoNotOptimize(p);
    }
    state.counters["promotion_share"] = double(promotions) / double(i);
}
BENCHMARK(PriceLine)->Unit(benchmark::kMicrosecond)->ComputeStatistics("median", [](const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
})->Repetitions(5)->ReportAggregatesOnly(true);

// 1,000,000 articles with ART_TAG and NAZIV_TAG, and the same rows in SQLite.
const char* const kNames[] = {"Sir Edamec", "Mleko 3.5%", "Kruh beli", "Jogurt",
                              "Maslo",      "Salama",     "Jajca M",   "Sok jabolko"};
std::string Code(uint32_t i) {
    char code[32];
    std::snprintf(code, sizeof code, "ART%08u", static_cast<uint32_t>((uint64_t(i) * 2654435761u) % 100000000u));
    return code;
}
// A 13-digit barcode, one per article.
std::string Barcode(uint32_t i) {
    char code[32];
    std::snprintf(code, sizeof code, "383%010u",
                  static_cast<uint32_t>((uint64_t(i) * 40503u) % 4000000000u));
    return code;
}
bench::ArticleRow Row(uint32_t i) {
    return {Code(i), std::string(kNames[i % 8]) + " " + std::to_string(i * 7 % 100003), 1.0,
            Barcode(i)};
}

struct Articles {
    fs::path folder;
    std::unique_ptr<xbase::Table> table;
    sqlite3* db = nullptr;
    uint32_t n = bench::BenchRecords();
    Articles() {
        folder = TempFolder("vux_search_bench_");
        bench::WriteArticlesDbf(folder / "artikli.dbf", n, Row);
        table = std::move(*xbase::Table::Open(folder / "artikli"));
        if (!xbase::CreateIndex(*table, {{"ART_TAG", "ARTIKEL", ".NOT. DELETED()"},
                                         {"NAZIV_TAG", "NAZIV", ".NOT. DELETED()"}})
                 .ok())
            std::abort();
        sqlite3_open((folder / "a.sqlite").c_str(), &db);
        bench::CreateArticlesSqliteTable(db);
        bench::InsertArticlesSqlite(db, n, Row);
        bench::SqliteExec(
            db,
            "CREATE INDEX a_art ON artikli(artikel); CREATE INDEX a_naz ON artikli(naziv);"
            " CREATE INDEX a_koda ON artikli(koda);");
    }
    ~Articles() {
        sqlite3_close(db);
        (void)table->Close();  // the folder is removed next: nothing of it is kept
        fs::remove_all(folder);
    }
};
Articles& Data() {
    static Articles data;
    return data;
}

// The beginning of a random code (7 of its 11 characters: about 100
// matches), of a name (its first word and two digits), or a whole barcode
// as the scanner types it.
std::string Prefix(int field, std::mt19937& rnd) {
    const bench::ArticleRow r = Row(1 + rnd() % Data().n);
    if (field == 2) return r.barcode;
    return field == 0 ? r.code.substr(0, 7) : r.name.substr(0, r.name.find(' ') + 3);
}
const char* FieldOf(int field) {
    return field == 0 ? "ARTIKEL" : (field == 1 ? "NAZIV" : "KODA");
}

constexpr int kScreenRows = 12;

void Search_vux(benchmark::State& state) {
    Articles& d = Data();
    const int field = static_cast<int>(state.range(0));
    std::mt19937 rnd(7);
    uint64_t tested = 0, rows = 0, runs = 0;
    for (auto _ : state) {
        const std::string filter = std::string(FieldOf(field)) + "=" +
                                   xbase::QuoteLiteral(Prefix(field, rnd)) +
                                   " .AND. .NOT. DELETED()";
        auto relation = xbase::Relation::Create(*d.table);
        auto query = xbase::Query::Create(*relation.value(), filter);
        int shown = 0;
        for (bool on = query.value()->Top(); on && shown < kScreenRows; on = query.value()->Skip(1)) {
            benchmark::DoNotOptimize(d.table->RawAt(2));
            ++shown;
        }
        tested += query.value()->recordsTested();
        rows += shown;
        ++runs;
    }
    state.counters["records_tested"] = double(tested) / double(runs);
    state.counters["rows"] = double(rows) / double(runs);
}

// The two barcode searches after the table changed: the first reads the
// table, the second sorts KODA in memory (the searches after them are
// SearchFirstScreen/vux/2).
void Search_vux_barcode_after_change(benchmark::State& state) {
    Articles& d = Data();
    std::mt19937 rnd(11);
    for (auto _ : state) {
        state.PauseTiming();
        if (!d.table->Go(1) || !d.table->SetStr("MERA", "kos").ok()) std::abort();
        state.ResumeTiming();
        for (int n = 0; n < 2; ++n) {
            const std::string filter =
                "KODA=" + xbase::QuoteLiteral(Prefix(2, rnd)) + " .AND. .NOT. DELETED()";
            auto relation = xbase::Relation::Create(*d.table);
            auto query = xbase::Query::Create(*relation.value(), filter);
            benchmark::DoNotOptimize(query.value()->Top());
        }
    }
}
BENCHMARK(Search_vux_barcode_after_change)
    ->Name("SearchFirstScreen/vux_barcode_two_after_a_change")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// SQLite's range through its index comes in key order; with `byRowid` it is
// asked for the same rows as the page shows (record order), which it finds
// as it chooses (its plan is in bench/README.md).
// `unindexed` keeps SQLite off its index (the unary + on the column), as the
// catalogue has no tag on KODA.
void SearchSqlite(benchmark::State& state, bool byRowid, bool unindexed = false) {
    Articles& d = Data();
    const int field = static_cast<int>(state.range(0));
    std::mt19937 rnd(7);
    sqlite3_stmt* st = nullptr;
    const std::string column = std::string(unindexed ? "+" : "") +
                               (field == 0 ? "artikel" : (field == 1 ? "naziv" : "koda"));
    const std::string sql = "SELECT artikel, naziv FROM artikli WHERE " + column + " >= ?1 AND " +
                            column + " < ?2" + (byRowid ? " ORDER BY rowid" : "") + " LIMIT 12";
    sqlite3_prepare_v2(d.db, sql.c_str(), -1, &st, nullptr);
    for (auto _ : state) {
        std::string low = Prefix(field, rnd), high = low;
        high.back() = static_cast<char>(high.back() + 1);
        sqlite3_bind_text(st, 1, low.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, high.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(Search_vux)
    ->Name("SearchFirstScreen/vux")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);
void Search_sqlite(benchmark::State& state) { SearchSqlite(state, false); }
void Search_sqlite_rowid(benchmark::State& state) { SearchSqlite(state, true); }
void Search_sqlite_unindexed(benchmark::State& state) {
    SearchSqlite(state, true, true);
}
BENCHMARK(Search_sqlite)
    ->Name("SearchFirstScreen/sqlite")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_sqlite_rowid)
    ->Name("SearchFirstScreen/sqlite_same_rows")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_sqlite_unindexed)
    ->Name("SearchFirstScreen/sqlite_no_index")
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
