# A scope stream over loopback TCP from the simulated drive (run as a separate program) into
# the TCP stream link with the scope decoder: lost frames at ten times the fastest stream
# type's rate, and the receive thread's CPU share streaming and idle.
if(NOT "Communication" IN_LIST VADOZ_CORE_DIRS OR NOT "Scope" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim
   OR NOT TARGET vadoz_drive_sim)
  return()
endif()
vadoz_bench(bench_core_scope_loopback ${CMAKE_CURRENT_LIST_DIR}/core_scope_loopback.cpp)
target_link_libraries(bench_core_scope_loopback PRIVATE vadoz_core vadoz_sim)
target_compile_definitions(bench_core_scope_loopback PRIVATE VADOZ_DRIVE_SIM_PATH="$<TARGET_FILE:vadoz_drive_sim>")
add_dependencies(bench_core_scope_loopback vadoz_drive_sim)
