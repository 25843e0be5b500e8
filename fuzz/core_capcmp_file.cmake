# Fuzz target of the capture/compare ".cac" file, which comes from users and colleagues.
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_capcmp_file ${CMAKE_CURRENT_LIST_DIR}/fuzz_capcmp_file.cpp)
target_link_libraries(fuzz_capcmp_file PRIVATE vadoz_core)
