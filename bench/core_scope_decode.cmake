# The TCP stream links' cutting with the scope decoder, against memchr, zlib's crc32 and a
# plain copy over the same bytes.
if(NOT "Communication" IN_LIST VADOZ_CORE_DIRS OR NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
find_package(ZLIB REQUIRED)
vadoz_bench(bench_core_scope_decode ${CMAKE_CURRENT_LIST_DIR}/core_scope_decode.cpp)
target_link_libraries(bench_core_scope_decode PRIVATE vadoz_core ZLIB::ZLIB)
