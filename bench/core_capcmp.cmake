# The capture/compare worker's whole data array read from and written to the simulated
# drive on a pseudo-terminal, against the bare requests of the same sizes.
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_capcmp ${CMAKE_CURRENT_LIST_DIR}/core_capcmp.cpp)
target_link_libraries(bench_core_capcmp PRIVATE vadoz_core vadoz_sim)
