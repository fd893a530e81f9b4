# Opening the stock review (zaloga with the article names from artikli) on
# the small and the large demo device.
if(TARGET grid)
  vux_bench(stock_bench stock_bench.cpp grid store xbase)
  target_sources(stock_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_data.cpp
                                     ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_device.cpp)
  target_include_directories(stock_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb)
endif()
