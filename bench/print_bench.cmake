vux_bench(print_bench print_bench.cpp print)
