vux_fuzz_target(dbf_reader dbf_reader.cpp xbase)
# The walk over every field is shared with the damaged-table tests.
target_include_directories(dbf_reader_replay PRIVATE ${CMAKE_SOURCE_DIR}/tests)
if(TARGET dbf_reader)
  target_include_directories(dbf_reader PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
