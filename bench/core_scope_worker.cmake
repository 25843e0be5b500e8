# The capture controller: the stop-condition examination per sample, the show-all fit
# and the worker copy of a large capture.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_worker ${CMAKE_CURRENT_LIST_DIR}/core_scope_worker.cpp)
target_link_libraries(bench_core_scope_worker PRIVATE vadoz_core)
