# The parameter data set: whole copy and deep comparison.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_param_set ${CMAKE_CURRENT_LIST_DIR}/core_param_set.cpp)
target_link_libraries(bench_core_param_set PRIVATE vadoz_core)
