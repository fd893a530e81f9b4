/*
 * Builds the benchmark articles table: its schema, one record laid out from an ArticleRow, and a
 * bulk writer for the whole file. WriteArticlesDbf lets Table::Create write an empty table only to
 * take its header. It sets the record count in that header, then writes every record from
 * FillArticleRecord straight to the file instead of going through Table. The DBF written this way
 * holds the same rows that the SQLite side inserts from the same ArticleRowOf.
 */
#include "articles_data.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "xbase/field_codec.h"

namespace vux::bench {

using namespace vux::xbase;

uint32_t BenchRecords() {
    const char* env = std::getenv("VUX_BENCH_RECORDS");
    // strtoul reads non-numeric text as 0, so VUX_BENCH_RECORDS=abc gives zero records.
    return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 1000000u;
}

Schema ArticlesSchema() {
    Schema s = {{"ARTIKEL", FieldType::Character, 16, 0},  {"NAZIV", FieldType::Character, 40, 0},
                {"NAZIV_K", FieldType::Character, 15, 0},  {"KODA", FieldType::Character, 13, 0},
                {"KODA_PAK", FieldType::Character, 14, 0}, {"MERA", FieldType::Character, 3, 0},
                {"RABATNA_SK", FieldType::Numeric, 2, 0},  {"MARZNA_SK", FieldType::Numeric, 2, 0},
                {"DAVEK", FieldType::Numeric, 5, 2},       {"KOL_V_PAK", FieldType::Numeric, 5, 0}};
    // The four price fields take indexes 10 to 13, the indexes FillArticleRecord fills by number.
    for (const char* price : {"CENA1", "CENA2", "CENA3", "CENA4"})
        s.push_back({price, FieldType::Numeric, 10, 2});
    s.push_back({"TIP_ARTIKL", FieldType::Character, 8, 0});
    return s;
}

void FillArticleRecord(const DbfLayout& layout, const ArticleRow& row, std::string& record) {
    // Each value is cut to the field width and padded with blanks: a 20-character name in the
    // 40-wide NAZIV gets 20 blanks, and a 20-character code in the 16-wide ARTIKEL loses its last
    // 4.
    auto put = [&](int field, const std::string& text) {
        const FieldInfo& f = layout.fields[static_cast<size_t>(field)];
        std::string v = text.substr(0, f.width);
        v.resize(f.width, ' ');
        std::memcpy(record.data() + f.offset, v.data(), f.width);
    };
    // Blanks the whole record first, including the DBF deletion flag in byte 0, where a blank
    // marks a live record.
    std::fill(record.begin(), record.end(), ' ');
    put(0, row.code);
    put(1, row.name);
    put(3, row.barcode);
    put(5, "kos");
    // The price is formatted once, to width 10 with 2 decimals, and copied into CENA1 to CENA4.
    const std::string price = *FormatNumber(row.price, 10, 2);
    for (int p = 10; p < 14; ++p) put(p, price);
}

void WriteArticlesDbf(const std::filesystem::path& path, uint32_t n, const ArticleRowOf& rowOf) {
    auto t = Table::Create(path, ArticlesSchema());
    if (!t.ok()) std::abort();
    const DbfLayout layout = (*t)->layout();
    // The table is closed before reading, so the file holds the header that Create wrote.
    if (!(*t)->Close().ok()) std::abort();
    std::string header;
    {
        std::ifstream in(path, std::ios::binary);
        header.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (header.size() < layout.headerLength) std::abort();
    // Cuts the header to headerLength, which drops everything Create wrote after it.
    header.resize(layout.headerLength);
    // DBF header bytes 4 to 7 hold the record count, little-endian, so it must match the n records
    // written below.
    StoreLe32(header.data() + 4, n);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::string record(layout.recordLength, ' ');
    for (uint32_t i = 1; i <= n; ++i) {
        FillArticleRecord(layout, rowOf(i), record);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    // The 0x1A byte ends the file after the last record, as in dBase files.
    out.put('\x1A');
    if (!out.flush()) std::abort();
}

}  // namespace vux::bench
