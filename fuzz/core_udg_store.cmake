# Fuzz target of the user-defined group setup reader: setup files are imported from users
# and edited by hand.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_udg_store ${CMAKE_CURRENT_LIST_DIR}/fuzz_udg_store.cpp)
target_link_libraries(fuzz_udg_store PRIVATE vadoz_core)
