# The ball-bar picture on the QImage canvas: one on-line step of 1,240 samples against one
# full drawing of the same capture.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_scope_ballbar ${CMAKE_CURRENT_LIST_DIR}/ui_scope_ballbar.cpp)
target_link_libraries(bench_ui_scope_ballbar PRIVATE vadoz_ui)
