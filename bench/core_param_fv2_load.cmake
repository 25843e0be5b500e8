# Loading a version-2 parameter file against a plain read of the same bytes.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_param_fv2_load ${CMAKE_CURRENT_LIST_DIR}/core_param_fv2_load.cpp)
target_link_libraries(bench_core_param_fv2_load PRIVATE vadoz_core)
