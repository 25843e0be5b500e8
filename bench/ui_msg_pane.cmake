# The message pane's time-stamped lines (the core's Add_Msg_Time through the UI service)
# against bare appends to the same kind of text box.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_msg_pane ${CMAKE_CURRENT_LIST_DIR}/ui_msg_pane.cpp)
target_link_libraries(bench_ui_msg_pane PRIVATE vadoz_ui)
