# Fuzz targets of the compact parameter table's scope-file section and of the
# configuration database: both read files that come from users and other programs.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_s28 ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_s28.cpp)
target_link_libraries(fuzz_param_s28 PRIVATE vadoz_core)
vadoz_fuzz(fuzz_param_cfi ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_cfi.cpp)
target_link_libraries(fuzz_param_cfi PRIVATE vadoz_core)
