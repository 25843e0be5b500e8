# The parameter item and module unit: central lookup and attribute decodes.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_param ${CMAKE_CURRENT_LIST_DIR}/core_param.cpp)
target_link_libraries(bench_core_param PRIVATE vadoz_core)
