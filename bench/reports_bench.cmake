# Printing from the tables: a document of 1,000 lines, and the reports over
# 50,000 and 100,000 archived lines, on the demo device.
if(TARGET reports)
  vux_bench(reports_bench reports_bench.cpp reports)
  target_sources(reports_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_data.cpp
                                       ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_device.cpp)
  target_include_directories(reports_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb)
endif()
