# Fuzz target of the description-file readers behind the device's choice lists.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_dio_tables ${CMAKE_CURRENT_LIST_DIR}/fuzz_dio_tables.cpp)
target_link_libraries(fuzz_dio_tables PRIVATE vadoz_core)
