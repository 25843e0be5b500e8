# The frequency-response core against plain loops of the same work, ratios in the same run.
if(NOT "analysis" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_analysis ${CMAKE_CURRENT_LIST_DIR}/core_analysis.cpp)
target_link_libraries(bench_core_analysis PRIVATE vadoz_core)
