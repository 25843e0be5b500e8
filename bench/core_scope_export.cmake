# The capture's workbook export: time and peak memory.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_export ${CMAKE_CURRENT_LIST_DIR}/core_scope_export.cpp)
target_link_libraries(bench_core_scope_export PRIVATE vadoz_core)
