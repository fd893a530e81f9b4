vux_fuzz_target(cdx_reader cdx_reader.cpp xbase)
