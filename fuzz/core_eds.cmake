# Fuzz targets of the EDS generator: the ".edc" project reader with the item-code decoder
# (projects are kept and exchanged as files), and the generator library's CreateEDS with
# arbitrary texts, codes and buffer sizes.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_eds_project ${CMAKE_CURRENT_LIST_DIR}/fuzz_eds_project.cpp)
target_link_libraries(fuzz_eds_project PRIVATE vadoz_core)
vadoz_fuzz(fuzz_eds_generator ${CMAKE_CURRENT_LIST_DIR}/fuzz_eds_generator.cpp ${CMAKE_SOURCE_DIR}/edsgen/exports.cpp)
target_link_libraries(fuzz_eds_generator PRIVATE Mk7_EDS_Generator_impl)
