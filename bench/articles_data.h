// Shared data for the benchmarks: the size of a run, the articles layout and
// a bulk writer of its DBF, so every program measures the same rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "xbase/table.h"

namespace vux::bench {

// Records per table: VUX_BENCH_RECORDS, or 1,000,000.
uint32_t BenchRecords();

// The office's articles table.
xbase::Schema ArticlesSchema();

// The fields a benchmark row sets; the rest stay blank.
struct ArticleRow {
    std::string code, name;
    double price = 0;
    std::string barcode;  // KODA; blank when empty
};
using ArticleRowOf = std::function<ArticleRow(uint32_t)>;

// Lays `row` out as a whole record of `layout` (ARTIKEL, NAZIV, KODA, MERA
// "kos", CENA1..CENA4 the price) over a blank `record` of the layout's length.
void FillArticleRecord(const xbase::DbfLayout& layout, const ArticleRow& row, std::string& record);

// Writes a table of records rowOf(1)..rowOf(n) in the articles layout at
// `path` in one pass (the engine's header, then the records in bulk).
// Aborts on failure: a benchmark without its data has nothing to measure.
void WriteArticlesDbf(const std::filesystem::path& path, uint32_t n, const ArticleRowOf& rowOf);

}  // namespace vux::bench
