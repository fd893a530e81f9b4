vux_fuzz_target(dbf_reader dbf_reader.cpp xbase)
