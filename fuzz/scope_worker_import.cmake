# Fuzz target of the capture controller's channel configuration import: tables come from
# files users edit, from scope files and from the drive's own copy.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_worker_import ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_worker_import.cpp)
target_link_libraries(fuzz_scope_worker_import PRIVATE vadoz_core)
