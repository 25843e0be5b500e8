# Fuzz target of the PR program image reader (only when the folder is built).
if(NOT "PrEncode" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_pr_bytecode ${CMAKE_CURRENT_LIST_DIR}/fuzz_pr_bytecode.cpp)
target_link_libraries(fuzz_pr_bytecode PRIVATE vadoz_core)
