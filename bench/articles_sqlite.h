// The articles table on SQLite's side of the benchmarks, holding the same
// rows as the DBF written by WriteArticlesDbf.
#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "articles_data.h"

namespace vux::bench {

// Runs `sql`; aborts with SQLite's message on failure.
void SqliteExec(sqlite3* db, const char* sql);

// CREATE TABLE artikli with the columns of ArticlesSchema().
void CreateArticlesSqliteTable(sqlite3* db);

// Inserts rowOf(1)..rowOf(n) through one prepared statement in one
// transaction (code, name, MERA 'kos', the price in CENA1..CENA4).
void InsertArticlesSqlite(sqlite3* db, uint32_t n, const ArticleRowOf& rowOf);

}  // namespace vux::bench
