vux_fuzz_target(expr_parser expr_parser.cpp xbase)
