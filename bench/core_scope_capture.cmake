# A whole capture on the simulated serial drive's streaming scope (link type 4 on a
# pseudo-terminal), run by the capture controller at the scope type's real rate: the
# window thread's share per data message and the packets lost.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS OR NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_scope_capture ${CMAKE_CURRENT_LIST_DIR}/core_scope_capture.cpp)
target_link_libraries(bench_core_scope_capture PRIVATE vadoz_core vadoz_sim)
