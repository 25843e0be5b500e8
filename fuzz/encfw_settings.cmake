# encfwtool's settings file is edited by hand beside the program: any bytes must load or be
# refused with a message.
if(NOT TARGET encfwtool_core)
  return()
endif()
vadoz_fuzz(fuzz_encfw_settings ${CMAKE_CURRENT_LIST_DIR}/fuzz_encfw_settings.cpp)
target_link_libraries(fuzz_encfw_settings PRIVATE encfwtool_core)
