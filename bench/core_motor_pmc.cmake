# The motor parameter file's (.pmc) load against a bare TinyXML-2 parse of the same file.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_motor_pmc ${CMAKE_CURRENT_LIST_DIR}/core_motor_pmc.cpp)
target_link_libraries(bench_core_motor_pmc PRIVATE vadoz_core)
