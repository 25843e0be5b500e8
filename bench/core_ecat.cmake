# One EtherCAT diagnosis run against the simulated drive on a pseudo-terminal, against the
# bare requests of the same sizes.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_ecat ${CMAKE_CURRENT_LIST_DIR}/core_ecat.cpp)
target_link_libraries(bench_core_ecat PRIVATE vadoz_core vadoz_sim)
