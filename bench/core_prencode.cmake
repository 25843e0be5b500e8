# Compiling and disassembling a full PR program image, against one block request to the
# simulated drive.
if(NOT "PrEncode" IN_LIST VADOZ_CORE_DIRS OR NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_prencode ${CMAKE_CURRENT_LIST_DIR}/core_prencode.cpp)
target_link_libraries(bench_core_prencode PRIVATE vadoz_core vadoz_sim)
