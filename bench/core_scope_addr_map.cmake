# The linker map reader on a large map, against a plain reading of its lines into a hash
# table.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_addr_map ${CMAKE_CURRENT_LIST_DIR}/core_scope_addr_map.cpp)
target_link_libraries(bench_core_scope_addr_map PRIVATE vadoz_core)
