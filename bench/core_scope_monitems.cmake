# Reading a large monitor-item catalogue against the XML library's bare parse of it.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_monitems ${CMAKE_CURRENT_LIST_DIR}/core_scope_monitems.cpp)
target_link_libraries(bench_core_scope_monitems PRIVATE vadoz_core)
