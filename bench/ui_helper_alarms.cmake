# The setting helper's group-4 page: showing P4.000 with an alarm file of 2,000 sections
# (only when the windows are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_helper_alarms ${CMAKE_CURRENT_LIST_DIR}/ui_helper_alarms.cpp)
target_link_libraries(bench_ui_helper_alarms PRIVATE vadoz_ui)
add_dependencies(bench_ui_helper_alarms vadoz_data)
