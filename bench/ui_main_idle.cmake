# The main window left alone: the processor time the program spends while nothing happens.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_main_idle ${CMAKE_CURRENT_LIST_DIR}/ui_main_idle.cpp)
target_link_libraries(bench_ui_main_idle PRIVATE vadoz_ui)
add_dependencies(bench_ui_main_idle vadoz_data)
