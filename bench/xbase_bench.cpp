// The table engine side by side with SQLite on the same rows: a full scan
// with a filter on a character field, and opening a big table. Pairs are
// named <Operation>/vux and <Operation>/sqlite; compare their times.
//
// The tables (1,000,000 records of the articles layout by default, or
// VUX_BENCH_RECORDS) are made once per run in a temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "articles_sqlite.h"
#include "xbase/query.h"
#include "xbase/relation.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vux::xbase;
using namespace vux::bench;

const char* const kPrefix = "Sir";  // matches one name in eight

const char* const kNames[] = {"Sir Edamec", "Mleko 3.5%", "Kruh beli", "Jogurt",
                              "Maslo",      "Salama",     "Jajca M",   "Sok jabolko"};

ArticleRow MakeRow(uint32_t i) {
    char code[32];
    std::snprintf(code, sizeof code, "ART%08u", i);
    return ArticleRow{code, std::string(kNames[i % 8]) + " " + std::to_string(i), (i % 1000) / 10.0,
                      ""};
}

// Leaves the file's pages in the page cache as reading it fills it (as after
// the device starts and a program reads its tables), not as the small writes
// that made it left them: the kernel keeps a file that was read in large
// pages, and copying or mapping those costs several times less than the
// 4 KiB pages small writes leave behind. Every scan, steady or first, and
// SQLite's then start from a warm cache of the same shape.
void RefillPageCache(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> block(size_t(1) << 20);
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

struct Data {
    fs::path folder;
    fs::path table;
    fs::path sqlite;
    uint32_t records = 0;

    Data() {
        std::string pattern = (fs::temp_directory_path() / "vux_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        records = BenchRecords();
        MakeTable();
        MakeSqlite();
    }
    ~Data() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void MakeTable() {
        table = folder / "artikli.dbf";
        WriteArticlesDbf(table, records, MakeRow);
        RefillPageCache(table);
    }

    void MakeSqlite() {
        sqlite = folder / "artikli.sqlite";
        sqlite3* db = nullptr;
        sqlite3_open(sqlite.c_str(), &db);
        SqliteExec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        CreateArticlesSqliteTable(db);
        InsertArticlesSqlite(db, records, MakeRow);
        sqlite3_close(db);
        RefillPageCache(sqlite);
    }
};

const Data& TheData() {
    static Data data;
    return data;
}

void FullScanFilter_vux(benchmark::State& state) {
    const Data& d = TheData();
    auto t = Table::Open(d.table, OpenOptions{true});
    auto rel = Relation::Create(**t);
    auto q = Query::Create(**rel, std::string("NAZIV = '") + kPrefix + "'");
    if (!q.ok()) {
        state.SkipWithError(q.status().message().c_str());
        return;
    }
    uint32_t matches = 0;
    for (auto _ : state) {
        matches = (*q)->Count().value();
        benchmark::DoNotOptimize(matches);
    }
    if (matches == 0) state.SkipWithError("no matches");
    state.counters["matches"] = matches;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * d.records);
}

void FullScanFilter_sqlite(benchmark::State& state) {
    const Data& d = TheData();
    sqlite3* db = nullptr;
    sqlite3_open_v2(d.sqlite.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM artikli WHERE NAZIV LIKE ?1 || '%'", -1, &count,
                       nullptr);
    sqlite3_bind_text(count, 1, kPrefix, -1, SQLITE_STATIC);
    int64_t matches = 0;
    for (auto _ : state) {
        sqlite3_step(count);
        matches = sqlite3_column_int64(count, 0);
        sqlite3_reset(count);
        benchmark::DoNotOptimize(matches);
    }
    sqlite3_finalize(count);
    sqlite3_close(db);
    state.counters["matches"] = static_cast<double>(matches);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * d.records);
}

// The floor of a filtered scan: a plain memcmp of every record's NAZIV
// bytes against the prefix, over the same file mapped once (pages warm).
void FullScanFilter_memcmp(benchmark::State& state) {
    const Data& d = TheData();
    uint32_t offset = 0, recordLength = 0, headerLength = 0;
    {
        auto t = Table::Open(d.table, OpenOptions{true});
        const FieldInfo& naziv = (*t)->FieldAt((*t)->FieldNumber("NAZIV"));
        offset = naziv.offset;
        recordLength = (*t)->layout().recordLength;
        headerLength = (*t)->layout().headerLength;
    }
    int fd = ::open(d.table.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const size_t size = static_cast<size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    const char* records = static_cast<const char*>(map) + headerLength;
    const size_t prefix = std::strlen(kPrefix);
    uint32_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        const char* p = records + offset;
        for (uint32_t i = 0; i < d.records; ++i, p += recordLength)
            matches += std::memcmp(p, kPrefix, prefix) == 0;
        benchmark::DoNotOptimize(matches);
    }
    ::munmap(map, size);
    state.counters["matches"] = matches;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * d.records);
}

// The first scan in a fresh process: the table opened, its matches counted
// once, closed (nothing of the table stays mapped between iterations).
void FirstScanFilter_vux(benchmark::State& state) {
    const Data& d = TheData();
    uint32_t matches = 0;
    for (auto _ : state) {
        auto t = Table::Open(d.table, OpenOptions{true});
        auto rel = Relation::Create(**t);
        auto q = Query::Create(**rel, std::string("NAZIV = '") + kPrefix + "'");
        matches = (*q)->Count().value();
        benchmark::DoNotOptimize(matches);
        q->reset();
        rel->reset();
        if (!(*t)->Close().ok()) state.SkipWithError("close failed");
    }
    state.counters["matches"] = matches;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * d.records);
}

void OpenTable_vux(benchmark::State& state) {
    const Data& d = TheData();
    for (auto _ : state) {
        auto t = Table::Open(d.table, OpenOptions{true});
        if (!t.ok() || (*t)->RecordCount() != d.records) {
            state.SkipWithError("open failed");
            break;
        }
        (void)(*t)->Close();  // read only: closing stores nothing
    }
}

// SQLite opens lazily: preparing a statement makes it read the schema.
void OpenTable_sqlite(benchmark::State& state) {
    const Data& d = TheData();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(d.sqlite.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* first = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM artikli LIMIT 1", -1, &first, nullptr);
        sqlite3_step(first);
        sqlite3_finalize(first);
        sqlite3_close(db);
    }
}

}  // namespace

BENCHMARK(FullScanFilter_vux)->Name("FullScanFilter/vux")->Unit(benchmark::kMillisecond);
BENCHMARK(FullScanFilter_sqlite)->Name("FullScanFilter/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(FullScanFilter_memcmp)->Name("FullScanFilter/memcmp")->Unit(benchmark::kMillisecond);
BENCHMARK(FirstScanFilter_vux)->Name("FirstScanFilter/vux")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenTable_vux)->Name("OpenTable/vux")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenTable_sqlite)->Name("OpenTable/sqlite")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
