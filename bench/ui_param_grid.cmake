# The parameter grid frame: filling a 200-row group page and a 16-axis page, and repainting
# them, each against a plain QTableWidget (only when the windows are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_param_grid ${CMAKE_CURRENT_LIST_DIR}/ui_param_grid.cpp)
target_link_libraries(bench_ui_param_grid PRIVATE vadoz_ui)
add_dependencies(bench_ui_param_grid vadoz_data)
