# Fuzz target of the low-rate scope page's timer: the unpack of one 65-byte frame the drive
# sends, under any channel flags.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_low_frame ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_low_frame.cpp)
target_link_libraries(fuzz_scope_low_frame PRIVATE vadoz_core)
