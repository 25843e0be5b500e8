# The multi-device scope's drawing of an 8-channel client on the master's plot against
# the master's own redraw of its 8 channels (QImage canvas, 1000 x 600).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_scope_mds ${CMAKE_CURRENT_LIST_DIR}/ui_scope_mds.cpp)
target_link_libraries(bench_ui_scope_mds PRIVATE vadoz_ui)
