# Fuzz target of the older scope file's opener and listing: scope files come from users,
# colleagues and archives.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_file_1002 ${CMAKE_CURRENT_LIST_DIR}/core_scope_file_1002.cpp)
target_link_libraries(fuzz_scope_file_1002 PRIVATE vadoz_core)
