# The text parsers of the generic setting dialog: version texts come from the
# configuration database and from what the user types.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_form_texts ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_form_texts.cpp)
target_link_libraries(fuzz_param_form_texts PRIVATE vadoz_core)
