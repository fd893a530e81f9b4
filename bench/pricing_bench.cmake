# Pricing on the large demo device, and article searches through the
# index-assisted queries beside SQLite.
if(SQLite3_FOUND AND TARGET pricing)
  vux_bench(pricing_bench pricing_bench.cpp pricing store xbase bench_articles)
  # The demo device generator of vuxdb makes the large device.
  target_sources(pricing_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_data.cpp
                                       ${CMAKE_SOURCE_DIR}/apps/vuxdb/demo_device.cpp)
  target_include_directories(pricing_bench PRIVATE ${CMAKE_SOURCE_DIR}/apps/vuxdb)
endif()
