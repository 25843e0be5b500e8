# The digital-input rows and the command source, limit, general setting and pulse output
# pages' rules: the words come from drives, the list positions and texts from the user.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_pages_b ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pages_b.cpp)
target_link_libraries(fuzz_param_pages_b PRIVATE vadoz_core)
