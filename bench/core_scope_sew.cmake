# The capture aligner on two large captures.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_sew ${CMAKE_CURRENT_LIST_DIR}/core_scope_sew.cpp)
target_link_libraries(bench_core_scope_sew PRIVATE vadoz_core)
