vux_bench(grid_bench grid_bench.cpp lists bench_articles)
