# The customer selection's list and searches on the large demo device,
# beside SQLite with an index.
if(SQLite3_FOUND AND TARGET grid)
  vux_bench(customers_bench customers_bench.cpp grid store xbase bench_articles)
  target_sources(customers_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_data.cpp
                                         ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_device.cpp)
  target_include_directories(customers_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb)
endif()
