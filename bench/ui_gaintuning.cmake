# The inertia evaluation panel's and the auto-tuning wizard's monitor ticks against the
# simulated drive (only when the windows and the simulated drive are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_ui_gaintuning ${CMAKE_CURRENT_LIST_DIR}/ui_gaintuning.cpp)
target_link_libraries(bench_ui_gaintuning PRIVATE vadoz_ui vadoz_sim)
