# Saving a large capture as a version 0x2001 scope file, against plain writes of as many bytes.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_file_save ${CMAKE_CURRENT_LIST_DIR}/core_scope_file_save.cpp)
target_link_libraries(bench_core_scope_file_save PRIVATE vadoz_core)
