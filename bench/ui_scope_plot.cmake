# The time plot's curves on the QImage canvas (1000 x 600) over 16 channels of 2,400,001
# samples: the column-span routine against a plain scan of the same rings, the point-to-
# point routine and a full redraw.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_scope_plot ${CMAKE_CURRENT_LIST_DIR}/ui_scope_plot.cpp)
target_link_libraries(bench_ui_scope_plot PRIVATE vadoz_ui)
target_compile_definitions(bench_ui_scope_plot PRIVATE VADOZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The marker icon comes with the runtime data laid beside the program.
add_dependencies(bench_ui_scope_plot vadoz_data)
