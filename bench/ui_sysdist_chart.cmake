# The Bode chart frame's full redraw of a 32,768-point line per mouse move, against a plain
# QPainter polyline of the same points.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_sysdist_chart ${CMAKE_CURRENT_LIST_DIR}/ui_sysdist_chart.cpp)
target_link_libraries(bench_ui_sysdist_chart PRIVATE vadoz_ui)
