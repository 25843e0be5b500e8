# plantsim: the analysis-file reader takes bytes from outside. The reader's source is compiled
# into the target itself so that a clang build instruments it.
vadoz_fuzz(fuzz_plantsim_dit_reader
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_plantsim_dit_reader.cpp
  ${CMAKE_SOURCE_DIR}/plantsim/Dit_Reader.cpp)
target_include_directories(fuzz_plantsim_dit_reader PRIVATE ${CMAKE_SOURCE_DIR}/plantsim)
