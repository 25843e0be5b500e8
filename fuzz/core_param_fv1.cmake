# Fuzz target of the version-1 parameter file loader: parameter files come from users,
# drives and archives.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_fv1 ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_fv1.cpp)
target_link_libraries(fuzz_param_fv1 PRIVATE vadoz_core)
