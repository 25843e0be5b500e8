# Fuzz target of the version 0x2001 scope file reader and its text listing: scope files
# come from colleagues and archives.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_file_2001 ${CMAKE_CURRENT_LIST_DIR}/core_scope_file_2001.cpp)
target_link_libraries(fuzz_scope_file_2001 PRIVATE vadoz_core)
