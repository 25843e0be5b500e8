# The user-defined group setup store: opening and writing a setup of 200 groups of 500
# entries against TinyXML-2's bare load and walk of the same file, and listing a folder of
# 1,000 setup files against a plain walk of the folder.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_udg_store ${CMAKE_CURRENT_LIST_DIR}/core_udg_store.cpp)
target_link_libraries(bench_core_udg_store PRIVATE vadoz_core)
