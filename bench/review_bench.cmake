# Opening the document review on a small and on a large archive.
if(TARGET sales)
  vux_bench(review_bench review_bench.cpp sales)
  target_sources(review_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_data.cpp
                                      ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_device.cpp)
  target_include_directories(review_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb)
endif()
