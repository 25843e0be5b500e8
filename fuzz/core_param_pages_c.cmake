# The full-closed loop and fieldbus pages' digit rules, status texts and Ethernet checks.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_pages_c ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pages_c.cpp)
target_link_libraries(fuzz_param_pages_c PRIVATE vadoz_core)
