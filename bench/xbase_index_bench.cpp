// Index work side by side with SQLite on the same rows: seek of a code,
// reindex of two tags and their check (beside the reindex), appends with both tags kept current, a walk in tag
// order, and the memory a table open on a big file takes. Pairs are named
// <Operation>/vux and <Operation>/sqlite; compare their times.
//
// 1,000,000 records of the articles layout (or VUX_BENCH_RECORDS), made once
// per run in a temporary folder, with tags ART_TAG on ARTIKEL and NAZIV_TAG
// on NAZIV (an index on each column in SQLite).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "articles_sqlite.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vux::xbase;
using namespace vux::bench;

// Both tags carry the same condition text; WalkTagOrder checks that a walk visits every record,
// which holds only while no record is deleted.
const std::vector<IndexTagSpec> kTags = {{"ART_TAG", "ARTIKEL", ".NOT. DELETED()"},
                                         {"NAZIV_TAG", "NAZIV", ".NOT. DELETED()"}};

// Name(i) picks the entry at i % 8, so each name starts one record in eight.
const char* const kNames[] = {"Sir Edamec", "Mleko 3.5%", "Kruh beli", "Jogurt",
                              "Maslo",      "Salama",     "Jajca M",   "Sok jabolko"};

// Codes in no particular order (a bijection on 8 digits).
std::string Code(uint32_t i) {
    char code[32];
    // Because 2654435761 mod 10^8 is 54435761, which is odd and does not end in 5, multiplying by
    // it mod 10^8 gives distinct results for every i below 10^8. For example, Code(1) is
    // "ART54435761" and Code(2) is "ART08871522".
    std::snprintf(code, sizeof code, "ART%08u",
                  static_cast<uint32_t>((uint64_t(i) * 2654435761u) % 100000000u));
    return code;
}
std::string Name(uint32_t i) {
    // The name suffix i * 7 % 100003 repeats once i passes 100003. For example, Name(3) is "Jogurt
    // 21".
    return std::string(kNames[i % 8]) + " " + std::to_string(i * 7 % 100003);
}
ArticleRow Article(uint32_t i) {
    return ArticleRow{Code(i), Name(i), (i % 1000) / 10.0, ""};
}

long RssKiB() {
    // Reads the second number in /proc/self/statm, the resident size in pages. Multiplying it by
    // the page size in KiB turns it into KiB; with 4096-byte pages each page counts as 4.
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Data {
    fs::path folder, table, sqlite;
    uint32_t records = 0;

    Data() {
        std::string pattern = (fs::temp_directory_path() / "vux_index_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        records = BenchRecords();
        table = folder / "artikli.dbf";
        sqlite = folder / "artikli.sqlite";
        // Each tag is built once over the written records, and the table is closed before any
        // benchmark runs. Every later Open therefore finds both tags on disk.
        WriteArticlesDbf(table, records, Article);
        auto t = Table::Open(table);
        if (!t.ok() || !CreateIndex(**t, kTags).ok() || !(*t)->Close().ok()) std::abort();
        // The SQLite copy holds the same Article rows plus one index per column, matching ART_TAG
        // and NAZIV_TAG.
        MakeSqlite(sqlite, records, true);
    }
    ~Data() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    static void MakeSqlite(const fs::path& path, uint32_t n, bool indexes) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        CreateArticlesSqliteTable(db);
        InsertArticlesSqlite(db, n, Article);
        if (indexes) {
            SqliteExec(db, "CREATE INDEX art_tag ON artikli(artikel)");
            SqliteExec(db, "CREATE INDEX naziv_tag ON artikli(naziv)");
        }
        sqlite3_close(db);
    }
};

Data& TheData() {
    static Data data;
    return data;
}

void SeekRandomCode_vux(benchmark::State& state) {
    Data& d = TheData();
    long before = RssKiB();
    auto t = Table::Open(d.table);
    if (!t.ok() || !SelectTag(**t, "ART_TAG").ok()) std::abort();
    std::mt19937 rng(1);
    std::vector<std::string> codes;
    // Indices run from 1 to records. The loop below cycles through these 4096 codes with k & 4095,
    // so generating keys stays outside the timed lookups. Each iteration must find its code, or
    // the run is marked as failed.
    for (int i = 0; i < 4096; ++i) codes.push_back(Code(1 + rng() % d.records));
    size_t k = 0, found = 0;
    for (auto _ : state) {
        auto r = SeekWhole(**t, codes[k++ & 4095]);
        found += r.ok() && r->found;
        // Reading NAZIV after the seek makes the lookup include fetching the record, as the SQLite
        // side does with SELECT *.
        benchmark::DoNotOptimize((*t)->Str("NAZIV"));
    }
    if (found != static_cast<size_t>(state.iterations()))
        state.SkipWithError("a code was not found");
    // This growth spans the open and every seek, so it shows what the table and its tag pages keep
    // resident.
    state.counters["open_rss_growth_KiB"] = static_cast<double>(RssKiB() - before);
}

void SeekRandomCode_sqlite(benchmark::State& state) {
    Data& d = TheData();
    sqlite3* db = nullptr;
    sqlite3_open_v2(d.sqlite.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    // The statement is prepared once, and each iteration only binds, steps and resets it.
    sqlite3_prepare_v2(db, "SELECT * FROM artikli WHERE artikel = ?1", -1, &q, nullptr);
    std::mt19937 rng(1);
    std::vector<std::string> codes;
    for (int i = 0; i < 4096; ++i) codes.push_back(Code(1 + rng() % d.records));
    size_t k = 0;
    for (auto _ : state) {
        sqlite3_bind_text(q, 1, codes[k++ & 4095].c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(q) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(q, 1));
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
}

void OpenTable_vux(benchmark::State& state) {
    Data& d = TheData();
    for (auto _ : state) {
        // Registered with a single iteration. The RSS difference covers opening the table plus one
        // seek for the middle record's code.
        long before = RssKiB();
        auto t = Table::Open(d.table);
        if (!t.ok()) std::abort();
        bool found = false;
        auto r = SeekWhole(**t, Code(d.records / 2));
        found = r.ok() && r->found;
        state.counters["rss_growth_KiB"] = static_cast<double>(RssKiB() - before);
        if (!found) state.SkipWithError("seek failed");
    }
}

void ReindexBoth_vux(benchmark::State& state) {
    Data& d = TheData();
    // Opened without OpenOptions, unlike CheckBoth, because ReindexTable writes the tags.
    auto t = Table::Open(d.table);
    if (!t.ok()) std::abort();
    for (auto _ : state) {
        if (!ReindexTable(**t).ok()) state.SkipWithError("reindex failed");
    }
}

// vuxdb check: every tag compared with keys made from the records; beside
// ReindexBoth/vux, which makes the same keys and writes the tags.
void CheckBoth_vux(benchmark::State& state) {
    Data& d = TheData();
    // The check runs on the current tags, which ReindexBoth has just rewritten from the same
    // records.
    auto t = Table::Open(d.table, OpenOptions{true});
    if (!t.ok()) std::abort();
    for (auto _ : state) {
        if (!CheckTable(**t).ok()) state.SkipWithError("check failed");
    }
}

void ReindexBoth_sqlite(benchmark::State& state) {
    Data& d = TheData();
    sqlite3* db = nullptr;
    sqlite3_open(d.sqlite.c_str(), &db);
    for (auto _ : state) {
        // Dropping the indexes is left out of the timing, so only building both indexes is
        // measured against ReindexTable.
        state.PauseTiming();
        SqliteExec(db, "DROP INDEX IF EXISTS art_tag");
        SqliteExec(db, "DROP INDEX IF EXISTS naziv_tag");
        state.ResumeTiming();
        SqliteExec(db, "CREATE INDEX art_tag ON artikli(artikel)");
        SqliteExec(db, "CREATE INDEX naziv_tag ON artikli(naziv)");
    }
    sqlite3_close(db);
}

void Append100k_vux(benchmark::State& state) {
    Data& d = TheData();
    const uint32_t n = std::min<uint32_t>(100000, d.records);
    for (auto _ : state) {
        // Each iteration starts from a newly created table with both tags. Creating it is not
        // timed.
        state.PauseTiming();
        fs::path path = d.folder / "append.dbf";
        auto t = Table::Create(path, ArticlesSchema());
        if (!t.ok() || !CreateIndex(**t, kTags).ok()) std::abort();
        const DbfLayout& layout = (*t)->layout();
        std::string rec(layout.recordLength, ' ');
        state.ResumeTiming();
        // Whole records, as a bulk import writes them (one change per row).
        for (uint32_t i = 1; i <= n; ++i) {
            FillArticleRecord(layout, Article(i), rec);
            // The record buffer is reused for every row. FillArticleRecord rewrites it from
            // Article(i), and Append adds it as a whole record while the tags are kept current.
            if (!(*t)->file().Append(rec).ok()) state.SkipWithError("append failed");
        }
        // Close stays inside the timing, so whatever it does to finish the file counts toward the
        // append cost.
        if (!(*t)->Close().ok()) state.SkipWithError("close failed");
    }
}

void Append100k_sqlite(benchmark::State& state) {
    Data& d = TheData();
    const uint32_t n = std::min<uint32_t>(100000, d.records);
    for (auto _ : state) {
        state.PauseTiming();
        fs::path path = d.folder / "append.sqlite";
        // Removing the old file makes every iteration insert into an empty table. Both indexes
        // exist before the inserts, so each row updates them as it goes.
        fs::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        CreateArticlesSqliteTable(db);
        SqliteExec(db, "CREATE INDEX art_tag ON artikli(artikel)");
        SqliteExec(db, "CREATE INDEX naziv_tag ON artikli(naziv)");
        state.ResumeTiming();
        InsertArticlesSqlite(db, n, Article);
        sqlite3_close(db);
    }
}

void WalkTagOrder_vux(benchmark::State& state) {
    Data& d = TheData();
    auto t = Table::Open(d.table);
    if (!t.ok() || !SelectTag(**t, "NAZIV_TAG").ok()) std::abort();
    for (auto _ : state) {
        uint64_t n = 0;
        // Top places the table on the first record in NAZIV_TAG order, and Skip(1) moves on until
        // it returns false or Eof is reached. The count n must equal records.
        for (bool on = (*t)->Top(); on && !(*t)->Eof(); on = (*t)->Skip(1)) {
            benchmark::DoNotOptimize((*t)->Raw(2));
            ++n;
        }
        if (n != d.records) state.SkipWithError("walk lost records");
    }
}

void WalkTagOrder_sqlite(benchmark::State& state) {
    Data& d = TheData();
    sqlite3* db = nullptr;
    sqlite3_open_v2(d.sqlite.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM artikli ORDER BY naziv", -1, &q, nullptr);
    for (auto _ : state) {
        uint64_t n = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(q, 1));
            ++n;
        }
        // Resetting after the statement returns its last row lets the next iteration walk the same
        // ordered result from the start.
        sqlite3_reset(q);
        if (n != d.records) state.SkipWithError("walk lost records");
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
}

}  // namespace

BENCHMARK(SeekRandomCode_vux)->Name("SeekRandomCode/vux");
BENCHMARK(SeekRandomCode_sqlite)->Name("SeekRandomCode/sqlite");
// The fixed iteration counts below keep the long runs to one or two passes instead of letting the
// library choose how many.
BENCHMARK(OpenTable_vux)->Name("OpenTableMemory/vux")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReindexBoth_vux)->Name("ReindexBoth/vux")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckBoth_vux)->Name("CheckBoth/vux")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(ReindexBoth_sqlite)
    ->Name("ReindexBoth/sqlite")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Append100k_vux)->Name("Append100k/vux")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Append100k_sqlite)
    ->Name("Append100k/sqlite")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WalkTagOrder_vux)->Name("WalkTagOrder/vux")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkTagOrder_sqlite)
    ->Name("WalkTagOrder/sqlite")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
