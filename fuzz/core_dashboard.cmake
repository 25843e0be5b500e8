# Fuzz target of the gain-tune page's text parsers (only when the folder is built).
if(NOT "Dashboard" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_gaintune_texts ${CMAKE_CURRENT_LIST_DIR}/fuzz_gaintune_texts.cpp)
target_link_libraries(fuzz_gaintune_texts PRIVATE vadoz_core)
# The dashboard pages' parsers: axis entries and group captions.
vadoz_fuzz(fuzz_dashboard_texts ${CMAKE_CURRENT_LIST_DIR}/fuzz_dashboard_texts.cpp)
target_link_libraries(fuzz_dashboard_texts PRIVATE vadoz_core)
