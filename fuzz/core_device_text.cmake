# Fuzz target of the parameter text entry: texts come from users, configuration words
# from drives and files.
if(NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_device_text_entry ${CMAKE_CURRENT_LIST_DIR}/fuzz_device_text_entry.cpp)
target_link_libraries(fuzz_device_text_entry PRIVATE vadoz_core)
