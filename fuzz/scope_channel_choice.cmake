# Fuzz target of the channel frames' choice: stored channel keys and typed control texts
# resolved into channel items with the Vel and Kip capabilities.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_channel_choice ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_channel_choice.cpp)
target_link_libraries(fuzz_scope_channel_choice PRIVATE vadoz_core)
