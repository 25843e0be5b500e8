# The regenerative-resistor calculator's energy calculation against numpy, and its debug
# log at two sizes.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_regen ${CMAKE_CURRENT_LIST_DIR}/core_regen.cpp)
target_link_libraries(bench_core_regen PRIVATE vadoz_core)
