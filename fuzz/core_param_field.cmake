# Fuzz targets of the parameter field descriptions: the description file (outside input)
# through its reader, and the value rules every field frame and owner composes with.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_pfdd ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pfdd.cpp)
target_link_libraries(fuzz_param_pfdd PRIVATE vadoz_core)
vadoz_fuzz(fuzz_param_field_values ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_field_values.cpp)
target_link_libraries(fuzz_param_field_values PRIVATE vadoz_core)
