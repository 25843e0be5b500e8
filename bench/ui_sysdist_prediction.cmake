# The analysis window's prediction step on a real-sized grid, against the bridge's own calls
# that the step makes (the calculation and the two curve copies); and the handler of one data
# notice of a sweep against the time the drive takes to sample it; and the window's completion
# of a 32,768-point round against the core calls it makes.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_sysdist_prediction ${CMAKE_CURRENT_LIST_DIR}/ui_sysdist_prediction.cpp)
target_link_libraries(bench_ui_sysdist_prediction PRIVATE vadoz_ui)
