# The low-rate scope page's timer mode on the simulated Vel drive over Modbus RTU (a
# pseudo-terminal at 115200 baud): the share of the UI thread's wall time its polls take.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_ui_scope_low_timer ${CMAKE_CURRENT_LIST_DIR}/ui_scope_low_timer.cpp)
target_link_libraries(bench_ui_scope_low_timer PRIVATE vadoz_ui vadoz_sim)
target_compile_definitions(bench_ui_scope_low_timer PRIVATE VADOZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(bench_ui_scope_low_timer vadoz_data)
