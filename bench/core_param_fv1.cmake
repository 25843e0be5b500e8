# Saving and loading a version-1 parameter file against a plain write and read of the same
# bytes.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_param_fv1 ${CMAKE_CURRENT_LIST_DIR}/core_param_fv1.cpp)
target_link_libraries(bench_core_param_fv1 PRIVATE vadoz_core)
