# Fuzz targets of the sectioned file container and the older-file reader: both read files
# that come from users, drives and archives.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_container ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_container.cpp)
target_link_libraries(fuzz_param_container PRIVATE vadoz_core)
vadoz_fuzz(fuzz_param_fileobj ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_fileobj.cpp)
target_link_libraries(fuzz_param_fileobj PRIVATE vadoz_core)
