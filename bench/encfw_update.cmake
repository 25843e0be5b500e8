# A whole encoder firmware update against the pauses it asks for, and the newer drives'
# master against a libmodbus client on the same simulated drive.
if(NOT TARGET encfwtool_core OR NOT TARGET vadoz_sim)
  return()
endif()
pkg_check_modules(LIBMODBUS_ENCFW_BENCH REQUIRED IMPORTED_TARGET libmodbus)
vadoz_bench(bench_encfw_update ${CMAKE_CURRENT_LIST_DIR}/encfw_update.cpp)
target_link_libraries(bench_encfw_update PRIVATE encfwtool_core vadoz_sim PkgConfig::LIBMODBUS_ENCFW_BENCH)
target_compile_definitions(bench_encfw_update PRIVATE VADOZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
