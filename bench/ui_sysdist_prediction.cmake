# The analysis window's prediction step on a real-sized grid, against the bridge's own calls
# that the step makes (the calculation and the two curve copies).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_sysdist_prediction ${CMAKE_CURRENT_LIST_DIR}/ui_sysdist_prediction.cpp)
target_link_libraries(bench_ui_sysdist_prediction PRIVATE vadoz_ui)
