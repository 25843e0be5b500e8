# The older scope file's writer and opener on a large capture.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_file_v1 ${CMAKE_CURRENT_LIST_DIR}/core_scope_file_v1.cpp)
target_link_libraries(bench_core_scope_file_v1 PRIVATE vadoz_core)
