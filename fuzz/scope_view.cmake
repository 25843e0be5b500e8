# Fuzz target of the capture controller's view arithmetic: samples from drives and files
# (NaN and huge floats included) and views and rectangles as a window may leave them.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_view ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_view.cpp)
target_link_libraries(fuzz_scope_view PRIVATE vadoz_core)
