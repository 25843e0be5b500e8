# The compensation table reads against the simulated drive.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_param_tables ${CMAKE_CURRENT_LIST_DIR}/core_param_tables.cpp)
target_link_libraries(bench_core_param_tables PRIVATE vadoz_core vadoz_sim)
