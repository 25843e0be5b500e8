# "Write all paths" of the PR editor against the simulated drive.
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS OR NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_pr_editor ${CMAKE_CURRENT_LIST_DIR}/core_pr_editor.cpp)
target_link_libraries(bench_core_pr_editor PRIVATE vadoz_core vadoz_sim)
