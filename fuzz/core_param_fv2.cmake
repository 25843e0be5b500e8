# Fuzz targets of the version-2 parameter file: both loaders and the text dump read files
# that come from users, drives and archives.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_fv2_load ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_fv2_load.cpp)
target_link_libraries(fuzz_param_fv2_load PRIVATE vadoz_core)
vadoz_fuzz(fuzz_param_fv2_dump ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_fv2_dump.cpp)
target_link_libraries(fuzz_param_fv2_dump PRIVATE vadoz_core)
