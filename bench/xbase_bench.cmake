if(SQLite3_FOUND)
  vux_bench(xbase_bench xbase_bench.cpp xbase SQLite::SQLite3)
endif()
