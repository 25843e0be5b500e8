# The project tree: rebuilding a project's device trees, and one status tick of a modular
# drive on a loopback link (only when the windows and the simulated drive are built).
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_ui_tree ${CMAKE_CURRENT_LIST_DIR}/ui_tree.cpp)
target_link_libraries(bench_ui_tree PRIVATE vadoz_ui vadoz_sim)
add_dependencies(bench_ui_tree vadoz_data)
