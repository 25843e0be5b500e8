# Reading a single-axis drive's parameter set against the simulated drive's table.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS OR NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_param_read ${CMAKE_CURRENT_LIST_DIR}/core_param_read.cpp)
target_link_libraries(bench_core_param_read PRIVATE vadoz_core vadoz_sim)
