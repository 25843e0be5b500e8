# Fuzz targets of the scope window's file readers beside the scope files: the firmware's
# linker map (a build output the user points the program at) and the quick-setup files
# (copied between machines, imported, edited by hand).
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_addr_map ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_addr_map.cpp)
target_link_libraries(fuzz_scope_addr_map PRIVATE vadoz_core)
vadoz_fuzz(fuzz_scope_quick_setup ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_quick_setup.cpp)
target_link_libraries(fuzz_scope_quick_setup PRIVATE vadoz_core)
