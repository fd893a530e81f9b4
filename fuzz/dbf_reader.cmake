vux_fuzz_target(dbf_reader dbf_reader.cpp xbase)
# Instrument the engine too, so coverage guides the search inside it.
if(VUX_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(xbase PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endif()
