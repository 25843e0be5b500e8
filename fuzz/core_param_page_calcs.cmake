# The gear and analog I/O setting pages' number readers and calculators: the texts come
# from what the user types and the values from drives.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_page_calcs ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_page_calcs.cpp)
target_link_libraries(fuzz_param_page_calcs PRIVATE vadoz_core)
