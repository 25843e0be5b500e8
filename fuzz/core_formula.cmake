# The formula engine's compile on any text, and the evaluation of what it accepts.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_formula ${CMAKE_CURRENT_LIST_DIR}/fuzz_formula.cpp)
target_link_libraries(fuzz_formula PRIVATE vadoz_core)
