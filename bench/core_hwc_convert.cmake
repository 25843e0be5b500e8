# Building the module list from a hardware-configuration table whose module rows claim
# far more units than their modules have.
if(NOT "HWconfig" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_hwc_convert ${CMAKE_CURRENT_LIST_DIR}/core_hwc_convert.cpp)
target_link_libraries(bench_core_hwc_convert PRIVATE vadoz_core)
