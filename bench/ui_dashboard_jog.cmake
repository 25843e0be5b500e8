# The dashboard's jog press against the simulated drive, with the device's keep-alive
# running and paused (only when the windows and the simulated drive are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_ui_dashboard_jog ${CMAKE_CURRENT_LIST_DIR}/ui_dashboard_jog.cpp)
target_link_libraries(bench_ui_dashboard_jog PRIVATE vadoz_ui vadoz_sim)
