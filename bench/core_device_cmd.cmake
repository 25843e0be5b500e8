# The command layer's parameter runs against the simulated drive.
if(NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_device_cmd ${CMAKE_CURRENT_LIST_DIR}/core_device_cmd.cpp)
target_link_libraries(bench_core_device_cmd PRIVATE vadoz_core vadoz_sim)
