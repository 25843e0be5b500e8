# Fuzz targets of the hardware configuration readers (only when the folder is built).
if(NOT "HWconfig" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_hwc_table ${CMAKE_CURRENT_LIST_DIR}/fuzz_hwc_table.cpp)
target_link_libraries(fuzz_hwc_table PRIVATE vadoz_core)
vadoz_fuzz(fuzz_hwc_xml ${CMAKE_CURRENT_LIST_DIR}/fuzz_hwc_xml.cpp)
target_link_libraries(fuzz_hwc_xml PRIVATE vadoz_core)
