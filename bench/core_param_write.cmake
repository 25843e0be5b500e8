# Writing a data set and the cogging table to the simulated drive.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS OR NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_param_write ${CMAKE_CURRENT_LIST_DIR}/core_param_write.cpp)
target_link_libraries(bench_core_param_write PRIVATE vadoz_core vadoz_sim)
