# Fuzz target of the monitor-item catalogue loader: catalogue files ship beside the program
# and may be edited by users.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_monitems ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_monitems.cpp)
target_link_libraries(fuzz_scope_monitems PRIVATE vadoz_core)
