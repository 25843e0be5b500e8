# Fuzz targets of the two E-CAM cam files: the binary .ecm and the settings .ecd (both
# versions) come from users and colleagues.
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_ecam_binary ${CMAKE_CURRENT_LIST_DIR}/fuzz_ecam_files.cpp)
target_compile_definitions(fuzz_ecam_binary PRIVATE ECAM_FUZZ_BINARY=1)
target_link_libraries(fuzz_ecam_binary PRIVATE vadoz_core)
vadoz_fuzz(fuzz_ecam_settings ${CMAKE_CURRENT_LIST_DIR}/fuzz_ecam_files.cpp)
target_link_libraries(fuzz_ecam_settings PRIVATE vadoz_core)
