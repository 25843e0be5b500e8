# Sizing the capture controller's channel queues against a bare calloc of the same bytes.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_queue ${CMAKE_CURRENT_LIST_DIR}/core_scope_queue.cpp)
target_link_libraries(bench_core_scope_queue PRIVATE vadoz_core)
