# Fuzz target of the PR editor's texts and rules (only when the folder is built).
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_pr_editor_texts ${CMAKE_CURRENT_LIST_DIR}/fuzz_pr_editor_texts.cpp)
target_link_libraries(fuzz_pr_editor_texts PRIVATE vadoz_core)
