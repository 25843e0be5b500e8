# Loading a large version 0x2001 scope file into a capture controller, against a plain read
# of as many bytes.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_scope_file_load ${CMAKE_CURRENT_LIST_DIR}/core_scope_file_load.cpp)
target_link_libraries(bench_core_scope_file_load PRIVATE vadoz_core)
target_include_directories(bench_core_scope_file_load PRIVATE ${CMAKE_SOURCE_DIR})
