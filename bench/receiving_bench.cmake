# The import of the host's delivery into a receipt on the large demo device.
if(TARGET receiving)
  vux_bench(receiving_bench receiving_bench.cpp receiving)
  target_sources(receiving_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_data.cpp
                                         ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_device.cpp)
  target_include_directories(receiving_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb)
endif()
