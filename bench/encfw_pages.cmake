# The NH4 page write and read and AM3's page read with retries, with the real clock over a
# pseudo-terminal against the simulated encoder: the time taken against the pauses the
# operations ask for.
if(NOT TARGET encfwtool_core OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_encfw_pages ${CMAKE_CURRENT_LIST_DIR}/encfw_pages.cpp)
target_link_libraries(bench_encfw_pages PRIVATE encfwtool_core vadoz_sim)
