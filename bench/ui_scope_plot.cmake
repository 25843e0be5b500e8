# The time plot's curves on the QImage canvas (1600 x 600) over 16 channels of 2,400,001
# samples: the column-span routine, the point-to-point routine, full redraws of the whole
# capture, zooming and panning against a plain scan of the same rings, and zoomed-in curves
# against one plain QPainter drawing the same polylines.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_scope_plot ${CMAKE_CURRENT_LIST_DIR}/ui_scope_plot.cpp)
target_link_libraries(bench_ui_scope_plot PRIVATE vadoz_ui)
target_compile_definitions(bench_ui_scope_plot PRIVATE VADOZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The marker icon comes with the runtime data laid beside the program.
add_dependencies(bench_ui_scope_plot vadoz_data)
