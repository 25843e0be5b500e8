# The digital I/O and status monitor windows on the simulated drive: the event loop's
# latency while the keep-alive, the I/O refresh and the monitor run together, and the
# processor time of a stopped monitor thread and a closed digital I/O window.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_ui_dio_monitor ${CMAKE_CURRENT_LIST_DIR}/ui_dio_monitor.cpp)
target_link_libraries(bench_ui_dio_monitor PRIVATE vadoz_ui vadoz_sim)
add_dependencies(bench_ui_dio_monitor vadoz_data)
