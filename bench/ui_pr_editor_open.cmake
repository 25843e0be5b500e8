# The PR editor's open of a same-series parameter file against the file load alone (only
# when the windows and the simulated drive are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_ui_pr_editor_open ${CMAKE_CURRENT_LIST_DIR}/ui_pr_editor_open.cpp)
target_link_libraries(bench_ui_pr_editor_open PRIVATE vadoz_ui vadoz_sim)
add_dependencies(bench_ui_pr_editor_open vadoz_data)
