# The multi-axis compare of two parameter sets in memory against a whole copy of one.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_param_compare ${CMAKE_CURRENT_LIST_DIR}/core_param_compare.cpp)
target_link_libraries(bench_core_param_compare PRIVATE vadoz_core)
