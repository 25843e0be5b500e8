# Benchmarks of the drive links (only when the link folder and the simulated drive are built).
if(NOT "Communication" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
pkg_check_modules(LIBMODBUS_BENCH REQUIRED IMPORTED_TARGET libmodbus)
vadoz_bench(bench_core_comm ${CMAKE_CURRENT_LIST_DIR}/core_comm_bench.cpp)
target_link_libraries(bench_core_comm PRIVATE vadoz_core vadoz_sim PkgConfig::LIBMODBUS_BENCH)
