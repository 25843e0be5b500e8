# The configuration database with 100 stored configurations: a load and a save against a
# bare INI load of the same file.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_param_cfi ${CMAKE_CURRENT_LIST_DIR}/core_param_cfi.cpp)
target_link_libraries(bench_core_param_cfi PRIVATE vadoz_core)
