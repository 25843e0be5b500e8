# A 1,150-word PR program read from and written to the simulated drive: the requests
# against the least the transfer allows.
if(NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_pr_transfer ${CMAKE_CURRENT_LIST_DIR}/core_pr_transfer.cpp)
target_link_libraries(bench_core_pr_transfer PRIVATE vadoz_core vadoz_sim)
