# The formula engine's block evaluation against muparser's bytecode.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(MUPARSER REQUIRED IMPORTED_TARGET muparser)
vadoz_bench(bench_core_formula ${CMAKE_CURRENT_LIST_DIR}/core_formula.cpp)
target_link_libraries(bench_core_formula PRIVATE vadoz_core PkgConfig::MUPARSER)
