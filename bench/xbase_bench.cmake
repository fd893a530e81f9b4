if(SQLite3_FOUND)
  vux_bench(xbase_bench xbase_bench.cpp xbase bench_articles)
endif()
