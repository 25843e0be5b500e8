# The analog I/O setting page's "Read Parameter" against the same eleven single reads on
# the simulated drive's pseudo-terminal (only when the windows are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_setting_pages_c ${CMAKE_CURRENT_LIST_DIR}/ui_setting_pages_c.cpp)
target_link_libraries(bench_ui_setting_pages_c PRIVATE vadoz_ui vadoz_sim)
add_dependencies(bench_ui_setting_pages_c vadoz_data)
