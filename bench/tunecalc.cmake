# tunecalc: the inertia estimate and the auto-tune on full-size captures.
vadoz_bench(bench_tunecalc ${CMAKE_CURRENT_LIST_DIR}/tunecalc_bench.cpp)
target_link_libraries(bench_tunecalc PRIVATE tunecalc)
