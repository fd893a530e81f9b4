# Line entry on the large demo device: "Potrdi" with its stock move and
# the re-listing of the lines and of the articles.
if(TARGET sales)
  vux_bench(lines_bench lines_bench.cpp sales)
  target_sources(lines_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_data.cpp
                                     ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_device.cpp)
  target_include_directories(lines_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb)
endif()
