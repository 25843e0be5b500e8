# The Parameter Helper window: showing a parameter whose one field is a list of 1,000
# values (only when the windows are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_para_field_view ${CMAKE_CURRENT_LIST_DIR}/ui_para_field_view.cpp)
target_link_libraries(bench_ui_para_field_view PRIVATE vadoz_ui)
add_dependencies(bench_ui_para_field_view vadoz_data)
