# Fuzz target of the scope plots: fuzzed samples (NaN and infinities among them), tags,
# views, bounds, picture sizes and sequences of plot operations on a canvas that draws nothing.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_plots ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_plots.cpp)
target_link_libraries(fuzz_scope_plots PRIVATE vadoz_core)
