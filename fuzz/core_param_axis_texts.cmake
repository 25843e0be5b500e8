# Fuzz target of the option dialog's axis texts and copy-grid cells (texts of lists the
# dialog fills, of language files and of parameter files' units).
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_axis_texts ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_axis_texts.cpp)
target_link_libraries(fuzz_param_axis_texts PRIVATE vadoz_core)
