# The setting pages' rules: words come from drives, mode and function texts from the
# language files, positions from lists.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_pages ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pages_a.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pages_b.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pages_c.cpp)
target_link_libraries(fuzz_param_pages PRIVATE vadoz_core)
