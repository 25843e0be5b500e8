# The field-description reader on a file of 2,000 parameters: opening it and reading
# every parameter's fields against TinyXML-2's bare load and one traversal, and the
# look-up of the last parameter against a bare walk to its element.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_param_pfdd ${CMAKE_CURRENT_LIST_DIR}/core_param_pfdd.cpp)
target_link_libraries(bench_core_param_pfdd PRIVATE vadoz_core)
