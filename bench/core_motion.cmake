# Building and rendering the flow chart of a 99-path PR program, against Graphviz's dot.
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_motion ${CMAKE_CURRENT_LIST_DIR}/core_motion.cpp)
target_link_libraries(bench_core_motion PRIVATE vadoz_core)
add_dependencies(bench_core_motion vadoz_flowchart_render)
