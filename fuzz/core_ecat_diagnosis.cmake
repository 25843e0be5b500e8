# Fuzz target of the EtherCAT diagnosis decoder: every item of the store comes from the
# drive's F-E answers.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_ecat_diagnosis ${CMAKE_CURRENT_LIST_DIR}/fuzz_ecat_diagnosis.cpp)
target_link_libraries(fuzz_ecat_diagnosis PRIVATE vadoz_core)
