# The multi-axis drive's whole read (identity, file handshake, FTP download, load) against
# the simulated drive over loopback TCP and the FTP test server.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_param_ftp ${CMAKE_CURRENT_LIST_DIR}/core_param_ftp.cpp)
# The test support's server runner reports through gtest's assertion results.
target_link_libraries(bench_core_param_ftp PRIVATE vadoz_core vadoz_sim GTest::gtest)
target_include_directories(bench_core_param_ftp PRIVATE ${CMAKE_SOURCE_DIR}/tests/param)
target_compile_definitions(bench_core_param_ftp PRIVATE VADOZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
