# Fuzz target of the companion link's frame reader: its bytes come from another program.
if(NOT "main" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_tolvo_frame ${CMAKE_CURRENT_LIST_DIR}/fuzz_tolvo_frame.cpp)
target_link_libraries(fuzz_tolvo_frame PRIVATE vadoz_core)
