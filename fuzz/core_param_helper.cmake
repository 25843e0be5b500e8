# The setting helper pages' readers of language texts and their split and composing
# rules: the texts come from the language files, the values from drives and files.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_helper_texts ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_helper_texts.cpp)
target_link_libraries(fuzz_param_helper_texts PRIVATE vadoz_core)
