# The tuning core against the simulated drive: a gain monitor cycle and the general
# two-point jog's entry and leave.
if(NOT "GainTuning" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_gaintuning ${CMAKE_CURRENT_LIST_DIR}/core_gaintuning.cpp)
target_link_libraries(bench_core_gaintuning PRIVATE vadoz_core vadoz_sim)
