# The E-CAM editor's Draw of a 720-area table at detail 145 against a plain min/max scan of
# the same samples, and a mouse move (markers only) against a Draw.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_ecam_chart ${CMAKE_CURRENT_LIST_DIR}/ui_ecam_chart.cpp)
target_link_libraries(bench_ui_ecam_chart PRIVATE vadoz_ui)
