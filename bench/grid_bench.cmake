vux_bench(grid_bench grid_bench.cpp grid bench_articles)
