# The status monitor's thread against the simulated drive: one pass over the ticked items.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_mon_thread ${CMAKE_CURRENT_LIST_DIR}/core_mon_thread.cpp)
target_link_libraries(bench_core_mon_thread PRIVATE vadoz_core vadoz_sim)
