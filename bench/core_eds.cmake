# One EDS generation through the library as the generator window loads it, against the
# same sheet composed in-process.
if(NOT TARGET Mk7_EDS_Generator)
  return()
endif()
vadoz_bench(bench_core_eds ${CMAKE_CURRENT_LIST_DIR}/core_eds.cpp)
target_link_libraries(bench_core_eds PRIVATE vadoz_core Mk7_EDS_Generator_impl)
target_compile_definitions(bench_core_eds PRIVATE VADOZ_EDS_LIBRARY="$<TARGET_FILE:Mk7_EDS_Generator>")
add_dependencies(bench_core_eds Mk7_EDS_Generator)
