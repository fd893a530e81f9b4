/*
 * Fills the SQLite copy of the articles table for the benchmarks. It has one column for each field
 * of ArticlesSchema, and its rows are inserted from the same ArticleRowOf that the DBF writer
 * uses. On a failure from exec, prepare or step, the code prints SQLite's message and aborts.
 */
#include "articles_sqlite.h"

#include <cstdio>
#include <cstdlib>

namespace vux::bench {

void SqliteExec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void CreateArticlesSqliteTable(sqlite3* db) {
    SqliteExec(db,
               "CREATE TABLE artikli (artikel TEXT, naziv TEXT, naziv_k TEXT, koda TEXT,"
               " koda_pak TEXT, mera TEXT, rabatna_sk REAL, marzna_sk REAL, davek REAL,"
               " kol_v_pak REAL, cena1 REAL, cena2 REAL, cena3 REAL, cena4 REAL,"
               " tip_artikl TEXT)");
}

void InsertArticlesSqlite(sqlite3* db, uint32_t n, const ArticleRowOf& rowOf) {
    SqliteExec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    // The price is bound once as ?3 and reused for cena1 to cena4, and ?4 is the barcode. Columns
    // not listed stay NULL where the DBF holds blanks.
    if (sqlite3_prepare_v2(
            db,
            "INSERT INTO artikli (artikel, naziv, koda, mera, cena1, cena2, cena3, cena4) "
            "VALUES (?1, ?2, ?4, 'kos', ?3, ?3, ?3, ?3)",
            -1, &insert, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    for (uint32_t i = 1; i <= n; ++i) {
        const ArticleRow row = rowOf(i);
        // SQLITE_TRANSIENT makes SQLite copy the text, because row is destroyed at the end of each
        // iteration.
        sqlite3_bind_text(insert, 1, row.code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, row.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, row.price);
        // An empty barcode is stored as NULL, matching the blank KODA in the DBF.
        if (row.barcode.empty())
            sqlite3_bind_null(insert, 4);
        else
            sqlite3_bind_text(insert, 4, row.barcode.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
        // Resetting lets the statement run again; all four parameters are bound anew on the next
        // pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    SqliteExec(db, "COMMIT");
}

}  // namespace vux::bench
