# The text readers of the parameter grid: the names of its rows and the headers of its
# axis columns are read back from cells a user can edit.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_grid_texts ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_grid_texts.cpp)
target_link_libraries(fuzz_param_grid_texts PRIVATE vadoz_core)
