# The device's parameter runs with their data set against the simulated drive.
if(NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_device_para ${CMAKE_CURRENT_LIST_DIR}/core_device_para.cpp)
target_link_libraries(bench_core_device_para PRIVATE vadoz_core vadoz_sim)
