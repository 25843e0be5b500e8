# The streaming serial link's receive path: frame cutting, CRC-32 and the scope loaders.
if(NOT "Communication" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
find_package(ZLIB REQUIRED)
vadoz_bench(bench_core_scope_serial ${CMAKE_CURRENT_LIST_DIR}/core_scope_serial.cpp)
target_link_libraries(bench_core_scope_serial PRIVATE vadoz_core vadoz_sim ZLIB::ZLIB)
