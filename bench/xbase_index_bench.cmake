if(SQLite3_FOUND)
  vux_bench(xbase_index_bench xbase_index_bench.cpp xbase bench_articles)
endif()
