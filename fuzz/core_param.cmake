# Fuzz target of the parameter item: configuration words come from drives and files.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_item ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_item.cpp)
target_link_libraries(fuzz_param_item PRIVATE vadoz_core)
