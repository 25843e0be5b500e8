# fwpack: packages and firmware images come from outside. The library's sources are compiled
# into each target itself so that a clang build instruments them.
get_target_property(_fwpack_sources fwpack_impl SOURCES)

vadoz_fuzz(fuzz_fwpack_package ${CMAKE_CURRENT_LIST_DIR}/fuzz_fwpack_package.cpp ${_fwpack_sources})
target_include_directories(fuzz_fwpack_package PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_fwpack_package PRIVATE PkgConfig::LIBARCHIVE)

vadoz_fuzz(fuzz_fwpack_image ${CMAKE_CURRENT_LIST_DIR}/fuzz_fwpack_image.cpp ${_fwpack_sources})
target_include_directories(fuzz_fwpack_image PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_fwpack_image PRIVATE PkgConfig::LIBARCHIVE)
