# The parameter editor: showing a modular drive's set (one axis, and all axes side by
# side) against a plain QTabWidget of QTableWidgets, and its change notice against one
# page's refresh (only when the windows are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_param_editor ${CMAKE_CURRENT_LIST_DIR}/ui_param_editor.cpp)
target_link_libraries(bench_ui_param_editor PRIVATE vadoz_ui)
add_dependencies(bench_ui_param_editor vadoz_data)
