# plantsim: the pipeline on 65,536-sample captures, the margin search on a 32,768-point line and
# the Bode-plot tuning on the same line.
vadoz_bench(bench_plantsim
  ${CMAKE_CURRENT_LIST_DIR}/plantsim_bench.cpp)
target_link_libraries(bench_plantsim PRIVATE plantsim)
