# A live 16 x 20 kHz HLLT capture of the simulated Kip drive on the loopback stream link,
# drawn as the scope window draws it: the UI thread's share of the capture's wall time.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_ui_scope_live ${CMAKE_CURRENT_LIST_DIR}/ui_scope_live.cpp)
target_link_libraries(bench_ui_scope_live PRIVATE vadoz_ui vadoz_sim)
# The catalogues the configuration's rows take their items from come with the runtime data
# laid beside the program.
add_dependencies(bench_ui_scope_live vadoz_data)
