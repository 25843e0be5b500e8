# The E-CAM curves of the largest table against numpy evaluating the same formulas, and a
# 720-area table read from and written to the simulated drive against the bare requests.
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_ecam ${CMAKE_CURRENT_LIST_DIR}/core_ecam.cpp)
target_link_libraries(bench_core_ecam PRIVATE vadoz_core vadoz_sim)
target_compile_definitions(bench_core_ecam PRIVATE VADOZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
