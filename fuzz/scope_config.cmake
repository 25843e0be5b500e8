# Fuzz target of the scope's channel configuration file: users edit it and drives and
# scope files carry it.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_hlt_config ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_hlt_config.cpp)
target_link_libraries(fuzz_scope_hlt_config PRIVATE vadoz_core)
