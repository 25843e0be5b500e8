# The parameter-and-scope archive's extraction against a bare run of the archiver.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_par_archive ${CMAKE_CURRENT_LIST_DIR}/core_par_archive.cpp)
target_link_libraries(bench_core_par_archive PRIVATE vadoz_core)
