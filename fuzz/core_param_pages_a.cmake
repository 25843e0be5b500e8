# The control-mode, filter and notch-filter setting pages' rules: mode texts come from the
# language files, words from drives.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_pages_a ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pages_a.cpp)
target_link_libraries(fuzz_param_pages_a PRIVATE vadoz_core)
