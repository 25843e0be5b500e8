# Saving version-2 parameter files against a plain write of the same bytes.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_param_fv2 ${CMAKE_CURRENT_LIST_DIR}/core_param_fv2.cpp)
target_link_libraries(bench_core_param_fv2 PRIVATE vadoz_core)
