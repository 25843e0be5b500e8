# The motor library's loading against a bare TinyXML-2 parse of the same files.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_motor ${CMAKE_CURRENT_LIST_DIR}/core_motor.cpp)
target_link_libraries(bench_core_motor PRIVATE vadoz_core)
