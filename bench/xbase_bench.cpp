// The table engine side by side with SQLite on the same rows: a full scan
// with a filter on a character field, and opening a big table. Pairs are
// named <Operation>/vux and <Operation>/sqlite; compare their times.
//
// The tables (1,000,000 records of the articles layout by default, or
// VUX_BENCH_RECORDS) are made once per run in a temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "xbase/field_codec.h"
#include "xbase/query.h"
#include "xbase/relation.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vux::xbase;

const char* const kPrefix = "Sir";  // matches one name in eight

uint32_t Records() {
    const char* env = std::getenv("VUX_BENCH_RECORDS");
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 1000000u;
}

Schema ArticlesSchema() {
    Schema s = {{"ARTIKEL", FieldType::Character, 16, 0},  {"NAZIV", FieldType::Character, 40, 0},
                {"NAZIV_K", FieldType::Character, 15, 0},  {"KODA", FieldType::Character, 13, 0},
                {"KODA_PAK", FieldType::Character, 14, 0}, {"MERA", FieldType::Character, 3, 0},
                {"RABATNA_SK", FieldType::Numeric, 2, 0},  {"MARZNA_SK", FieldType::Numeric, 2, 0},
                {"DAVEK", FieldType::Numeric, 5, 2},       {"KOL_V_PAK", FieldType::Numeric, 5, 0}};
    for (const char* price : {"CENA1", "CENA2", "CENA3", "CENA4"})
        s.push_back({price, FieldType::Numeric, 10, 2});
    s.push_back({"TIP_ARTIKL", FieldType::Character, 8, 0});
    return s;
}

const char* const kNames[] = {"Sir Edamec", "Mleko 3.5%", "Kruh beli", "Jogurt",
                              "Maslo",      "Salama",     "Jajca M",   "Sok jabolko"};

struct Row {
    std::string code, name;
    double price;
};

Row MakeRow(uint32_t i) {
    char code[32];
    std::snprintf(code, sizeof code, "ART%08u", i);
    return Row{code, std::string(kNames[i % 8]) + " " + std::to_string(i), (i % 1000) / 10.0};
}

struct Data {
    fs::path folder;
    fs::path table;
    fs::path sqlite;
    uint32_t records = 0;

    Data() {
        std::string pattern = (fs::temp_directory_path() / "vux_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        records = Records();
        MakeTable();
        MakeSqlite();
    }
    ~Data() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Records are laid out by the engine's own layout and written in bulk.
    void MakeTable() {
        table = folder / "artikli.dbf";
        auto t = Table::Create(table, ArticlesSchema());
        if (!t.ok()) std::abort();
        const DbfLayout layout = (*t)->layout();
        (*t)->Close();
        std::string bytes;
        {
            std::ifstream in(table, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        bytes.resize(layout.headerLength);
        StoreLe32(bytes.data() + 4, records);
        std::ofstream out(table, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::string rec(layout.recordLength, ' ');
        auto put = [&](int field, const std::string& text) {
            const FieldInfo& f = layout.fields[static_cast<size_t>(field)];
            std::string v = text.substr(0, f.width);
            v.resize(f.width, ' ');
            std::memcpy(rec.data() + f.offset, v.data(), f.width);
        };
        for (uint32_t i = 1; i <= records; ++i) {
            Row r = MakeRow(i);
            std::fill(rec.begin(), rec.end(), ' ');
            put(0, r.code);
            put(1, r.name);
            put(5, "kos");
            for (int p = 10; p < 14; ++p) put(p, *FormatNumber(r.price, 10, 2));
            out.write(rec.data(), static_cast<std::streamsize>(rec.size()));
        }
        out.put('\x1A');
    }

    void MakeSqlite() {
        sqlite = folder / "artikli.sqlite";
        sqlite3* db = nullptr;
        sqlite3_open(sqlite.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                     "CREATE TABLE artikli(ARTIKEL TEXT, NAZIV TEXT, NAZIV_K TEXT, KODA TEXT,"
                     " KODA_PAK TEXT, MERA TEXT, RABATNA_SK REAL, MARZNA_SK REAL, DAVEK REAL,"
                     " KOL_V_PAK REAL, CENA1 REAL, CENA2 REAL, CENA3 REAL, CENA4 REAL,"
                     " TIP_ARTIKL TEXT); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO artikli VALUES(?1, ?2, '', '', '', 'kos', 0, 0, 0, 0,"
                           " ?3, ?3, ?3, ?3, '')",
                           -1, &insert, nullptr);
        for (uint32_t i = 1; i <= records; ++i) {
            Row r = MakeRow(i);
            sqlite3_bind_text(insert, 1, r.code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, r.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, r.price);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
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

void OpenTable_vux(benchmark::State& state) {
    const Data& d = TheData();
    for (auto _ : state) {
        auto t = Table::Open(d.table, OpenOptions{true});
        if (!t.ok() || (*t)->RecordCount() != d.records) state.SkipWithError("open failed");
        (*t)->Close();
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
BENCHMARK(OpenTable_vux)->Name("OpenTable/vux")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenTable_sqlite)->Name("OpenTable/sqlite")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
