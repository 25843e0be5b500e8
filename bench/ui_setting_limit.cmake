# The limit page's live value: one tick against the link's own round trips, and a tick
# against a drive that does not answer (only when the windows and the simulated drive are
# built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_ui_setting_limit ${CMAKE_CURRENT_LIST_DIR}/ui_setting_limit.cpp)
target_link_libraries(bench_ui_setting_limit PRIVATE vadoz_ui vadoz_sim)
add_dependencies(bench_ui_setting_limit vadoz_data)
