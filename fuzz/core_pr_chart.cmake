# Fuzz target of the flow-chart page's readers: the link groups of a rendered SVG file and
# the link rule of a clicked URL (only when the folder is built).
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_pr_chart_svg ${CMAKE_CURRENT_LIST_DIR}/fuzz_pr_chart_svg.cpp)
target_link_libraries(fuzz_pr_chart_svg PRIVATE vadoz_core)
