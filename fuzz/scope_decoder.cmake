# Fuzz targets of the scope decoder: its entry operations on packets cut exactly, and the
# TCP stream links' cutting with a decoder attached.
if(NOT "Communication" IN_LIST VADOZ_CORE_DIRS OR NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_decoder ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_decoder.cpp)
target_link_libraries(fuzz_scope_decoder PRIVATE vadoz_core)
vadoz_fuzz(fuzz_scope_links ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_links.cpp)
target_link_libraries(fuzz_scope_links PRIVATE vadoz_core)
