vux_fuzz_target(printer_definition printer_definition.cpp print)
# Instrument the printing library too, so coverage guides the search inside it
# and its memory errors are caught.
if(VUX_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(print PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endif()
