# The X-Y plot's on-line drawing of one data notice (two sets over four channels) on the
# QImage canvas, against a plain scan of the same samples.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_scope_xy_notice ${CMAKE_CURRENT_LIST_DIR}/ui_scope_xy_notice.cpp)
target_link_libraries(bench_ui_scope_xy_notice PRIVATE vadoz_ui)
# The marker icon comes with the runtime data laid beside the program.
add_dependencies(bench_ui_scope_xy_notice vadoz_data)
